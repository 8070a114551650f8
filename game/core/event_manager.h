#pragma once
// The process-wide event bus: synchronous, main thread only. Reached through
// XSingleton<EventManager>::Instance().
//
// A listener is a callback bound to a receiver (usually `this`); two listeners are equal when
// they have the same receiver, so a receiver registers one callback per event it listens to
// and removes it by passing itself again.
//
// A send delivers to a snapshot of the listeners taken when it starts: a listener removed
// during the send is still called in it if the send had not reached it yet, one added is first
// called by the next send. So a receiver that stops listening during a send must stay alive
// until that send returns (components do: destruction waits for the end of the frame).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/core/event_enum.h"
#include "game/core/event_params.h"

class EventManager {
public:
    // The payload is null when the sender passes none.
    using Callback = std::function<void(const EventParams*)>;

    // Appends at the end of eventType's list, again if the receiver is already there.
    void AddListening(EventEnum eventType, const void* receiver, Callback callback);
    // Removes the most recently added entry of receiver; nothing when there is none.
    void RemoveListening(EventEnum eventType, const void* receiver);
    // Calls every listener of eventType in the order they were added, on the caller's stack.
    void SendListening(EventEnum eventType, const EventParams* param = nullptr);
    void SendListening(EventEnum eventType, const EventParams& param) {
        SendListening(eventType, &param);
    }
    // Drops eventType's entry with all its listeners.
    void RemoveEventByType(EventEnum eventType);
    // Event ids that currently have at least one listener.
    std::size_t Count() const { return m_EventList.size(); }

private:
    struct Listener {
        const void* receiver;
        Callback callback;
    };
    using List = std::vector<Listener>;

    // Lists are shared with the sends walking them; an edit copies a list that a send holds,
    // so a send in steady play copies and allocates nothing.
    static List& Writable(std::shared_ptr<List>& list);

    std::unordered_map<std::int32_t, std::shared_ptr<List>> m_EventList;
};
