#pragma once
// Generation-checked handles: a handle to a slot reads as null once the slot's object is gone.
#include <cstdint>
#include <vector>

namespace eng {

struct Handle {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

template <class T>
class HandleTable {
public:
    HandleTable() { mSlots.push_back({nullptr, 0}); }

    Handle Add(T* object) {
        std::uint32_t index;
        if (!mFree.empty()) {
            index = mFree.back();
            mFree.pop_back();
        } else {
            index = static_cast<std::uint32_t>(mSlots.size());
            mSlots.push_back({nullptr, 0});
        }
        mSlots[index].object = object;
        return {index, mSlots[index].generation};
    }

    void Remove(Handle h) {
        if (!Valid(h)) return;
        mSlots[h.index].object = nullptr;
        ++mSlots[h.index].generation;
        mFree.push_back(h.index);
    }

    T* Get(Handle h) const { return Valid(h) ? mSlots[h.index].object : nullptr; }
    bool Valid(Handle h) const {
        return h.index != 0 && h.index < mSlots.size() &&
               mSlots[h.index].generation == h.generation && mSlots[h.index].object != nullptr;
    }

private:
    struct Slot {
        T* object;
        std::uint32_t generation;
    };
    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFree;
};

}  // namespace eng
