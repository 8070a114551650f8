/*
 * Keeps one handler per (node name, method name) pair and looks it up when a host callback
 * arrives. Components register and unregister pairs; the function from Dispatcher() feeds queued
 * callbacks to Dispatch, which finds the pair and runs its handler. There is no lock, so
 * registering and dispatching have to happen on the same thread.
 */
#include "engine/host/host_receivers.h"

#include "engine/core/log.h"

namespace eng {

namespace {

using Key = std::pair<std::string, std::string>;

}  // namespace

bool HostReceivers::Register(std::string nodeName, std::string methodName, Handler handler) {
    Key key{std::move(nodeName), std::move(methodName)};
    if (mHandlers.contains(key)) {
        Log::Warning(Cat("host receiver ", key.first, ".", key.second,
                         " is already registered; keeping the first one"));
        return false;
    }
    mHandlers.emplace(std::move(key), std::move(handler));
    return true;
}

void HostReceivers::Unregister(std::string_view nodeName, std::string_view methodName) {
    mHandlers.erase(Key{nodeName, methodName});
}

void HostReceivers::UnregisterNode(std::string_view nodeName) {
    std::erase_if(mHandlers, [&](const auto& entry) { return entry.first.first == nodeName; });
}

bool HostReceivers::Has(std::string_view nodeName, std::string_view methodName) const {
    return mHandlers.contains(Key{nodeName, methodName});
}

bool HostReceivers::Dispatch(const HostCallback& callback) const {
    const auto it = mHandlers.find(Key{callback.nodeName, callback.methodName});
    // An empty handler can be registered and takes its pair, but it counts as no receiver here,
    // since calling an empty std::function throws.
    if (it == mHandlers.end() || !it->second) {
        Log::Warning(Cat("host callback ", callback.nodeName, ".", callback.methodName,
                         " has no receiver and was dropped; is a component on node '",
                         callback.nodeName, "' registered for '", callback.methodName, "'?"));
        return false;
    }
    // A copy, so the handler may unregister itself while it runs.
    const Handler handler = it->second;
    handler(callback.arg);
    return true;
}

// The returned function holds a bare pointer to this object and must not outlive it.
std::function<void(const HostCallback&)> HostReceivers::Dispatcher() const {
    return [this](const HostCallback& callback) { Dispatch(callback); };
}

}  // namespace eng
