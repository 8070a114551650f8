#include "engine/host/host_channel.h"

#include <utility>

namespace eng {

HostChannel::~HostChannel() = default;

void HostChannel::Post(std::string nodeName, std::string methodName,
                       std::optional<std::string> arg) {
    std::lock_guard lock(mMutex);
    mQueue.push_back({std::move(nodeName), std::move(methodName), std::move(arg)});
}

void HostChannel::DeliverQueued(const Dispatcher& dispatcher) {
    OnDeliveryStart();
    std::vector<HostCallback> batch;
    {
        // Take the batch first: handlers may post, and the host thread must not wait on them.
        std::lock_guard lock(mMutex);
        batch.swap(mQueue);
    }
    if (!dispatcher) return;
    for (const HostCallback& callback : batch) dispatcher(callback);
}

std::size_t HostChannel::QueuedCount() const {
    std::lock_guard lock(mMutex);
    return mQueue.size();
}

}  // namespace eng
