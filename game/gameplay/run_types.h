#pragma once
// Small enumerations of a run: the ball's buffs, what a landing shows and sounds like, and
// which spin a landing starts. Compared as 32-bit integers; never renumber them.
#include <cstdint>

// The ball's buffs; speed-up and slow share one counter.
enum class BuffType : std::int32_t { Non = 0, SpeedUp = 1, Slow = 2, Shield = 3, AutoJump = 4 };

// The effect, sound and vibration of one landing.
enum class EffectType : std::int32_t {
    Common = 0,
    SkipThorns = 1,
    GetDiamond = 2,
    GetPerfect = 3,
    GetRisize = 4,
    GetBigsize = 5,
    Fall = 6,
};

// Normal: a turn about the vertical; ReSize: a forward roll.
enum class PropType : std::int32_t { Normal = 0, ReSize = 1 };

// Why a run ended, as the tools report it.
enum class RunEndCause { None, Fell, Thorns, Passed };
