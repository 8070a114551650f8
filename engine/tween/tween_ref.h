#pragma once
// Handle to one tween (tweener or delayed call); see TweenControls for the settings.
#include "engine/tween/tween_controls.h"

namespace eng {

class TweenRef : public TweenControls<TweenRef> {
public:
    TweenRef() = default;
    explicit TweenRef(TweenId id) : TweenControls(id) {}
};

}  // namespace eng
