#pragma once
// Glyph bitmaps (FreeType, 8-bit coverage) packed on shelves into square single-channel pages.
// The renderer uploads a page when it is dirty and then marks it clean.
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <unordered_map>
#include <vector>

#include "engine/core/shelf_packer.h"
#include "engine/text/font_library.h"

namespace eng {

struct AtlasGlyph {
    int page = -1;          // -1: nothing to draw (a space, or a glyph that failed)
    glm::vec4 uv{0.0f};     // u0, v0, u1, v1; v grows down the page
    glm::ivec2 bearing{0};  // pen to the bitmap's top-left: x right, y up
    glm::ivec2 size{0};     // pixels
};

struct AtlasPage {
    std::vector<std::uint8_t> pixels;  // size * size, row 0 at the top
    bool dirty = false;
};

class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    explicit GlyphAtlas(FontLibrary& fonts, int pageSize = kPageSize);

    // Rasterises on first use (sizes are kept to 1/64 pixel). A glyph larger than a page or
    // one FreeType cannot render is logged once and comes back with page -1.
    AtlasGlyph Lookup(int font, std::uint32_t glyph, float pixelSize);

    int pageSize() const { return mPageSize; }
    int pageCount() const { return static_cast<int>(mPages.size()); }
    const AtlasPage& page(int index) const { return mPages[index]; }
    void MarkClean(int index) { mPages[index].dirty = false; }
    std::size_t glyphCount() const { return mGlyphs.size(); }

private:
    FontLibrary& mFonts;
    int mPageSize;
    ShelfPacker mPacker;
    std::vector<AtlasPage> mPages;
    std::unordered_map<std::uint64_t, AtlasGlyph> mGlyphs;
};

}  // namespace eng
