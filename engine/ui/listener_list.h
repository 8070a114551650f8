#pragma once
// Listeners of one event (a button's onClick): added with an id to remove them by later.
// Safe to add or remove from inside a listener: additions wait for the next Invoke.
#include <cstdint>
#include <functional>
#include <vector>

namespace eng {

class ListenerList {
public:
    using Id = std::uint32_t;  // 0 is never handed out

    Id Add(std::function<void()> listener);
    // False (and logged) when no listener has this id.
    bool Remove(Id id);
    void Clear();
    void Invoke();
    std::size_t size() const;

private:
    struct Entry {
        Id id;
        std::function<void()> fn;  // empty once removed during an Invoke
    };
    std::vector<Entry> mEntries;
    Id mNextId = 1;
    int mInvoking = 0;
};

}  // namespace eng
