#pragma once
// Pictures of laid-out texts, for tools (localised pictures, checks on any language).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/text/font_library.h"
#include "engine/text/text_layout.h"

namespace eng {

struct TextImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, row 0 at the top
};

struct TextImageOptions {
    glm::vec4 background{0.0f};  // transparent by default
    glm::vec4 outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float outlineWidth = 0.0f;  // pixels around each glyph; 0 = none
    glm::vec2 offset{0.0f};     // where the layout box's top-left lands in the image
};

// Draws `text` (glyph positions relative to its box) into a width x height picture. Sizes
// outside 1..8192 are logged and give an empty image.
TextImage RenderTextToImage(FontLibrary& fonts, const LaidOutText& text, int width, int height,
                            const TextImageOptions& options = {});

}  // namespace eng
