#pragma once
// Small value types shared by the tween headers.
#include <cstdint>

#include "engine/tween/small_function.h"

namespace eng {

// How a looping tween starts its next loop: from the start again, or played backwards.
enum class LoopType { Restart, Yoyo };

// What a node tween drives. Rotations are Euler angles in degrees.
enum class TweenProperty : std::uint8_t { Position, LocalPosition, Scale, Rotation, LocalRotation };

// One tween of one service. Stale (every query answers "not active") once the tween has
// completed or was killed, even after its slot is reused.
struct TweenId {
    std::uint32_t index = 0;  // 0: none
    std::uint32_t generation = 0;
    std::uint32_t service = 0;
    bool operator==(const TweenId&) const = default;
};

// Tween callbacks keep their captures inline so starting a tween never allocates:
// up to 64 bytes (a few pointers, or one std::function plus a pointer).
using TweenCallback = SmallFunction<void(), 64>;

}  // namespace eng
