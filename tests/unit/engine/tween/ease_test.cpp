/*
 * Evaluates every easing curve at its ends, its midpoint and outside its range, comparing each
 * with a table of known halfway values. A single table drives one loop, so a new curve needs only
 * a new row.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>

namespace eng {
namespace {

struct EaseCase {
    Ease ease;
    float half;  // value at t = 0.5
};

TEST(EaseTest, EveryCurveRunsFromZeroToOneThroughItsMidpoint) {
    const EaseCase cases[] = {
        {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
        {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
        {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
        {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
        {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
        {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
        {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
        {Ease::InOutCirc, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
        {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
        {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
        {Ease::InOutBounce, 0.5f},
    };
    // The enum starts at zero and InOutBounce is its last value, so adding 1 gives the number of
    // curves. A row left out stops the build.
    static_assert(std::size(cases) == static_cast<int>(Ease::InOutBounce) + 1,
                  "a curve is missing");
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        // Halfway values tell the curves apart: InQuad gives 0.5 * 0.5 = 0.25 and OutQuad 1 - 0.25
        // = 0.75.
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // The formula itself meets the ends (the exact ends are short-cut).
        EXPECT_NEAR(Evaluate(c.ease, 1e-6f), 0.0f, 0.01f);
        // The tolerance allows for steep ends: InCirc is still about 0.0014 short of 1 here.
        EXPECT_NEAR(Evaluate(c.ease, 1 - 1e-6f), 1.0f, 0.01f);
        // Out of range and NaN clamp instead of overshooting or poisoning the value.
        EXPECT_FLOAT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 2.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, std::numeric_limits<float>::quiet_NaN()), 0.0f);
    }
}

}  // namespace
}  // namespace eng
