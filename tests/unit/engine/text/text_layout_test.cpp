/*
 * Lays out text in several scripts and compares glyphs, fonts and line boxes with values worked
 * out from simpler layouts. Lay wraps one string in a single run, while tests of mixed styles call
 * layout.Layout with several runs. Expected widths and heights are measured from the same fonts
 * instead of being written as numbers, so the tests compare one layout with another. Arabic has to
 * go through ArabicShaper first, because the layout places glyphs in the order it receives them.
 * Warnings are read back from the recent log, which SetUp clears.
 */
#include "engine/text/text_layout.h"

#include <gtest/gtest.h>

#include <numeric>

#include "engine/core/log.h"
#include "engine/text/arabic_shaper.h"
#include "engine/text/utf8.h"
#include "tests/unit/engine/text/text_fonts.h"

namespace eng {
namespace {

using testing_text::FontNamed;
using testing_text::Fonts;

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An ASSERT here keeps the test body from running, so a missing font shows up as one clear
        // failure and not as many wrong glyphs.
        ASSERT_EQ(Fonts().DefaultChain().size(), 5u) << "needs fonts-noto-core and the built fonts";
        Log::ClearRecent();
    }

    LaidOutText Lay(std::string text, TextLayoutParams params = {}) {
        const LayoutRun run{.text = std::move(text)};
        return layout.Layout({&run, 1}, params);
    }

    TextLayout layout{Fonts()};
};

TEST_F(TextLayoutTest, LatinWidthGrowsWithLength) {
    // Starting from zero makes the first string prove that its own width is positive.
    float previous = 0.0f;
    for (const char* text : {"H", "Ho", "Hop", "Hop hop", "Hop hop hop!"}) {
        SCOPED_TRACE(text);
        const LaidOutText laid = Lay(text, {.fontSize = 24});
        EXPECT_GT(laid.preferredWidth, previous);
        EXPECT_FLOAT_EQ(laid.width, laid.preferredWidth);
        ASSERT_EQ(laid.lines.size(), 1u);
        for (const PositionedGlyph& g : laid.glyphs)
            EXPECT_EQ(g.font, FontNamed("NotoSans-Regular.ttf"));
        previous = laid.preferredWidth;
    }
    // Twice the size, twice the width (within rounding of the 1/64 pixel scale).
    EXPECT_NEAR(Lay("Skyhop", {.fontSize = 48}).width, 2 * Lay("Skyhop", {.fontSize = 24}).width,
                0.5f);
}

TEST_F(TextLayoutTest, HindiConjunctsShapeToFewerGlyphsWithTheDevanagariFont) {
    for (const char* word : {"क्षत्रिय", "हिन्दी"}) {
        SCOPED_TRACE(word);
        const LaidOutText laid = Lay(word);
        // The first word has 8 code points and the second 6. Consonants joined by a virama merge
        // into conjuncts, so shaping must return fewer glyphs than that.
        EXPECT_LT(laid.glyphs.size(), Utf8ToUtf32(word).size());
        ASSERT_FALSE(laid.glyphs.empty());
        for (const PositionedGlyph& g : laid.glyphs) {
            EXPECT_EQ(g.font, FontNamed("NotoSansDevanagari-Regular.ttf"));
            EXPECT_NE(g.glyph, 0u) << "missing-glyph box";
        }
    }
}

TEST_F(TextLayoutTest, ShapedArabicAndUrduUseTheArabicFontLeftToRight) {
    for (const char* text : {"مرحبا", "لا", "ٹے", "پاکستان"}) {
        SCOPED_TRACE(text);
        // The shaper picks the joined letter forms and puts them in display order, which is why
        // the glyphs can be checked from left to right below.
        const std::string shaped = ArabicShaper::ShapeArabic(std::string_view(text));
        const LaidOutText laid = Lay(shaped);
        ASSERT_FALSE(laid.glyphs.empty());
        for (const PositionedGlyph& g : laid.glyphs) {
            EXPECT_EQ(g.font, FontNamed("NotoNaskhArabic-Regular.ttf"));
            EXPECT_NE(g.glyph, 0u);
        }
        // Drawn in the order given: pen positions only move right.
        for (std::size_t i = 1; i < laid.glyphs.size(); ++i) {
            EXPECT_GT(laid.glyphs[i].x, laid.glyphs[i - 1].x);
        }
    }
}

TEST_F(TextLayoutTest, MixedScriptsFallBackPerCodePoint) {
    const LaidOutText laid = Lay("Go " + ArabicShaper::ShapeArabic(std::string_view("لا")) + " हि");
    std::vector<std::string> fonts;
    for (const PositionedGlyph& g : laid.glyphs) {
        // Neighbouring glyphs of one font collapse into one entry, so the list shows only where
        // the font changes. Spaces produce no glyphs and so add no entries.
        if (fonts.empty() || fonts.back() != Fonts().name(g.font))
            fonts.push_back(Fonts().name(g.font));
    }
    EXPECT_EQ(fonts,
              (std::vector<std::string>{"NotoSans-Regular.ttf", "NotoNaskhArabic-Regular.ttf",
                                        "NotoSansDevanagari-Regular.ttf"}));
}

