/*
 * Maps each event id to a shared listener list and edits it copy-on-write, so a send can walk its
 * list while callbacks add or remove entries.
 */
#include "game/core/event_manager.h"

#include <utility>

#include "engine/core/log.h"

namespace {
std::int32_t Id(EventEnum e) { return static_cast<std::int32_t>(e); }
}  // namespace

EventManager::List& EventManager::Writable(std::shared_ptr<List>& list) {
    // The map alone gives a count of 1; a running send makes it 2, so the edit goes to a fresh
    // copy and the send keeps the old list.
    if (list.use_count() > 1) list = std::make_shared<List>(*list);
    return *list;
}

void EventManager::AddListening(EventEnum eventType, const void* receiver, Callback callback) {
    if (!receiver || !callback) {
        eng::Log::Warning(eng::Cat("EventManager: listener for event ", Id(eventType),
                                   " ignored: it needs a receiver and a callback"));
        return;
    }
    auto& list = m_EventList[Id(eventType)];
    if (!list) list = std::make_shared<List>();
    Writable(list).push_back({receiver, std::move(callback)});
}

void EventManager::RemoveListening(EventEnum eventType, const void* receiver) {
    auto it = m_EventList.find(Id(eventType));
    if (!receiver || it == m_EventList.end()) return;
    const List& current = *it->second;
    // Walks from the back: for receivers A, B, A, removing A erases index 2. The index still fits
    // after Writable, since a copy keeps the order.
    for (std::size_t i = current.size(); i-- > 0;) {
        if (current[i].receiver != receiver) continue;
        List& list = Writable(it->second);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        // Dropping the empty entry keeps Count to ids that have listeners.
        if (list.empty()) m_EventList.erase(it);
        return;
    }
}

void EventManager::SendListening(EventEnum eventType, const EventParams* param) {
    auto it = m_EventList.find(Id(eventType));
    if (it == m_EventList.end()) return;
    // Holding the list keeps it unchanged for this walk; listeners may edit the registry, send
    // again, or even destroy this bus, so nothing of `this` is touched after the first call.
    const std::shared_ptr<const List> snapshot = it->second;
    for (const Listener& l : *snapshot) l.callback(param);
}

void EventManager::RemoveEventByType(EventEnum eventType) { m_EventList.erase(Id(eventType)); }
