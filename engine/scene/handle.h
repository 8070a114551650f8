#pragma once
// Generation-checked handles: a handle to a slot reads as null once the slot's object is gone.
#include <cstdint>
#include <vector>

#include "engine/core/id_pool.h"

namespace eng {

struct Handle {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

template <class T>
class HandleTable {
public:
    HandleTable() : mObjects(1, nullptr) {}

    Handle Add(T* object) {
        const PoolId id = mIds.Acquire();
        if (id.index == mObjects.size()) mObjects.push_back(nullptr);
        mObjects[id.index] = object;
        return {id.index, id.generation};
    }

    void Remove(Handle h) {
        if (!Valid(h)) return;
        mObjects[h.index] = nullptr;
        mIds.Release(h.index);
    }

    T* Get(Handle h) const { return Valid(h) ? mObjects[h.index] : nullptr; }
    bool Valid(Handle h) const {
        return mIds.Live(h.index, h.generation) && mObjects[h.index] != nullptr;
    }

private:
    IdPool mIds;
    std::vector<T*> mObjects;
};

}  // namespace eng
