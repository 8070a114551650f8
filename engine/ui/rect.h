#pragma once
// An axis-aligned rectangle, min inclusive and max exclusive, so a zero-size rect holds nothing.
#include <glm/vec2.hpp>

namespace eng {

struct Rect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};

    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y;
    }
};

}  // namespace eng
