#pragma once
// A UI Text laid out in its box exactly as the renderer draws it: rich-text runs at the
// element's size, its font ahead of the default chain, best fit between its limits. Kept apart
// from the renderer so label sizes can be measured without a window.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>

#include "engine/text/text_layout.h"

namespace eng {

class Text;

struct FittedText {
    LaidOutText laid;
    int size = 0;             // the size chosen, reference units
    float fontPixels = 0.0f;  // that size on screen, pixels per em
};

// `box` is in screen pixels; `canvasScale` turns reference units into them. `chain` is the
// element's font chain (empty: the library's default). Runs keep `baseColor` where the markup
// sets no colour, so the drawer can tint them.
FittedText FitUiText(TextLayout& layout, const Text& text, std::span<const int> chain,
                     glm::vec2 box, float canvasScale, glm::vec4 baseColor = glm::vec4(1.0f));

}  // namespace eng
