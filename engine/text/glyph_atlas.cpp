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
    : mFonts(fonts), mPageSize(std::clamp(pageSize, 16, 8192)) {}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    const int pw = w + kPadding, ph = h + kPadding;
    if (pw > mPageSize || ph > mPageSize) return false;
    for (int p = 0; p < pageCount(); ++p) {
        Page& pg = mPages[p];
        // A shelf takes glyphs up to its height but not much smaller, or it wastes its rows.
        for (Shelf& shelf : pg.shelves) {
            if (ph <= shelf.height && ph * 4 >= shelf.height * 3 && shelf.x + pw <= mPageSize) {
                page = p, x = shelf.x, y = shelf.y;
                shelf.x += pw;
                return true;
            }
        }
        if (pg.nextY + ph <= mPageSize) {
            pg.shelves.push_back({pg.nextY, ph, pw});
            page = p, x = 0, y = pg.nextY;
            pg.nextY += ph;
            return true;
        }
    }
    Page fresh;
    fresh.page.pixels.assign(static_cast<std::size_t>(mPageSize) * mPageSize, 0);
    fresh.shelves.push_back({0, ph, pw});
    fresh.nextY = ph;
    mPages.push_back(std::move(fresh));
    page = pageCount() - 1, x = 0, y = 0;
    return true;
}

AtlasGlyph GlyphAtlas::Lookup(int font, std::uint32_t glyph, float pixelSize) {
    const long size64 = std::isfinite(pixelSize) ? std::lround(pixelSize * 64.0f) : 0;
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
    if (w == 0 || h == 0) return out;
    int page = 0, x = 0, y = 0;
    if (!Place(w, h, page, x, y)) {
        Log::Warning(Cat("text: glyph ", glyph, " of ", mFonts.name(font), " at ", pixelSize,
                         " px is ", w, "x", h, ", larger than an atlas page of ", mPageSize,
                         "; drawn as nothing"));
        return out;
    }
    AtlasPage& target = mPages[page].page;
    for (int row = 0; row < h; ++row) {
        std::memcpy(&target.pixels[static_cast<std::size_t>(y + row) * mPageSize + x],
                    bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, w);
    }
    target.dirty = true;
    const float s = static_cast<float>(mPageSize);
    out.page = page;
    out.uv = {x / s, y / s, (x + w) / s, (y + h) / s};
    out.bearing = {face->glyph->bitmap_left, face->glyph->bitmap_top};
    out.size = {w, h};
    return out;
}

}  // namespace eng
