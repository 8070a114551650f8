#pragma once
// A sprite (or a plain colour rect when there is none) drawn in the node's rect. A picture shows
// whole or not at all: a sprite whose pixels are missing or unusable draws nothing.
#include <memory>

#include "engine/resources/sprite.h"
#include "engine/ui/graphic.h"

namespace eng {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right,
    // 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Simple and Filled: draw the sprite at its own aspect, fitted inside the rect.
    bool preserveAspect = false;
    // Off for a slot that shows a picture given later (an icon, a localised title): until it has
    // one it draws nothing rather than a plain rect of its colour.
    bool colourWhenEmpty = true;

    // Share of the sprite shown when type is Filled, 0..1.
    float fillAmount() const { return mFillAmount; }
    // Clamped to 0..1; a non-finite amount becomes 0 (logged).
    void SetFillAmount(float amount);

    // Sizes the rect to the sprite's pixels (scaled by its pixels per unit against the
    // canvas's reference) and collapses stretch anchors to a point. No sprite: logged, no-op.
    void SetNativeSize();

private:
    float mFillAmount = 1.0f;
};

}  // namespace eng
