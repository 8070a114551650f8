/*
 * Plays the host from scripted answers: each call is written to a log, then may trigger callbacks,
 * then gets its scripted result. Callbacks without a delay go straight into the channel's queue;
 * delayed ones wait in a pending list that is counted down at the start of each delivery. Replies
 * must be scripted before the call they answer.
 */
#include "engine/host/scripted_host.h"

#include <utility>

namespace eng {

void ScriptedHost::SetBoolResult(std::string method, bool result) {
    mBoolResults.insert_or_assign(std::move(method), result);
}

void ScriptedHost::SetStringResult(std::string method, std::string result) {
    mStringResults.insert_or_assign(std::move(method), std::move(result));
}

void ScriptedHost::AutoReply(std::string method, HostCallback reply, int afterDeliveries) {
    // A multimap, so scripting the same method twice adds a second reply instead of replacing the
    // first.
    mReplies.emplace(std::move(method),
                     Reply{std::move(reply), afterDeliveries < 0 ? 0 : afterDeliveries});
}

void ScriptedHost::ClearAutoReplies() {
    mReplies.clear();
    // Replies still counting down are dropped too, but those already posted stay in the channel's
    // queue.
    mPending.clear();
}

std::vector<HostCall> ScriptedHost::CallsTo(std::string_view method) const {
    std::vector<HostCall> out;
    for (const HostCall& call : mCalls) {
        if (call.method == method) out.push_back(call);
    }
    return out;
}

std::optional<HostCall> ScriptedHost::LastCall(std::string_view method) const {
    for (auto it = mCalls.rbegin(); it != mCalls.rend(); ++it) {
        if (it->method == method) return *it;
    }
    return std::nullopt;
}

std::size_t ScriptedHost::CallCount(std::string_view method) const {
    std::size_t n = 0;
    for (const HostCall& call : mCalls) n += call.method == method;
    return n;
}

void ScriptedHost::DoCall(std::string_view method, std::span<const HostArg> args) {
    Record(method, args, HostCallKind::Plain);
}

bool ScriptedHost::DoCallBool(std::string_view method, std::span<const HostArg> args) {
    Record(method, args, HostCallKind::Bool);
    const auto it = mBoolResults.find(method);
    return it != mBoolResults.end() && it->second;
}

std::string ScriptedHost::DoCallString(std::string_view method, std::span<const HostArg> args) {
    Record(method, args, HostCallKind::String);
    const auto it = mStringResults.find(method);
    return it != mStringResults.end() ? it->second : std::string();
}

void ScriptedHost::OnDeliveryStart() {
    // Count this delivery against each waiting reply; those with none left join its batch.
    std::erase_if(mPending, [this](Pending& p) {
        // With afterDeliveries 2, the first delivery leaves 1, the second leaves 0, and the third
        // posts the reply into its own batch.
        if (p.deliveriesLeft > 0) {
            --p.deliveriesLeft;
            return false;
        }
        Post(p.callback.nodeName, p.callback.methodName, p.callback.arg);
        return true;
    });
}

void ScriptedHost::Record(std::string_view method, std::span<const HostArg> args,
                          HostCallKind kind) {
    // The arguments are copied because the span may point at a caller's temporary list.
    mCalls.push_back({std::string(method), {args.begin(), args.end()}, kind});
    const auto [first, last] = mReplies.equal_range(method);
    for (auto it = first; it != last; ++it) {
        const Reply& reply = it->second;
        if (reply.afterDeliveries == 0) {
            Post(reply.callback.nodeName, reply.callback.methodName, reply.callback.arg);
        } else {
            mPending.push_back({reply.callback, reply.afterDeliveries});
        }
    }
}

}  // namespace eng
