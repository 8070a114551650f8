#pragma once
// The pointing hand of the lobby and the tutorial screens: it swings sideways from its resting x
// and back, without end.
#include "engine/tween/tween_ref.h"

namespace eng {
class Node;
}

// Puts `hand` back at x = fromX and starts the swing of `travel` units each way over `seconds`.
eng::TweenRef SwingHand(eng::Node& hand, float fromX, float travel, float seconds);
