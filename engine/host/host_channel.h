#pragma once
// The game's line to the activity that hosts it. Calls go out synchronously by method name;
// the host answers later by posting callbacks, which wait in a queue until the main loop
// delivers them between frames.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_callback.h"
#include "engine/host/host_value.h"

namespace eng {

class HostChannel {
public:
    using Dispatcher = std::function<void(const HostCallback&)>;

    virtual ~HostChannel();

    // Outgoing calls, main thread only. They block until the host returns.
    void Call(std::string_view method, std::span<const HostArg> args) { DoCall(method, args); }
    void Call(std::string_view method, std::initializer_list<HostArg> args = {}) {
        DoCall(method, {args.begin(), args.size()});
    }
    bool CallBool(std::string_view method, std::span<const HostArg> args) {
        return DoCallBool(method, args);
    }
    bool CallBool(std::string_view method, std::initializer_list<HostArg> args = {}) {
        return DoCallBool(method, {args.begin(), args.size()});
    }
    std::string CallString(std::string_view method, std::span<const HostArg> args) {
        return DoCallString(method, args);
    }
    std::string CallString(std::string_view method, std::initializer_list<HostArg> args = {}) {
        return DoCallString(method, {args.begin(), args.size()});
    }

    // Queues a callback from the host. Safe from any thread.
    void Post(std::string nodeName, std::string methodName,
              std::optional<std::string> arg = std::nullopt);
    // Main thread, once a frame: hands every callback queued so far to `dispatcher`, in
    // posting order. Callbacks posted meanwhile (by a handler or another thread) wait for
    // the next call.
    void DeliverQueued(const Dispatcher& dispatcher);
    // Callbacks waiting for the next delivery.
    std::size_t QueuedCount() const;

protected:
    virtual void DoCall(std::string_view method, std::span<const HostArg> args) = 0;
    virtual bool DoCallBool(std::string_view method, std::span<const HostArg> args) = 0;
    virtual std::string DoCallString(std::string_view method, std::span<const HostArg> args) = 0;
    // Runs at the start of each DeliverQueued, before the queue is taken; may Post.
    virtual void OnDeliveryStart() {}

private:
    mutable std::mutex mMutex;
    std::vector<HostCallback> mQueue;
};

}  // namespace eng
