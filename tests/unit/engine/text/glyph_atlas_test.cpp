/*
 * Checks the atlas that draws glyphs into square coverage pages and remembers where each one went.
 * Text is laid out first, since layout supplies the font index, glyph index and pixel size that
 * Lookup takes. Lookup returns the page, the uv rectangle and the size, or page -1 when there is
 * nothing to draw. A page turns dirty when a glyph is added and stays so until MarkClean.
 */
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "tests/unit/engine/text/text_fonts.h"

namespace eng {
namespace {

using testing_text::Fonts;

class GlyphAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running; without fonts, taking element
        // [0] of an empty glyph list would be out of bounds.
        ASSERT_FALSE(Fonts().DefaultChain().empty()) << "needs fonts-noto-core";
        Log::ClearRecent();
    }

    std::vector<PositionedGlyph> GlyphsOf(const char* text, float size) {
        TextLayout layout(Fonts());
        const LayoutRun run{.text = text};
        return layout.Layout({&run, 1}, {.fontSize = size}).glyphs;
    }

    // Coverage of the atlas inside a glyph's rectangle.
    static int InkIn(const GlyphAtlas& atlas, const AtlasGlyph& g) {
        const AtlasPage& page = atlas.page(g.page);
        const int ps = atlas.pageSize();
        // The uv values are fractions of the page side, so multiplying by it gives the glyph's
        // first pixel. Pixels are stored row by row, one byte each, and the sum adds up to 255 per
        // fully covered pixel.
        const int x0 = static_cast<int>(g.uv.x * ps), y0 = static_cast<int>(g.uv.y * ps);
        int ink = 0;
        for (int y = 0; y < g.size.y; ++y) {
            for (int x = 0; x < g.size.x; ++x) ink += page.pixels[(y0 + y) * ps + x0 + x];
        }
        return ink;
    }
};

TEST_F(GlyphAtlasTest, RasterisesOnceAndMarksThePageForUpload) {
    GlyphAtlas atlas(Fonts());
    const PositionedGlyph h = GlyphsOf("H", 32)[0];
    const AtlasGlyph g = atlas.Lookup(h.font, h.glyph, h.pixelSize);
    ASSERT_EQ(g.page, 0);
    EXPECT_EQ(atlas.pageCount(), 1);
    EXPECT_EQ(atlas.page(0).pixels.size(), 1024u * 1024u);
    EXPECT_TRUE(atlas.page(0).dirty);
    // A 32 px capital H: about 23 px tall, standing on the baseline.
    EXPECT_NEAR(g.size.y, 23, 2);
    EXPECT_NEAR(g.bearing.y, g.size.y, 1);
    EXPECT_GT(g.size.x, 10);
    EXPECT_NEAR((g.uv.w - g.uv.y) * 1024, g.size.y, 0.01f);
    EXPECT_GT(InkIn(atlas, g), 255 * g.size.x * 2) << "two full-height stems at least";

    // Clearing the flag first makes the next lookup telling: the page would turn dirty again if
    // the glyph were drawn a second time.
    atlas.MarkClean(0);
    const AtlasGlyph again = atlas.Lookup(h.font, h.glyph, h.pixelSize);
    EXPECT_EQ(again.uv, g.uv);
    EXPECT_FALSE(atlas.page(0).dirty) << "a cached glyph needs no upload";
    EXPECT_EQ(atlas.glyphCount(), 1u);

    // Pixel size is part of the key, so the same glyph at 64 gets its own bitmap and place, and
    // the page needs uploading again.
    const AtlasGlyph bigger = atlas.Lookup(h.font, h.glyph, 64);
    EXPECT_NE(bigger.uv, g.uv);
    EXPECT_GT(bigger.size.y, g.size.y * 3 / 2);
    EXPECT_TRUE(atlas.page(0).dirty);
}

TEST_F(GlyphAtlasTest, PackedGlyphsNeverOverlapAndSpillToNewPages) {
    // Twenty-six letters in four sizes make 104 glyphs, more than one page of 128 by 128 is
    // expected to hold.
    GlyphAtlas atlas(Fonts(), 128);
    std::vector<AtlasGlyph> placed;
    for (float size : {12.0f, 20.0f, 31.5f, 40.0f}) {
        for (const PositionedGlyph& p : GlyphsOf("ABCDEFGHIJKLMNOPQRSTUVWXYZ", size)) {
            placed.push_back(atlas.Lookup(p.font, p.glyph, p.pixelSize));
            ASSERT_GE(placed.back().page, 0);
        }
    }
    EXPECT_GT(atlas.pageCount(), 1);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const AtlasGlyph& a = placed[i];
        EXPECT_LE(a.uv.z, 1.0f);
        EXPECT_LE(a.uv.w, 1.0f);
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const AtlasGlyph& b = placed[j];
            // Two rectangles are apart if they are on different pages or if one ends before the
            // other begins on either axis. Shared edges are allowed, since z and w are the far
            // edges and lie just past the last pixel.
            const bool apart = a.page != b.page || a.uv.z <= b.uv.x || b.uv.z <= a.uv.x ||
                               a.uv.w <= b.uv.y || b.uv.w <= a.uv.y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

TEST_F(GlyphAtlasTest, NothingToDrawComesBackAsNoPage) {
    GlyphAtlas atlas(Fonts(), 64);
    const int latin = Fonts().DefaultChain()[0];
    const unsigned space = FT_Get_Char_Index(Fonts().ftFace(latin), ' ');
    // FreeType returns index 0 for a character the font lacks, which would test the missing-glyph
    // box instead of a blank.
    ASSERT_NE(space, 0u);
    EXPECT_EQ(atlas.Lookup(latin, space, 32).page, -1);
    EXPECT_FALSE(Log::Contains("text:", LogLevel::Warning)) << "a blank glyph is no fault";

    struct Case {
        const char* name;
        int font;
        unsigned glyph;
        float size;
        const char* log;
    };
    const PositionedGlyph w = GlyphsOf("W", 10)[0];
    // Each row spoils one argument of a lookup: at size 200 the W cannot fit the 64-pixel page,
    // and font 99 was never loaded.
    const Case cases[] = {
        {"larger than a page", w.font, w.glyph, 200, "larger than an atlas page"},
        {"no such font", 99, w.glyph, 20, "no such font"},
        {"bad size", w.font, w.glyph, -3, "bad size"},
        {"no such glyph", w.font, 60000, 20, "cannot render"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearRecent();
        EXPECT_EQ(atlas.Lookup(c.font, c.glyph, c.size).page, -1);
        EXPECT_TRUE(Log::Contains(c.log, LogLevel::Warning));
        // The failure itself is remembered: the same lookup again must stay silent, or a bad glyph
        // drawn each frame would flood the log.
        Log::ClearRecent();
        atlas.Lookup(c.font, c.glyph, c.size);
        EXPECT_FALSE(Log::Contains(c.log)) << "logged once";
    }
}

}  // namespace
}  // namespace eng
