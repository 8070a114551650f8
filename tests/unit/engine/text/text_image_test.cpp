/*
 * Draws laid-out text into RGBA pictures in memory and judges them by where the ink lies and what
 * colour it has. Tests pass a string through Lay, hand the result to RenderTextToImage with the
 * same font library, and let InkOf reduce the picture to a pixel count and a bounding box. Lay's
 * box and the text pictures are both 400 by 100, so line positions compare directly with pixel
 * positions.
 */
#include "engine/text/text_image.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/arabic_shaper.h"
#include "engine/text/text_layout.h"
#include "tests/unit/engine/text/text_fonts.h"

namespace eng {
namespace {

using testing_text::Fonts;

struct Ink {
    int count = 0;
    // The minimums start huge and the maximums at -1 so the first inked pixel replaces all four.
    // With no ink they stay that way, so check count before trusting the box.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};

// Pixels whose alpha is set, with their bounding box.
Ink InkOf(const TextImage& image) {
    Ink ink;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Alpha is the last of four bytes in a row-major picture: at width 400, pixel (5, 2)
            // has it at (2 * 400 + 5) * 4 + 3 = 3223.
            if (image.rgba[(y * image.width + x) * 4 + 3] == 0) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

class TextImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(Fonts().DefaultChain().empty()) << "needs fonts-noto-core";
        Log::ClearRecent();
    }
    LaidOutText Lay(std::string text, TextAlign align, glm::vec4 color = glm::vec4(1)) {
        const LayoutRun run{.text = std::move(text), .color = color};
        return layout.Layout({&run, 1},
                             {.fontSize = 32, .boxWidth = 400, .boxHeight = 100, .align = align});
    }
    TextLayout layout{Fonts()};
};

TEST_F(TextImageTest, InkLandsInsideTheLaidOutLine) {
    const char* texts[] = {"Skyhop", "हिन्दी", "مرحبا"};
    for (const TextAlign align :
         {TextAlign::UpperLeft, TextAlign::MiddleCenter, TextAlign::LowerRight}) {
        for (const char* raw : texts) {
            // 0xD9 is the UTF-8 lead byte of the Arabic sample's first letter. Only that sample
            // needs shaping before layout; the Latin and Hindi ones go in as they are.
            const std::string text = raw[0] == '\xD9'
                                         ? ArabicShaper::ShapeArabic(std::string_view(raw))
                                         : std::string(raw);
            SCOPED_TRACE(text + " align " + std::to_string(static_cast<int>(align)));
            const LaidOutText laid = Lay(text, align);
            const TextImage image = RenderTextToImage(Fonts(), laid, 400, 100);
            ASSERT_EQ(image.rgba.size(), 400u * 100u * 4u);
            const Ink ink = InkOf(image);
            ASSERT_GT(ink.count, 100);
            const TextLine& line = laid.lines[0];
            // Side bearings may push a pixel or two past the advance box.
            EXPECT_GE(ink.minX, line.x - 3);
            EXPECT_LE(ink.maxX, line.x + line.width + 3);
            EXPECT_GE(ink.minY, line.top - 3);
            EXPECT_LE(ink.maxY, line.top + line.height + 3);
            // Ink inside the box could still be glyphs piled up at one spot, so it must also span
            // over half the line.
            EXPECT_GT(ink.maxX - ink.minX, line.width / 2);
        }
    }
}

TEST_F(TextImageTest, GlyphColourAndOutlineAreDrawn) {
    const LaidOutText laid = Lay("Hop", TextAlign::MiddleCenter, {1, 0, 0, 1});
    const TextImage plain = RenderTextToImage(Fonts(), laid, 400, 100);
    const TextImage outlined = RenderTextToImage(Fonts(), laid, 400, 100,
                                                 {.outlineColor = {0, 0, 1, 1}, .outlineWidth = 2});
    const Ink a = InkOf(plain), b = InkOf(outlined);
    EXPECT_GT(b.count, a.count * 3 / 2);
    // A 2 pixel outline pushes each edge out by 2, give or take one pixel of antialiasing.
    EXPECT_NEAR(b.minX, a.minX - 2, 1);
    EXPECT_NEAR(b.maxY, a.maxY + 2, 1);
    bool solidRed = false, solidBlue = false;
    for (std::size_t i = 0; i < outlined.rgba.size(); i += 4) {
        const std::uint8_t* p = &outlined.rgba[i];
        solidRed = solidRed || (p[0] == 255 && p[1] == 0 && p[2] == 0 && p[3] == 255);
        solidBlue = solidBlue || (p[0] == 0 && p[2] == 255 && p[3] == 255);
        // Red fill and blue outline hold no green, and neither does any blend of them.
        EXPECT_EQ(p[1], 0) << "no green anywhere";
    }
    EXPECT_TRUE(solidRed);
    EXPECT_TRUE(solidBlue);
}

TEST_F(TextImageTest, BackgroundOffsetAndBadSizes) {
    const LaidOutText laid = Lay("Hop", TextAlign::UpperLeft);
    const TextImage shifted = RenderTextToImage(Fonts(), laid, 400, 100, {.offset = {50, 20}});
    const Ink base = InkOf(RenderTextToImage(Fonts(), laid, 400, 100)), moved = InkOf(shifted);
    // A whole-pixel offset leaves the glyph shapes unchanged, so the match can be exact.
    EXPECT_EQ(moved.minX, base.minX + 50);
    EXPECT_EQ(moved.minY, base.minY + 20);

    // An empty layout draws no glyphs, which leaves all 4 by 2 pixels showing the background
    // alone.
    const TextImage filled =
        RenderTextToImage(Fonts(), LaidOutText{}, 4, 2, {.background = {0, 1, 0, 1}});
    for (std::size_t i = 0; i < filled.rgba.size(); i += 4) {
        EXPECT_EQ(filled.rgba[i + 1], 255);
        EXPECT_EQ(filled.rgba[i + 3], 255);
    }

    for (const auto& [w, h] : {std::pair{0, 10}, {10, -1}, {9000, 10}}) {
        // Cleared on each pass so that a warning left by the previous size cannot satisfy the
        // check.
        Log::ClearRecent();
        const TextImage none = RenderTextToImage(Fonts(), laid, w, h);
        EXPECT_TRUE(none.rgba.empty());
        EXPECT_TRUE(Log::Contains("picture size", LogLevel::Warning));
    }
}

}  // namespace
}  // namespace eng
