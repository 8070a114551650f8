/*
 * Keeps the fill amount within 0 to 1 and sizes the node's rect from its sprite, logging input it
 * can't use.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void Image::SetFillAmount(float amount) {
    if (!std::isfinite(amount)) {
        // Catches infinities too, so positive infinity gives 0, not 1; a NaN would pass through
        // the clamp.
        Log::Warning(
            Cat("Image on ", node().Path(), ": fill amount ", amount, " is not a number; using 0"));
        amount = 0.0f;
    }
    mFillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::SetNativeSize() {
    if (!sprite) {
        Log::Warning(
            Cat("Image::SetNativeSize on ", node().Path(), ": no sprite set; size unchanged"));
        return;
    }
    auto* rt = node().GetComponent<RectTransform>();
    if (!rt) {
        Log::Warning(Cat("Image::SetNativeSize on ", node().Path(), ": node has no RectTransform"));
        return;
    }
    const Canvas* canvas = node().GetComponentInParent<Canvas>();
    const float referencePpu = canvas ? canvas->referencePixelsPerUnit : 100.0f;
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    // Joined anchors span none of the parent, leaving sizeDelta as the whole size. A 200x100
    // sprite at 50 pixels per unit, with reference 100, becomes 400x200.
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = glm::vec2(sprite->width(), sprite->height()) * (referencePpu / ppu);
}

}  // namespace eng
