#pragma once
// Clips what the node's descendants draw to the node's rect on screen, as a progress bar's
// track hides the part of its fill slid out of it. The rect is taken without rotation; masks
// inside masks clip to both. Pointers are not clipped.
#include "engine/scene/component.h"

namespace eng {

class RectMask : public Component {};

}  // namespace eng