TEST_F(TextLayoutTest, AlignmentOffsetsLinesInTheBox) {
    // Laid out without a box, this gives the natural size and the glyph offsets that each aligned
    // copy must keep.
    const LaidOutText natural = Lay("Hop");
    const float w = natural.width, h = natural.height;
    ASSERT_GT(w, 0.0f);
    struct Case {
        TextAlign align;
        float x, top;
    };
    const float bw = 300, bh = 120;
    const Case cases[] = {
        {TextAlign::UpperLeft, 0, 0},
        {TextAlign::UpperCenter, (bw - w) / 2, 0},
        {TextAlign::UpperRight, bw - w, 0},
        {TextAlign::MiddleLeft, 0, (bh - h) / 2},
        {TextAlign::MiddleCenter, (bw - w) / 2, (bh - h) / 2},
        {TextAlign::LowerRight, bw - w, bh - h},
        {TextAlign::LowerCenter, (bw - w) / 2, bh - h},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const LaidOutText laid = Lay("Hop", {.boxWidth = bw, .boxHeight = bh, .align = c.align});
        ASSERT_EQ(laid.lines.size(), 1u);
        EXPECT_NEAR(laid.lines[0].x, c.x, 0.01f);
        EXPECT_NEAR(laid.lines[0].top, c.top, 0.01f);
        // Glyph positions are relative to the box, not the line. Taking the line's origin away
        // shows that alignment moves the line as a whole.
        EXPECT_NEAR(laid.glyphs[0].x - laid.lines[0].x, natural.glyphs[0].x, 0.01f);
        EXPECT_NEAR(laid.glyphs[0].y - laid.lines[0].top, natural.glyphs[0].y, 0.01f);
    }
}

TEST_F(TextLayoutTest, WrapBreaksAtSpacesAndDropsThem) {
    // The box gets one pixel more than two words need, so rounding cannot push the second word
    // down while the third still has no room.
    const float twoWords = Lay("aaa bbb").width;
    const LaidOutText laid = Lay("aaa bbb ccc", {.boxWidth = twoWords + 1});
    ASSERT_EQ(laid.lines.size(), 2u);
    // Six letters and no glyph for the space between them, so index 6 below is the first letter of
    // the second line.
    EXPECT_EQ(laid.lines[0].glyphCount, 6);
    EXPECT_EQ(laid.lines[1].glyphCount, 3);
    EXPECT_NEAR(laid.lines[0].width, twoWords, 0.01f);
    EXPECT_NEAR(laid.lines[1].width, Lay("ccc").width, 0.01f) << "break space not counted";
    EXPECT_FLOAT_EQ(laid.glyphs[6].x, 0.0f);
    EXPECT_NEAR(laid.lines[1].top, laid.lines[0].top + laid.lines[0].height, 0.01f);
    // The preferred width is that of the unwrapped text, even when the box forces a break.
    EXPECT_NEAR(laid.preferredWidth, Lay("aaa bbb ccc").width, 0.01f);
    EXPECT_NEAR(laid.height, 2 * laid.lines[0].height, 0.01f);

    struct Case {
        const char* name;
        TextLayoutParams params;
        std::size_t lines;
    };
    // Zero width means no limit, not a box where nothing fits. At width 5 every word is too wide,
    // so each takes a line of its own, and a line exactly as wide as the box must still fit.
    const Case cases[] = {
        {"wrap off", {.boxWidth = twoWords + 1, .wrap = false}, 1},
        {"no width", {.boxWidth = 0}, 1},
        {"word wider than the box stays whole", {.boxWidth = 5}, 3},
        {"exactly its own width", {.boxWidth = laid.preferredWidth}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lay("aaa bbb ccc", c.params).lines.size(), c.lines);
    }
}

TEST_F(TextLayoutTest, RightToLeftParagraphWrapsFromItsRightEnd) {
    // Logical words of 2, 3 and 7 letters; in display order the first one is rightmost.
    const std::string shaped = ArabicShaper::ShapeArabic(std::string_view("من كتب مدرستنا"));
    // Counts come from laying out each word alone, as the number of glyphs need not equal the
    // number of letters. A space ends letter joining, so a word shapes the same alone as in the
    // sentence.
    auto glyphsOf = [&](const char* word) {
        return static_cast<int>(
            Lay(ArabicShaper::ShapeArabic(std::string_view(word))).glyphs.size());
    };
    const float firstTwo = Lay(ArabicShaper::ShapeArabic(std::string_view("من كتب"))).width;
    const LaidOutText laid =
        Lay(shaped, {.boxWidth = firstTwo + 1, .align = TextAlign::UpperRight});
    ASSERT_EQ(laid.lines.size(), 2u);
    // The first two words sit at the right end of the shaped string. Filling lines from its left
    // end would put the seven-letter word on the first line instead.
    EXPECT_EQ(laid.lines[0].glyphCount, glyphsOf("من") + glyphsOf("كتب"));
    EXPECT_EQ(laid.lines[1].glyphCount, glyphsOf("مدرستنا"));
    // Right alignment puts the line's right edge on the box width, whatever the line's own width
    // is.
    EXPECT_NEAR(laid.lines[0].x + laid.lines[0].width, firstTwo + 1, 0.01f);
}

