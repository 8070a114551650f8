/*
 * Draws laid-out glyphs into an RGBA picture on the CPU. Compositing happens in a premultiplied
 * float canvas: the background first, then the outline of all glyphs through one coverage mask,
 * then the glyphs in their own colours, and last a conversion to straight 8-bit alpha. Outline and
 * fill share one lambda, which takes glyphs from an atlas local to the call and clips them to the
 * picture. The order matters because the outline mask also covers the glyph bodies.
 */
#include "engine/text/text_image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/text/glyph_atlas.h"

namespace eng {

namespace {

constexpr int kMaxSide = 8192;

// Premultiplied "over" of colour `c` at coverage `a` onto pixel `dst`.
void Over(float* dst, const glm::vec4& c, float a) {
    const float alpha = c.a * a;
    dst[0] = c.r * alpha + dst[0] * (1 - alpha);
    dst[1] = c.g * alpha + dst[1] * (1 - alpha);
    dst[2] = c.b * alpha + dst[2] * (1 - alpha);
    dst[3] = alpha + dst[3] * (1 - alpha);
}

}  // namespace

TextImage RenderTextToImage(FontLibrary& fonts, const LaidOutText& text, int width, int height,
                            const TextImageOptions& options) {
    TextImage image;
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        Log::Warning(Cat("text: picture size ", width, "x", height, " outside 1..", kMaxSide,
                         "; no picture made"));
        return image;
    }
    // At the largest size, 8192x8192, the canvas takes 16 bytes a pixel, or 1 GiB, before the mask
    // and the result are added.
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<float> canvas(pixels * 4);
    const glm::vec4 bg = options.background;
    for (std::size_t i = 0; i < pixels; ++i) {
        canvas[i * 4 + 0] = bg.r * bg.a;
        canvas[i * 4 + 1] = bg.g * bg.a;
        canvas[i * 4 + 2] = bg.b * bg.a;
        canvas[i * 4 + 3] = bg.a;
    }

    GlyphAtlas atlas(fonts);
    // Calls `plot(x, y, coverage)` for every inked pixel of a glyph inside the picture,
    // shifted by (dx, dy).
    auto eachPixel = [&](const PositionedGlyph& g, int dx, int dy, auto&& plot) {
        const AtlasGlyph a = atlas.Lookup(g.font, g.glyph, g.pixelSize);
        if (a.page < 0) return;
        // Fetched anew after Lookup: the atlas keeps its pages in a vector, so a reference held
        // across lookups could dangle once a page is added.
        const AtlasPage& page = atlas.page(a.page);
        const int ps = atlas.pageSize();
        const int u0 = static_cast<int>(std::lround(a.uv.x * ps));
        const int v0 = static_cast<int>(std::lround(a.uv.y * ps));
        // Rounding the pen to a whole pixel lets the bitmap be copied without filtering. Bearing y
        // points up, so a pen at y 40 with bearing 30 puts the top row at 10.
        const int left = static_cast<int>(std::lround(g.x + options.offset.x)) + a.bearing.x + dx;
        const int top = static_cast<int>(std::lround(g.y + options.offset.y)) - a.bearing.y + dy;
        for (int row = 0; row < a.size.y; ++row) {
            const int py = top + row;
            if (py < 0 || py >= height) continue;
            for (int col = 0; col < a.size.x; ++col) {
                const int px = left + col;
                if (px < 0 || px >= width) continue;
                const std::uint8_t c =
                    page.pixels[static_cast<std::size_t>(v0 + row) * ps + u0 + col];
                if (c) plot(static_cast<std::size_t>(py) * width + px, c / 255.0f);
            }
        }
    };

    const float ow = std::isfinite(options.outlineWidth) ? options.outlineWidth : 0.0f;
    if (ow > 0.0f) {
        // One mask for all glyphs, so outlines of neighbours do not darken each other.
        std::vector<float> mask(pixels, 0.0f);
        // A width of 1.5 gives r = 2 and 25 candidate offsets; the circle test keeps those with
        // dx*dx + dy*dy <= 2.25, which are the centre and its 8 neighbours.
        const int r = static_cast<int>(std::ceil(std::min(ow, 64.0f)));
        for (const PositionedGlyph& g : text.glyphs) {
            for (int dy = -r; dy <= r; ++dy) {
                for (int dx = -r; dx <= r; ++dx) {
                    if (static_cast<float>(dx * dx + dy * dy) > ow * ow) continue;
                    eachPixel(g, dx, dy,
                              [&](std::size_t i, float c) { mask[i] = std::max(mask[i], c); });
                }
            }
        }
        for (std::size_t i = 0; i < pixels; ++i) {
            if (mask[i] > 0.0f) Over(&canvas[i * 4], options.outlineColor, mask[i]);
        }
    }
    for (const PositionedGlyph& g : text.glyphs) {
        eachPixel(g, 0, 0, [&](std::size_t i, float c) { Over(&canvas[i * 4], g.color, c); });
    }

    image.width = width;
    image.height = height;
    image.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const float a = canvas[i * 4 + 3];
        for (int k = 0; k < 3; ++k) {
            // Undoes the premultiplication. Opaque red at coverage 0.5 over a transparent canvas
            // is held as (0.5, 0, 0, 0.5) and comes out as 255, 0, 0 with alpha 128. The test
            // avoids a division by zero where alpha is 0.
            const float straight = a > 0.0f ? canvas[i * 4 + k] / a : 0.0f;
            image.rgba[i * 4 + k] =
                static_cast<std::uint8_t>(std::lround(std::clamp(straight, 0.0f, 1.0f) * 255));
        }
        image.rgba[i * 4 + 3] =
            static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
    }
    return image;
}

}  // namespace eng
