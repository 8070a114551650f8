#pragma once
// Base of everything the canvas draws. Drawn in tree order: children over their parent,
// later siblings over earlier ones; the EventSystem hits them in the reverse of that order.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Graphic : public Component {
public:
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA 0..1, editor-set, tweened
    // Multiplies color when drawn; written by Button transitions so color stays the author's.
    glm::vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // Off: pointers pass through to what lies below. A fully transparent graphic still blocks.
    bool raycastTarget = true;

    glm::vec4 drawColor() const { return color * tint; }
    // The node's rect in screen pixels (see RectTransform); pointers hit it anywhere inside.
    Rect screenRect() const;
};

}  // namespace eng
