#include "game/art/text_picture.h"

#include <algorithm>
#include <cmath>
#include <glm/vec3.hpp>
#include <string>

#include "engine/core/log.h"
#include "engine/text/text_image.h"
#include "engine/text/text_layout.h"
#include "game/art/picture_painter.h"

namespace {

// The letters' fill and outline silhouettes, laid out at one size, with their ink box.
struct Silhouette {
    Coverage fill;
    Coverage outline;   // fill grown by the outline width; equal to fill without an outline
    glm::ivec4 ink{0};  // min x, min y, max x (excl.), max y (excl.) of the outline's ink
    bool empty = true;
};

Coverage AlphaOf(const eng::TextImage& image) {
    Coverage c{image.width, image.height, {}};
    c.value.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < c.value.size(); ++i) c.value[i] = image.rgba[i * 4 + 3] / 255.0f;
    return c;
}

Silhouette Lay(eng::FontLibrary& fonts, std::string_view text, float size,
               const TextPictureStyle& style) {
    Silhouette s;
    eng::TextLayout layout(fonts);
    const eng::LayoutRun run{
        .text = std::string(text), .color = glm::vec4(1.0f), .bold = style.bold};
    const eng::LaidOutText laid = layout.Layout({&run, 1}, {.fontSize = size, .wrap = false});
    if (laid.glyphs.empty()) return s;
    // Room for the outline and for the shadow's blur to fade out inside the mask.
    const float pad = std::ceil(std::max(style.outlineWidth, 0.0f)) +
                      std::ceil(std::max(style.shadowBlur, 0.0f) * 2.0f) + 4.0f;
    const int w = static_cast<int>(std::ceil(laid.width + 2 * pad + size * 0.3f));
    const int h = static_cast<int>(std::ceil(laid.height + 2 * pad));
    const eng::TextImageOptions plain{.offset = {pad, pad}};
    s.fill = AlphaOf(eng::RenderTextToImage(fonts, laid, w, h, plain));
    // Grown from the fill rather than drawn by the text renderer: that stamps every glyph once
    // per pixel of the outline's disc, far too slow for the thick countdown outline.
    s.outline = style.outlineWidth > 0.0f ? s.fill.Dilated(style.outlineWidth) : s.fill;
    if (s.outline.value.empty()) return s;
    glm::ivec4 ink{s.outline.width, s.outline.height, 0, 0};
    for (int y = 0; y < s.outline.height; ++y) {
        for (int x = 0; x < s.outline.width; ++x) {
            if (s.outline.at(x, y) <= 0.0f) continue;
            ink = {std::min(ink.x, x), std::min(ink.y, y), std::max(ink.z, x + 1),
                   std::max(ink.w, y + 1)};
        }
    }
    s.ink = ink;
    s.empty = ink.z <= ink.x;
    return s;
}

}  // namespace

std::shared_ptr<eng::Texture> MakeTextPicture(eng::FontLibrary& fonts, std::string_view text,
                                              const TextPictureStyle& style) {
    if (text.empty()) {
        eng::Log::Warning("pictures: text picture of an empty text; none made");
        return nullptr;
    }
    const float blur = std::max(style.shadowBlur, 0.0f);
    const float drop =
        blur > 0.0f || style.shadowOffset > 0.0f ? std::max(style.shadowOffset, 0.0f) : 0.0f;
    const int margin = static_cast<int>(std::ceil(blur * 1.5f)) + 2;
    const bool fixed = style.width > 0 && style.height > 0;

    float size = std::clamp(style.size, 4.0f, 1024.0f);
    Silhouette s = Lay(fonts, text, size, style);
    // A fixed picture shrinks the text until it fits; two tries settle rounding.
    for (int attempt = 0; fixed && !s.empty && attempt < 3; ++attempt) {
        const float needW = static_cast<float>(s.ink.z - s.ink.x + 2 * margin);
        const float needH = static_cast<float>(s.ink.w - s.ink.y + 2 * margin) + drop;
        const float scale = std::min(style.width / needW, style.height / needH);
        if (scale >= 1.0f) break;
        size *= scale * 0.98f;
        s = Lay(fonts, text, size, style);
    }
    if (s.empty) {
        eng::Log::Warning(eng::Cat("pictures: no font draws any of \"", text,
                                   "\" (is fonts-noto-core installed?); no picture made"));
        return nullptr;
    }

    const int inkW = s.ink.z - s.ink.x, inkH = s.ink.w - s.ink.y;
    const int width = fixed ? style.width : inkW + 2 * margin;
    const int height = fixed ? style.height : inkH + 2 * margin + static_cast<int>(std::ceil(drop));
    // Where the ink's top-left lands; a fixed picture centres ink and shadow together.
    const glm::ivec2 inkAt =
        fixed ? glm::ivec2((width - inkW) / 2, static_cast<int>((height - inkH - drop) / 2))
              : glm::ivec2(margin, margin);
    const glm::ivec2 at = inkAt - glm::ivec2(s.ink.x, s.ink.y);

    PicturePainter painter(width, height);
    if (style.shadowAlpha > 0.0f && (blur > 0.0f || drop > 0.0f)) {
        painter.DrawMask(s.outline.Blurred(static_cast<int>(std::round(blur))),
                         at + glm::ivec2(0, static_cast<int>(std::round(drop))),
                         Paint::Solid({0.05f, 0.02f, 0.1f, style.shadowAlpha}));
    }
    if (style.outlineWidth > 0.0f) painter.DrawMask(s.outline, at, Paint::Solid(style.outline));

    const float top = static_cast<float>(inkAt.y), bottom = static_cast<float>(inkAt.y + inkH);
    const glm::vec4 low = style.colorBottom.a > 0.0f
                              ? style.colorBottom
                              : glm::vec4(glm::vec3(style.color) * 0.72f, style.color.a);
    painter.DrawMask(s.fill, at, Paint::Vertical(top, style.color, bottom, low));
    if (style.gloss) {
        const glm::vec2 centre{inkAt.x + inkW * 0.5f, top};
        const Shape sheen = Shape::Ellipse(centre, {inkW * 0.8f, inkH * 0.48f});
        painter.DrawMask(
            s.fill, at,
            Paint::Vertical(top, {1, 1, 1, 0.65f}, top + inkH * 0.48f, {1, 1, 1, 0.15f}), sheen);
    }
    return painter.ToTexture();
}
