/*
 * Checks colour parsing and blending, how fog thins visibility with distance, and how both are
 * loaded from JSON into the render settings. Bad input is expected to log a warning and leave a
 * usable value: a fallback given by the caller, or the setting already in place.
 * RenderSettings::current() is shared state, so its test resets it at both ends.
 */
#include <gtest/gtest.h>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/render/color.h"
#include "engine/render/fog.h"
#include "engine/render/render_settings.h"

namespace eng {
namespace {

TEST(ColorTest, ParsesHexForms) {
    struct Case {
        const char* text;
        std::optional<Color> want;
    } cases[] = {
        {"#FF8000", Color{1, 128 / 255.0f, 0, 1}},
        {"#ff800040", Color{1, 128 / 255.0f, 0, 64 / 255.0f}},
        {"00000000", Color{0, 0, 0, 0}},
        {"#FFF", std::nullopt},
        {"#FF80", std::nullopt},
        {"#GG0000", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"#FF8000AA00", std::nullopt},
    };
    // Six digits give an opaque colour and eight add alpha, with the # optional and either case
    // accepted. A pair of digits becomes value / 255, so 80 is 128 / 255. Other lengths, such as
    // the short #FFF, are refused.
    for (const Case& c : cases) {
        auto got = Color::FromHex(c.text);
        // A fatal check, so that *c.want is not read from an empty optional when the two disagree.
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
        if (got) {
            EXPECT_EQ(*got, *c.want) << c.text;
        }
    }
    EXPECT_EQ(Color::FromHex("#1A2B3C4D")->ToHex(), "#1A2B3C4D");
}

TEST(ColorTest, BadTextLogsAndFallsBack) {
    Log::ClearRecent();
    EXPECT_EQ(Color::Parse("red", Color::Black(), "fog color"), Color::Black());
    EXPECT_TRUE(Log::Contains("fog color: 'red'", LogLevel::Warning));
}

TEST(ColorTest, LerpClampsItsFraction) {
    const Color a{0, 0, 0, 0}, b{1, 0.5f, 0.2f, 1};
    // Fractions outside 0 to 1 are held at the nearer end, so 2 gives b itself and not a colour
    // beyond it.
    EXPECT_EQ(Color::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Color::Lerp(a, b, -1.0f), a);
    EXPECT_FLOAT_EQ(Color::Lerp(a, b, 0.5f).g, 0.25f);
}

TEST(FogTest, VisibilityOverDistance) {
    Fog fog;
    fog.start = 10;
    fog.end = 30;
    // Distance 100 lies far past the end, but disabled fog hides nothing.
    EXPECT_EQ(fog.Visibility(100), 1.0f);  // off
    fog.enabled = true;
    struct Case {
        float d, want;
    } linear[] = {{0, 1}, {10, 1}, {20, 0.5f}, {30, 0}, {400, 0}};
    // Linear fog falls from 1 at the start to 0 at the end: at 20 it is (30 - 20) / (30 - 10) =
    // 0.5.
    for (auto c : linear) EXPECT_FLOAT_EQ(fog.Visibility(c.d), c.want) << c.d;
    // Equal start and end would divide by zero in the linear formula; the expected result is a
    // hard step, with the boundary itself fully fogged.
    fog.start = fog.end = 30;
    EXPECT_EQ(fog.Visibility(29), 1.0f);
    EXPECT_EQ(fog.Visibility(30), 0.0f);
    fog.mode = FogMode::Exponential;
    fog.density = 0.1f;
    // Density times distance is 0.1 * 10 = 1. The squared mode below has 0.1 * 20 = 2, squared to
    // 4.
    EXPECT_NEAR(fog.Visibility(10), std::exp(-1.0f), 1e-6f);
    fog.mode = FogMode::ExponentialSquared;
    EXPECT_NEAR(fog.Visibility(20), std::exp(-4.0f), 1e-6f);
}

TEST(RenderSettingsTest, LoadsFogAndKeepsValuesOnBadInput) {
    Log::ClearRecent();
    RenderSettings& rs = RenderSettings::current();
    rs.Reset();
    rs.Load(*ParseJson(R"({"fog": {"enabled": true, "color": "#336699", "start": 12,
                                   "end": 80, "mode": "Linear"}, "ambientLight": "#808080"})",
                       "test"),
            "Scene/Game");
    EXPECT_TRUE(rs.fog.enabled);
    EXPECT_EQ(rs.fog.color, *Color::FromHex("#336699"));
    EXPECT_EQ(rs.fog.start, 12.0f);
    EXPECT_EQ(rs.fog.end, 80.0f);
    EXPECT_EQ(rs.ambientLight, *Color::FromHex("#808080"));

    // Fields are judged one by one: the bad colour and mode keep their earlier values, while the
    // valid "end" beside them still takes effect.
    rs.Load(*ParseJson(R"({"fog": {"color": "blue", "mode": "Spooky", "end": 90}})", "test"),
            "Scene/Game");
    EXPECT_EQ(rs.fog.color, *Color::FromHex("#336699"));
    EXPECT_EQ(rs.fog.mode, FogMode::Linear);
    EXPECT_EQ(rs.fog.end, 90.0f);
    EXPECT_TRUE(Log::Contains("unknown mode 'Spooky'", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("'blue'", LogLevel::Warning));

    // An array in place of an object is refused as a whole, so "end" stays at 90.
    rs.Load(Json::array(), "Scene/Game");
    EXPECT_TRUE(Log::Contains("not an object", LogLevel::Warning));
    EXPECT_EQ(rs.fog.end, 90.0f);
    rs.Reset();
    EXPECT_FALSE(rs.fog.enabled);
}

}  // namespace
}  // namespace eng
