#pragma once
// Indices handed out and taken back, each with a generation, so an id kept after its index was
// reused reads as stale. The owner keeps its objects in a container of its own, by index.
// Index 0 is never handed out: a zeroed id is always empty.
#include <cstdint>
#include <vector>

#include "engine/core/check.h"

namespace eng {

struct PoolId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
};

class IdPool {
public:
    IdPool() : mSlots(1) {}

    // The most recently recycled index, else a new one: index == size() before the call, and
    // the owner grows its container to match.
    PoolId Acquire() {
        std::uint32_t index;
        if (!mFree.empty()) {
            index = mFree.back();
            mFree.pop_back();
        } else {
            index = size();
            mSlots.emplace_back();
        }
        mSlots[index].state = State::Held;
        return {index, mSlots[index].generation};
    }

    // Makes the indices up to `count` now. They are handed out after the recycled ones, lowest
    // first, just as Acquire would have made them; size() covers them, so the owner grows its
    // container to size() here rather than as indices come.
    void Reserve(std::uint32_t count) {
        mFree.reserve(count);
        const std::uint32_t have = size() - 1;
        if (count <= have) return;
        mSlots.resize(count + 1);
        mFree.insert(mFree.begin(), count - have, 0);
        for (std::uint32_t k = 0; k < count - have; ++k) mFree[k] = count - k;
    }

    // Every id of a held index reads stale from here on; the index is not handed out again
    // until Recycle, so a walk still on its object can finish.
    void Retire(std::uint32_t index) {
        if (!Held(index)) return;
        mSlots[index].state = State::Retired;
        ++mSlots[index].generation;
    }
    // A retired index may be handed out again.
    void Recycle(std::uint32_t index) {
        if (index >= size() || mSlots[index].state != State::Retired) return;
        mSlots[index].state = State::Free;
        mFree.push_back(index);
    }
    // Retire and Recycle at once. Releasing an index that is not held (twice, or never handed
    // out) is a failed check and changes nothing.
    void Release(std::uint32_t index) {
        if (!SKY_CHECK(Held(index), "IdPool: released an index that is not held",
                       "release each id once, while it is live (test Held or Live first)"))
            return;
        Retire(index);
        Recycle(index);
    }

    bool Live(std::uint32_t index, std::uint32_t generation) const {
        return Held(index) && mSlots[index].generation == generation;
    }
    bool Live(PoolId id) const { return Live(id.index, id.generation); }
    bool Held(std::uint32_t index) const {
        return index != 0 && index < size() && mSlots[index].state == State::Held;
    }
    // The generation ids of `index` must carry to be live (index < size()).
    std::uint32_t generation(std::uint32_t index) const { return mSlots[index].generation; }
    // Indices so far, 0 included.
    std::uint32_t size() const { return static_cast<std::uint32_t>(mSlots.size()); }

private:
    enum class State : std::uint8_t { Free, Held, Retired };
    struct Slot {
        std::uint32_t generation = 1;
        State state = State::Free;
    };
    std::vector<Slot> mSlots;
    std::vector<std::uint32_t> mFree;
};

}  // namespace eng
