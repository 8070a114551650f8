#pragma once
// Draws the node's graphic again behind itself, offset in four directions, as an outline.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"

namespace eng {

class Outline : public Component {
public:
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};  // reference units
    // The outline's alpha follows the graphic's alpha (fades with it).
    bool useGraphicAlpha = true;
};

}  // namespace eng
