#pragma once
// Pictures of a text in any language the fonts cover (the localised title pictures, the
// countdown): bold fill with a vertical gradient, an optional gloss, a thick outline and a
// soft drop shadow. Arabic-script text must already be shaped (ArabicShaper), as for the UI.
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

#include "engine/resources/sprite.h"
#include "engine/text/font_library.h"

struct TextPictureStyle {
    float size = 96.0f;                        // font size, pixels per em
    glm::vec4 color{1.0f, 0.85f, 0.2f, 1.0f};  // fill at the top of the letters
    glm::vec4 colorBottom{0.0f};               // fill at the bottom; alpha 0 = darker `color`
    glm::vec4 outline{0.45f, 0.2f, 0.05f, 1.0f};
    float outlineWidth = 8.0f;  // pixels; 0 = none
    bool bold = true;
    bool gloss = true;          // a pale sheen over the upper half of the letters
    float shadowBlur = 6.0f;    // pixels; 0 = no shadow
    float shadowOffset = 6.0f;  // pixels down
    float shadowAlpha = 0.4f;
    // Picture size; 0 = fitted to the text with room for outline and shadow. A fixed size
    // centres the text (and shrinks it to fit when it would not).
    int width = 0;
    int height = 0;
};

// Null (logged) when the text is empty or no font draws anything of it.
std::shared_ptr<eng::Texture> MakeTextPicture(eng::FontLibrary& fonts, std::string_view text,
                                              const TextPictureStyle& style = {});
