/*
 * Rasterises glyphs on first request and packs their coverage into square pages, remembering the
 * result per font, glyph and size. Lookup goes from cache to FreeType to packer to page pixels,
 * then marks the page dirty and returns its placement. Failed and empty glyphs stay in the cache
 * as default entries.
 */
#include "engine/text/glyph_atlas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into a neighbour

}  // namespace

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize)
    : mFonts(fonts),
      mPageSize(std::clamp(pageSize, 16, 8192)),
      // Glyph heights within a size are close: shelves stay tight.
      mPacker(mPageSize, 75) {}

AtlasGlyph GlyphAtlas::Lookup(int font, std::uint32_t glyph, float pixelSize) {
    // Sizes are counted in 1/64 pixel, so 16.5 px becomes 1056 and sizes rounding to the same step
    // share a glyph. A size that is not finite becomes 0 and is refused below.
    const long size64 = std::isfinite(pixelSize) ? std::lround(pixelSize * 64.0f) : 0;
    // The font takes the top 16 bits, the glyph the next 16 and the size the low 32. Clamping
    // keeps a negative size from spilling into the upper fields.
    const std::uint64_t key = (static_cast<std::uint64_t>(font & 0xFFFF) << 48) |
                              (static_cast<std::uint64_t>(glyph & 0xFFFF) << 32) |
                              static_cast<std::uint32_t>(std::clamp(size64, 0L, 0xFFFFFFL));
    if (auto it = mGlyphs.find(key); it != mGlyphs.end()) return it->second;

    AtlasGlyph& out = mGlyphs[key];  // failures are cached too, so they log once
    FT_Face face = mFonts.ftFace(font);
    if (!face || size64 <= 0 || size64 > 0xFFFFFF) {
        Log::Warning(Cat("text: cannot rasterise glyph ", glyph, " of font ", font, " at ",
                         pixelSize, " px (no such font or bad size)"));
        return out;
    }
    // At 72 dpi a point equals a pixel, so size64 is the pixel size in FreeType's 26.6 format.
    if (FT_Set_Char_Size(face, 0, size64, 72, 72) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        Log::Warning(Cat("text: FreeType cannot render glyph ", glyph, " of ", mFonts.name(font),
                         " at ", pixelSize, " px; drawn as nothing"));
        return out;
    }
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) {
        Log::Warning(Cat("text: glyph ", glyph, " of ", mFonts.name(font),
                         " is not an 8-bit coverage bitmap; drawn as nothing"));
        return out;
    }
    const int w = static_cast<int>(bitmap.width), h = static_cast<int>(bitmap.rows);
    // Blank glyphs such as a space have no pixels; they take no room in the atlas and log nothing.
    if (w == 0 || h == 0) return out;
    const std::optional<ShelfPacker::Spot> spot = mPacker.Place(w + kPadding, h + kPadding);
    if (!spot) {
        Log::Warning(Cat("text: glyph ", glyph, " of ", mFonts.name(font), " at ", pixelSize,
                         " px is ", w, "x", h, ", larger than an atlas page of ", mPageSize,
                         "; drawn as nothing"));
        return out;
    }
    const int page = spot->page, x = spot->x, y = spot->y;
    // The packer may have opened a new page for this spot, so the pixel pages must catch up before
    // they are indexed. They start at zero coverage.
    while (pageCount() < mPacker.pageCount())
        mPages.emplace_back().pixels.assign(static_cast<std::size_t>(mPageSize) * mPageSize, 0);
    AtlasPage& target = mPages[page];
    // Rows are copied singly because the bitmap's pitch can exceed its width and the page has its
    // own stride.
    for (int row = 0; row < h; ++row) {
        std::memcpy(&target.pixels[static_cast<std::size_t>(y + row) * mPageSize + x],
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, w);
    }
    target.dirty = true;
    const float s = static_cast<float>(mPageSize);
    out.page = page;
    // The padding is left out of the rectangle: on a 1024-pixel page, x = 512 and w = 16 give 0.5
    // to 0.515625.
    out.uv = {x / s, y / s, (x + w) / s, (y + h) / s};
    out.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
    out.size = {w, h};
    return out;
}

}  // namespace eng
