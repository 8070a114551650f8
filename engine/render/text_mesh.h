#pragma once
// Text drawn in the 3D scene (the floating score): laid out like UI text, placed on the
// node's XY plane facing -Z (towards a camera looking along +Z), `characterSize` world units
// per font size unit / 10.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/scene/component.h"

namespace eng {

class TextMesh : public Component {
public:
    std::string text;
    int fontSize = 40;           // pixels per em the glyphs are rasterised at
    float characterSize = 0.1f;  // world units per 10 font pixels
    glm::vec4 color{1.0f};
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 0.0f};  // alpha 0 = no outline
    glm::vec2 anchor{0.5f, 0.5f};  // point of the text box at the node: 0 left/bottom, 1 right/top
    bool bold = true;
};

}  // namespace eng
