/*
 * Gives each finger a small id, its index in mSlots, that holds while it is down; lifted fingers
 * leave their slot in place, so the other ids do not shift.
 */
#include "engine/platform/sdl/touch_slots.h"

namespace eng {

int TouchSlots::Down(std::int64_t device, std::int64_t finger) {
    if (const int id = Find(device, finger); id >= 0) return id;
    // The lowest free slot wins: with 0 and 1 down, lifting 0 gives the next finger 0.
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        if (!mSlots[i].used) {
            mSlots[i] = {device, finger, true};
            return static_cast<int>(i);
        }
    }
    mSlots.push_back({device, finger, true});
    return static_cast<int>(mSlots.size() - 1);
}

int TouchSlots::Find(std::int64_t device, std::int64_t finger) const {
    for (std::size_t i = 0; i < mSlots.size(); ++i) {
        const Slot& s = mSlots[i];
        if (s.used && s.device == device && s.finger == finger) return static_cast<int>(i);
    }
    return -1;
}

int TouchSlots::Up(std::int64_t device, std::int64_t finger) {
    const int id = Find(device, finger);
    if (id >= 0) mSlots[static_cast<std::size_t>(id)].used = false;
    return id;
}

int TouchSlots::downCount() const {
    int n = 0;
    for (const Slot& s : mSlots) n += s.used ? 1 : 0;
    return n;
}

}  // namespace eng
