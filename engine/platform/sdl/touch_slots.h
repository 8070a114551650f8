#pragma once
// SDL names a finger by (touch device, finger id), both 64-bit and arbitrary; Input wants
// small non-negative finger ids like a phone gives (0 for the first finger down, 1 for the
// second ...). A lifted finger's id is free for the next finger that goes down.
#include <cstdint>
#include <vector>

namespace eng {

class TouchSlots {
public:
    // The id of a finger going down (its existing id if it is already down): the lowest free.
    int Down(std::int64_t device, std::int64_t finger);
    // The id of a finger that is down, or -1.
    int Find(std::int64_t device, std::int64_t finger) const;
    // Frees the finger's id and returns it; -1 when that finger was not down.
    int Up(std::int64_t device, std::int64_t finger);
    void Clear() { mSlots.clear(); }
    int downCount() const;

private:
    struct Slot {
        std::int64_t device = 0;
        std::int64_t finger = 0;
        bool used = false;
    };
    std::vector<Slot> mSlots;  // index = id
};

}  // namespace eng
