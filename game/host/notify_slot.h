#pragma once
// One notification slot of the host bridge: listeners called in the order they subscribed.
// A receiver (usually `this`) subscribes one handler and unsubscribes by passing itself again.
// Firing walks a copy, so a handler may subscribe or unsubscribe while it runs.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class NotifySlot {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(const void* receiver, Handler handler) {
        mListeners.push_back({receiver, std::move(handler)});
    }
    // Removes the receiver's most recent entry; nothing when it has none.
    void Unsubscribe(const void* receiver) {
        for (auto it = mListeners.rbegin(); it != mListeners.rend(); ++it) {
            if (it->receiver == receiver) {
                mListeners.erase(std::next(it).base());
                return;
            }
        }
    }
    void Fire(Args... args) const {
        if (mListeners.empty()) return;
        const std::vector<Listener> snapshot = mListeners;
        for (const Listener& l : snapshot)
            if (l.handler) l.handler(args...);
    }
    void Clear() { mListeners.clear(); }
    std::size_t Count() const { return mListeners.size(); }

private:
    struct Listener {
        const void* receiver;
        Handler handler;
    };
    std::vector<Listener> mListeners;
};
