/*
 * Keeps callbacks in the order they were added and runs them by index, so a listener may edit the
 * list while it runs. mInvoking counts nested Invoke calls. While it is above zero, removal only
 * empties an entry, and the outermost Invoke erases the emptied ones.
 */
#include "engine/ui/listener_list.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

ListenerList::Id ListenerList::Add(std::function<void()> listener) {
    if (!listener) {
        Log::Warning("ListenerList::Add: empty listener ignored");
        return 0;
    }
    const Id id = mNextId++;
    mEntries.push_back({id, std::move(listener)});
    return id;
}

bool ListenerList::Remove(Id id) {
    // An emptied entry keeps its id until it is erased, so e.fn is tested too and a second Remove
    // of that id fails.
    auto it = std::find_if(mEntries.begin(), mEntries.end(),
                           [id](const Entry& e) { return e.id == id && e.fn; });
    if (it == mEntries.end()) {
        Log::Warning(Cat("ListenerList::Remove: no listener with id ", id, " (removed twice?)"));
        return false;
    }
    if (mInvoking > 0)
        it->fn = nullptr;  // the running Invoke compacts
    else
        mEntries.erase(it);
    return true;
}

void ListenerList::Clear() {
    if (mInvoking > 0) {
        for (Entry& e : mEntries) e.fn = nullptr;
    } else {
        mEntries.clear();
    }
}

void ListenerList::Invoke() {
    ++mInvoking;
    // Entries appended during this pass lie beyond count. Indexing also survives a reallocation by
    // Add.
    const std::size_t count = mEntries.size();
    for (std::size_t i = 0; i < count && i < mEntries.size(); ++i) {
        // Copy: the listener may remove itself, which empties the stored function.
        if (auto fn = mEntries[i].fn) fn();
    }
    if (--mInvoking == 0) std::erase_if(mEntries, [](const Entry& e) { return !e.fn; });
}

std::size_t ListenerList::size() const {
    return static_cast<std::size_t>(std::count_if(
        mEntries.begin(), mEntries.end(), [](const Entry& e) { return static_cast<bool>(e.fn); }));
}

}  // namespace eng
