/*
 * Works out one screen-to-reference scale from a checked reference resolution, and registers a
 * main canvas that stays until its own destruction.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"

namespace eng {

namespace {
constexpr glm::vec2 kDefaultReference{720.0f, 1280.0f};
}

void Canvas::OnAwake() {
    if (!svc().canvas) svc().canvas = this;
}

void Canvas::OnDestroy() {
    // Another canvas going away leaves the main one set; no surviving canvas takes over here.
    if (svc().canvas == this) svc().canvas = nullptr;
}

glm::vec2 Canvas::ValidReference() const {
    const glm::vec2 r = referenceResolution;
    if (r.x > 0.0f && r.y > 0.0f && std::isfinite(r.x) && std::isfinite(r.y)) return r;
    if (!mWarned) {
        mWarned = true;
        Log::Warning(Cat("Canvas on ", node().Path(), ": reference resolution ", r.x, "x", r.y,
                         " is not positive; using 720x1280"));
    }
    return kDefaultReference;
}

glm::vec2 Canvas::screenSize() const {
    if (const Screen* s = svc().screen)
        return {static_cast<float>(s->width()), static_cast<float>(s->height())};
    // Without a screen both ratios are 1, so the scale is 1.
    return ValidReference();
}

float Canvas::scaleFactor() const {
    const glm::vec2 ref = ValidReference();
    const glm::vec2 screen = screenSize();
    // std::clamp would let NaN through, so non-finite values become 0.5 first.
    const float match =
        std::isfinite(matchWidthOrHeight) ? std::clamp(matchWidthOrHeight, 0.0f, 1.0f) : 0.5f;
    if (expand) return std::min(screen.x / ref.x, screen.y / ref.y);
    const float logW = pm::Log2(screen.x / ref.x);
    const float logH = pm::Log2(screen.y / ref.y);
    // Ratios 2 and 1 at match 0.5 give logs 1 and 0, so 2^0.5, about 1.41.
    return pm::Exp2(logW + (logH - logW) * match);
}

}  // namespace eng
