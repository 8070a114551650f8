/*
 * Paints pattern textures from JSON and probes single pixels by their (u, v) place. Paint makes
 * the texture, At turns a place into a pixel, and the tests cover each kind of pattern, blended
 * edges, the seam, the face layout, sharing and bad input. Sharing is judged by pointer, colours
 * by channel.
 */
#include "engine/mesh/pattern.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/log.h"
#include "tests/unit/engine/mesh/png_out.h"

namespace eng {
namespace {

constexpr int N = Pattern::kTextureSize;

// The pixel at (u, v), v = 1 being the top row.
std::array<int, 4> At(const Texture& t, float u, float v) {
    // u = 1 would land one past the last column and v = 0 one past the last row, so both are
    // clamped.
    int x = std::clamp(static_cast<int>(u * t.width), 0, t.width - 1);
    int y = std::clamp(static_cast<int>((1.0f - v) * t.height), 0, t.height - 1);
    return Px(t, x, y);
}

// Asks for the pixels before handing the texture on, because the tests read rgba directly. A null
// texture is passed through for the caller to check.
std::shared_ptr<Texture> Paint(const char* json) {
    auto texture = PatternTexture(Json::parse(json), "test");
    if (texture) texture->Pixels();
    return texture;
}

using Rgba = std::array<int, 4>;
constexpr Rgba kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

TEST(Pattern, KindsPutTheirColoursWhereTheySay) {
    struct Probe {
        float u, v;
        Rgba expected;
    };
    struct Case {
        const char* json;
        std::vector<Probe> probes;
    };
    // Probes avoid the edges, where colours blend. With four bands a period is 0.25 of v: 0.125 is
    // halfway through the first, so blue, while 0.76 is only 0.04 into the last, so red. With
    // count 2 and size 0.25 along u, a period is 0.5 and the blue part fills 0.375 to 0.625 of it;
    // u = 0.35 is at 0.7 and so red. The gradients stop at 0.999 because 1 belongs to the clamped
    // edge.
    const std::vector<Case> cases = {
        {R"({"kind": "solid", "color": "#FF0000"})", {{0.1f, 0.1f, kRed}, {0.9f, 0.7f, kRed}}},
        // Four bands up v, color2 in the middle half of each period.
        {R"({"kind": "stripes", "color": "#FF0000", "color2": "#0000FF", "count": 4})",
         {{0.3f, 0.125f, kBlue}, {0.3f, 0.01f, kRed}, {0.7f, 0.625f, kBlue}, {0.7f, 0.76f, kRed}}},
        {R"({"kind": "stripes", "axis": "u", "color": "#FF0000", "color2": "#0000FF", "count": 2, "size": 0.25})",
         {{0.25f, 0.5f, kBlue}, {0.75f, 0.9f, kBlue}, {0.5f, 0.5f, kRed}, {0.35f, 0.5f, kRed}}},
        // 4 dots round, 2 rows; odd rows shift half a cell.
        {R"({"kind": "dots", "color": "#FF0000", "color2": "#0000FF", "count": 4})",
         {{0.125f, 0.25f, kBlue},
          {0.0f, 0.25f, kRed},
          {0.0f, 0.75f, kBlue},
          {0.125f, 0.75f, kRed}}},
        {R"({"kind": "checker", "color": "#FF0000", "color2": "#0000FF", "count": 2, "rows": 2})",
         {{0.25f, 0.25f, kRed},
          {0.75f, 0.25f, kBlue},
          {0.25f, 0.75f, kBlue},
          {0.75f, 0.75f, kRed}}},
        {R"({"kind": "gradient", "color": "#FF0000", "color2": "#0000FF"})",
         {{0.5f, 0.0f, kRed}, {0.5f, 0.999f, kBlue}}},
        {R"({"kind": "gradient", "axis": "u", "color": "#FF0000", "color2": "#0000FF"})",
         {{0.0f, 0.5f, kRed}, {0.999f, 0.5f, kBlue}}},
    };
    for (const Case& c : cases) {
        auto t = Paint(c.json);
        ASSERT_TRUE(t) << c.json;
        ASSERT_EQ(t->width, N);
        ASSERT_EQ(t->rgba.size(), static_cast<std::size_t>(N * N * 4));
        for (const Probe& p : c.probes) {
            Rgba got = At(*t, p.u, p.v);
            // The tolerance of 3 covers the gradient, whose outermost pixels are not quite the
            // pure end colours.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], p.expected[k], 3)
                    << c.json << " at u=" << p.u << " v=" << p.v << " channel " << k;
        }
    }
}

TEST(Pattern, EdgesAreAntiAliasedAndWrapSeamlessly) {
    auto t = Paint(
        R"({"kind": "stripes", "axis": "u", "color": "#FFFFFF", "color2": "#000000", "count": 5, "size": 0.3})");
    // Five black stripes have ten edges. At least 10 blended pixels means one for each, and at
    // most 25 keeps the average at two and a half.
    int between = 0;
    for (int x = 0; x < N; ++x) {
        int r = Px(*t, x, 100)[0];
        between += r > 0 && r < 255;
    }
    EXPECT_GE(between, 10) << "every edge has a blended pixel";
    EXPECT_LE(between, 25) << "but only one or two";
    // Round the seam u = 1 -> 0 the stripes run on: the two edge columns match.
    EXPECT_EQ(Px(*t, 0, 10), Px(*t, N - 1, 10));
}

TEST(Pattern, FaceLooksAtTheFrontWithEyesHighlightsAndSmile) {
    auto t = Paint(R"({"kind": "face", "color": "#FFD23F"})");
    WritePng(*t, std::filesystem::path(SKYHOP_BINARY_DIR) / "mesh_icons" / "pattern_face.png");
    const Rgba skin{255, 210, 63, 255};
    EXPECT_EQ(At(*t, 0.1f, 0.5f), skin) << "the back of the ball is plain";
    EXPECT_EQ(At(*t, 0.5f, 0.9f), skin);
    // Eyes either side of u = 0.5, a little above v = 0.55; shapes are round with aspect 2.
    for (float side : {-1.0f, 1.0f}) {
        // The aspect of 2 makes u cover twice the distance of v, so sideways offsets are halved:
        // 0.115 becomes 0.0575, and the eyes are at u = 0.4425 and 0.5575.
        const float u = 0.5f + side * 0.115f / 2.0f;
        EXPECT_LT(At(*t, u, 0.59f)[0], 80) << "eye " << side;
        // The offset is not multiplied by side, so both highlights sit on the same side of their
        // eyes, as from a single light.
        EXPECT_GT(At(*t, u + 0.008f, 0.614f)[2], 230) << "highlight " << side;
    }
    // This works out at v = 0.46, below the eyes at 0.59 and the gap at 0.55.
    EXPECT_LT(At(*t, 0.5f, 0.55f - 0.02f - 0.07f)[0], 90) << "smile under the eyes";
    EXPECT_EQ(At(*t, 0.5f, 0.55f), skin) << "nose gap";
    // Blush tints the cheeks pink.
    Rgba cheek = At(*t, 0.5f + 0.205f / 2, 0.505f);
    // Skin has a blue value of 63. Pink raises it, so more than 93 shows that the blush was mixed
    // in.
    EXPECT_GT(cheek[2], 63 + 30);
}

TEST(Pattern, EqualDescriptionsShareOneTexture) {
    // Key order and 6 against 6.0 do not make a different pattern; another count does.
    auto a = Paint(R"({"kind": "dots", "count": 6, "color": "#112233"})");
    auto b = Paint(R"({"color": "#112233", "count": 6.0, "kind": "dots"})");
    auto c = Paint(R"({"kind": "dots", "count": 7, "color": "#112233"})");
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(Pattern, BadValuesAreLoggedAndKeepDefaults) {
    struct Case {
        const char* json;
        const char* says;
    };
    // Only the named value is wrong in each case. The ones without a kind also show that Solid is
    // the default.
    for (const Case& c :
         {Case{R"({"kind": "plaid", "color": "#FF0000"})", "\"kind\""},
          Case{R"({"kind": 3, "color": "#FF0000"})", "\"kind\""},
          Case{R"({"color": "red"})", "\"color\""}, Case{R"({"count": 1000})", "\"count\""},
          Case{R"({"axis": "w"})", "\"axis\""}, Case{R"({"size": 2})", "\"size\""},
          Case{R"({"aspect": 0})", "\"aspect\""}}) {
        Log::ClearRecent();
        Pattern p = Pattern::FromJson(Json::parse(c.json), "Mesh/Skin");
        EXPECT_TRUE(Log::Contains("Mesh/Skin: pattern", LogLevel::Warning)) << c.json;
        EXPECT_TRUE(Log::Contains(c.says, LogLevel::Warning)) << c.json;
        EXPECT_EQ(p.kind, Pattern::Kind::Solid) << c.json;
        // The defaults are written out here: six repeats, running along v, with an aspect of 2.
        EXPECT_EQ(p.count, 6);
        EXPECT_FALSE(p.alongU);
        EXPECT_EQ(p.aspect, 2.0f);
    }
    Log::ClearRecent();
    // One bad field still gives a pattern, but a description that is not an object gives no
    // texture at all.
    EXPECT_FALSE(PatternTexture(Json::parse("[1, 2]"), "Mesh/Skin"));
    EXPECT_TRUE(Log::Contains("a pattern must be an object", LogLevel::Warning));
}

}  // namespace
}  // namespace eng
