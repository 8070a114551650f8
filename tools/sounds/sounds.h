#pragma once
// The game's sounds: fifteen effects and the two music loops, by the file name the game
// loads ("Sounds/" + name).
#include <vector>

#include "tools/sounds/synth.h"

namespace sounds {

struct Recipe {
    const char* name;
    synth::Track (*make)();
};

std::vector<Recipe> Effects();
std::vector<Recipe> Music();

}  // namespace sounds
