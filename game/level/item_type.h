#pragma once
// What a platform carries. Values are stored in the level table ("gearType"); never renumber.
#include <cstdint>

enum class ItemType : std::int32_t {
    Non = 0,       // nothing
    Resize = 1,    // all platforms return to full size
    Perfect = 2,   // centre mark: more points and a combo
    Thorns = 3,    // ends the run unless shielded or in auto-jump
    Diamond = 4,   // one diamond
    SpeedUp = 5,   // speed-up buff
    Slow = 6,      // slow buff
    Shield = 7,    // shield buff (level table only)
    AutoJump = 8,  // no node and no landing effect (level table only)
    BigSize = 9,   // the next platforms grow
};