TEST_F(TextLayoutTest, RunsKeepTheirColourAndSize) {
    const glm::vec4 red{1, 0, 0, 1}, blue{0, 0, 1, 1}, green{0, 1, 0, 1};
    const LayoutRun runs[] = {{.text = "ab", .color = red},
                              {.text = "ab", .color = blue, .sizeScale = 2},
                              {.text = "हि", .color = green}};
    const LaidOutText laid = layout.Layout(runs, {.fontSize = 20});
    // Four Latin letters plus at least one Devanagari glyph. The third run's exact count depends
    // on shaping, so the loop below checks whatever follows index 3.
    ASSERT_GE(laid.glyphs.size(), 5u);
    const glm::vec4 expected[] = {red, red, blue, blue};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(laid.glyphs[i].color, expected[i]) << i;
    for (std::size_t i = 4; i < laid.glyphs.size(); ++i) EXPECT_EQ(laid.glyphs[i].color, green);
    EXPECT_FLOAT_EQ(laid.glyphs[0].pixelSize, 20);
    EXPECT_FLOAT_EQ(laid.glyphs[2].pixelSize, 40);
    // The same letter pair at scale 2 has twice the advance. The tolerance leaves room for
    // rounding at each size.
    EXPECT_NEAR(laid.glyphs[3].x - laid.glyphs[2].x, 2 * (laid.glyphs[1].x - laid.glyphs[0].x),
                1.0f);
    // The tall run sets the line's height; all share one baseline.
    EXPECT_GT(laid.lines[0].height, Lay("ab", {.fontSize = 20}).height * 1.5f);
    for (const PositionedGlyph& g : laid.glyphs) EXPECT_FLOAT_EQ(g.y, laid.lines[0].baseline);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndSpacingStretchesThem) {
    const LaidOutText one = Lay("Hop");
    // Gives "Hop", an empty line, "skip" and a last empty line opened by the final break. The \r\n
    // pair counts as one break and its \r draws nothing.
    const LaidOutText three = Lay("Hop\n\nskip\r\n", {.lineSpacing = 1.5f});
    ASSERT_EQ(three.lines.size(), 4u);
    EXPECT_EQ(three.lines[1].glyphCount, 0);
    EXPECT_EQ(three.lines[3].glyphCount, 0);
    EXPECT_NEAR(three.lines[0].height, one.height * 1.5f, 0.01f);
    EXPECT_NEAR(three.lines[1].height, three.lines[0].height, 0.01f) << "empty line keeps height";
    EXPECT_NEAR(three.height, 4 * three.lines[0].height, 0.05f);
    // Nothing wraps here, so the preferred height and the laid-out height agree.
    EXPECT_NEAR(three.preferredHeight, three.height, 0.05f);
    EXPECT_NEAR(three.preferredWidth, Lay("Hop").width, 0.01f) << "widest paragraph";
}

TEST_F(TextLayoutTest, BadInputGivesLoggedFallbacks) {
    EXPECT_TRUE(Lay("Hop", {.fontSize = 0}).glyphs.empty());
    EXPECT_TRUE(Log::Contains("font size", LogLevel::Warning));
    // Empty text makes no line at all, unlike the empty lines that newlines open.
    EXPECT_TRUE(Lay("").lines.empty());
    EXPECT_TRUE(layout.Layout({}, {}).lines.empty());

    Log::ClearRecent();
    const LaidOutText spaced = Lay("Hop", {.lineSpacing = -2});
    // A negative spacing falls back to the default, giving the same height as plain text.
    EXPECT_NEAR(spaced.height, Lay("Hop").height, 0.01f);
    EXPECT_TRUE(Log::Contains("line spacing", LogLevel::Warning));

    const LayoutRun bad{.text = "Hop", .sizeScale = 0};
    // A zero multiplier counts as 1, so the run keeps its normal width and stays visible.
    EXPECT_NEAR(layout.Layout({&bad, 1}, {}).width, Lay("Hop").width, 0.01f);
    EXPECT_TRUE(Log::Contains("size multiplier", LogLevel::Warning));

    // Invalid bytes draw as the replacement character instead of vanishing.
    EXPECT_EQ(Lay("a\xFF"
                  "b")
                  .glyphs.size(),
              3u);
}

TEST_F(TextLayoutTest, BoldRunsUseTheBoldChain) {
    // Bold is chosen per run, so one line can mix both chains.
    const LayoutRun runs[] = {{.text = "a"}, {.text = "a", .bold = true}};
    const LaidOutText laid = layout.Layout(runs, {});
    ASSERT_EQ(laid.glyphs.size(), 2u);
    EXPECT_EQ(Fonts().name(laid.glyphs[1].font), "NotoSans-Bold.ttf");
}

}  // namespace
}  // namespace eng
