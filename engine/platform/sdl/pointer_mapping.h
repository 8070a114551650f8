#pragma once
// From where SDL reports a pointer to where Input wants it: screen pixels, origin bottom-left.
// Mouse events come in window points (origin top-left; fewer than drawable pixels on high-DPI
// displays), touch events as 0..1 of the window. The screen is the drawable, or the lowered
// resolution the game set, which the renderer stretches over the whole window.
#include <glm/vec2.hpp>

namespace eng {

struct PointerMapping {
    glm::vec2 windowSize{1.0f};  // points
    glm::vec2 screenSize{1.0f};  // pixels

    // A mouse position in window points.
    glm::vec2 FromWindow(glm::vec2 point) const;
    // A touch position as a fraction of the window, y down.
    glm::vec2 FromNormalized(glm::vec2 fraction) const;
};

}  // namespace eng
