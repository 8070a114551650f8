#include "engine/platform/sdl/pointer_mapping.h"

#include <glm/common.hpp>

namespace eng {

glm::vec2 PointerMapping::FromWindow(glm::vec2 point) const {
    // A window that reports no size yet (minimised) must not divide by zero.
    const glm::vec2 window = glm::max(windowSize, glm::vec2(1.0f));
    return FromNormalized(point / window);
}

glm::vec2 PointerMapping::FromNormalized(glm::vec2 fraction) const {
    return {fraction.x * screenSize.x, (1.0f - fraction.y) * screenSize.y};
}

}  // namespace eng
