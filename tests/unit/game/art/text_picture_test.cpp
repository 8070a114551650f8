/*
 * Checks that MakeTextPicture turns a line of text into a texture of fitting size, follows the
 * given style, and returns null when there is nothing to draw. The tests share one font library
 * and judge the result by reading pixels, mostly through a count of those more than half opaque.
 * The last test also makes a library over a folder that does not exist, to see what happens
 * without fonts.
 */
#include "game/art/text_picture.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/text/arabic_shaper.h"
#include "game/art/picture_painter.h"
#include "support/test_guard.h"

namespace {

eng::FontLibrary& Fonts() {
    static eng::FontLibrary fonts;
    return fonts;
}

int Inked(const eng::Texture& t) {
    int n = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x) n += TexturePixel(t, x, y).a > 0.5f;
    return n;
}

class TextPictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes the test framework skip the test body, so a machine
        // without the fonts gets this one message and not a row of puzzling pixel failures.
        ASSERT_FALSE(Fonts().DefaultChain(true).empty()) << "needs fonts-noto-core";
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
    }
};

TEST_F(TextPictureTest, EveryScriptGivesAFittedPicture) {
    // The Arabic and Urdu texts go through the shaper first, while the others are passed as they
    // are.
    const std::string texts[] = {"New Record!", "Nouveau record", "नया रिकॉर्ड",
                                 eng::ArabicShaper::ShapeArabic("رقم قياسي جديد"),
                                 eng::ArabicShaper::ShapeArabic("نیا ریکارڈ")};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto t = MakeTextPicture(Fonts(), text, {.size = 48});
        ASSERT_TRUE(t);
        EXPECT_GT(t->width, t->height);  // one line, wider than tall
        EXPECT_LT(t->height, 48 * 3);
        // An eighth of the area must be ink: 1920 pixels for a picture of 240 by 64.
        EXPECT_GT(Inked(*t), t->width * t->height / 8);
        // Fitted: the margins stay clear.
        EXPECT_EQ(TexturePixel(*t, 0, 0).a, 0.0f);
        EXPECT_EQ(TexturePixel(*t, t->width - 1, 0).a, 0.0f);
    }
}

TEST_F(TextPictureTest, StyleShapesThePicture) {
    const auto small = MakeTextPicture(Fonts(), "Hop", {.size = 32});
    const auto big = MakeTextPicture(Fonts(), "Hop", {.size = 96});
    ASSERT_TRUE(small && big);
    // The letters are three times as large but the width need only more than double, which leaves
    // room for parts that do not grow with them.
    EXPECT_GT(big->width, small->width * 2);

    // Plain white letters without outline or shadow hold only white pixels.
    const TextPictureStyle plain{.size = 64,
                                 .color = {1, 1, 1, 1},
                                 .colorBottom = {1, 1, 1, 1},
                                 .outlineWidth = 0,
                                 .gloss = false,
                                 .shadowBlur = 0,
                                 .shadowOffset = 0};
    const auto white = MakeTextPicture(Fonts(), "H", plain);
    ASSERT_TRUE(white);
    for (int y = 0; y < white->height; ++y) {
        for (int x = 0; x < white->width; ++x) {
            // Nearly transparent pixels are skipped, as their colour says little. In the rest the
            // three channels must sum to almost 3, which is pure white.
            const glm::vec4 c = TexturePixel(*white, x, y);
            if (c.a > 0.1f) {
                ASSERT_GT(c.r + c.g + c.b, 2.9f) << x << "," << y;
            }
        }
    }
    // An outline in pure blue shows blue around the letters.
    TextPictureStyle outlined = plain;
    // Starts from a copy of the plain style, so the outline alone accounts for the added ink and
    // the blue.
    outlined.outline = {0, 0, 1, 1};
    outlined.outlineWidth = 6;
    const auto blue = MakeTextPicture(Fonts(), "H", outlined);
    ASSERT_TRUE(blue);
    EXPECT_GT(Inked(*blue), Inked(*white) * 5 / 4);
    int bluePixels = 0;
    for (int y = 0; y < blue->height; ++y)
        for (int x = 0; x < blue->width; ++x) {
            const glm::vec4 c = TexturePixel(*blue, x, y);
            bluePixels += c.a > 0.9f && c.b > 0.9f && c.r < 0.1f;
        }
    EXPECT_GT(bluePixels, 100);
}

TEST_F(TextPictureTest, AFixedSizeCentresAndShrinksTheText) {
    // The text has 42 characters, which leaves about 6 pixels for each in a width of 256, far too
    // little at size 120.
    const auto t = MakeTextPicture(Fonts(), "A very long line of text that will not fit",
                                   {.size = 120, .width = 256, .height = 128});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width, 256);
    EXPECT_EQ(t->height, 128);
    // Shrunk to fit: nothing touches the left and right edges.
    for (int y = 0; y < t->height; ++y) {
        EXPECT_LT(TexturePixel(*t, 0, y).a, 0.05f);
        EXPECT_LT(TexturePixel(*t, t->width - 1, y).a, 0.05f);
    }
    // Shrinking must not make the text vanish: about 1.5 percent of the 32768 pixels still have to
    // be inked.
    EXPECT_GT(Inked(*t), 500);
}

TEST_F(TextPictureTest, NothingToDrawGivesNoPicture) {
    skytest::ExpectError expected0(
        "text: no font of the default chain loads from /nonexistent-font-dir; texts will be empty");
    skytest::ExpectError expected1("text: no font loaded; texts are laid out empty");
    EXPECT_EQ(MakeTextPicture(Fonts(), ""), nullptr);
    EXPECT_TRUE(eng::Log::Contains("empty text"));
    // Cleared so that the message looked for next comes from the text of spaces, which is not
    // empty but leaves no ink.
    eng::Log::ClearRecent();
    EXPECT_EQ(MakeTextPicture(Fonts(), "   "), nullptr);
    EXPECT_TRUE(eng::Log::Contains("no picture made"));
    // With no fonts at all: logged, no picture, no crash.
    eng::FontLibrary none("/nonexistent-font-dir");
    EXPECT_EQ(MakeTextPicture(none, "Hop"), nullptr);
}

}  // namespace
