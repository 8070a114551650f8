#pragma once
// A host for tests: records every call in order, answers with scripted results, and can
// answer a call with a callback a given number of deliveries later. Calls and scripting
// are main-thread only; Post stays safe from any thread.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_channel.h"

namespace eng {

enum class HostCallKind { Plain, Bool, String };

struct HostCall {
    std::string method;
    std::vector<HostArg> args;
    HostCallKind kind = HostCallKind::Plain;
};

class ScriptedHost : public HostChannel {
public:
    // Results per method; unscripted methods answer false and "".
    void SetBoolResult(std::string method, bool result);
    void SetStringResult(std::string method, std::string result);

    // Every later call of `method` posts `reply`; it is delivered by the (afterDeliveries+1)th
    // DeliverQueued that starts after the call (0: the next one, like a prompt host).
    void AutoReply(std::string method, HostCallback reply, int afterDeliveries = 0);
    void ClearAutoReplies();

    const std::vector<HostCall>& Calls() const { return mCalls; }
    std::vector<HostCall> CallsTo(std::string_view method) const;
    std::optional<HostCall> LastCall(std::string_view method) const;
    std::size_t CallCount(std::string_view method) const;
    void ClearCalls() { mCalls.clear(); }

protected:
    void DoCall(std::string_view method, std::span<const HostArg> args) override;
    bool DoCallBool(std::string_view method, std::span<const HostArg> args) override;
    std::string DoCallString(std::string_view method, std::span<const HostArg> args) override;
    void OnDeliveryStart() override;

private:
    struct Reply {
        HostCallback callback;
        int afterDeliveries;
    };
    struct Pending {
        HostCallback callback;
        int deliveriesLeft;
    };

    void Record(std::string_view method, std::span<const HostArg> args, HostCallKind kind);

    std::vector<HostCall> mCalls;
    std::map<std::string, bool, std::less<>> mBoolResults;
    std::map<std::string, std::string, std::less<>> mStringResults;
    std::multimap<std::string, Reply, std::less<>> mReplies;
    std::vector<Pending> mPending;
};

}  // namespace eng
