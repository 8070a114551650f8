/*
 * Maps linear progress to eased progress with one closed formula per curve. Evaluate settles the
 * ends itself, then picks the formula; the power and bounce curves share small helpers, and the In
 * and InOut bounces are mirrored from OutBounce. No state is kept, so equal inputs take the same
 * path each time.
 */
#include "engine/tween/ease.h"

#include <algorithm>
#include <cmath>

#include "engine/core/portable_math.h"

namespace eng {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// The InOut form halves the curve's height; the larger constant brings the overshoot back to about
// 0.1, the same as InBack and OutBack.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas that meet at 1. Since n = d * d, the first reaches 1 at t = 1 / d; the later ones
// dip to 0.75, 0.9375 and 0.984375 at their centres. For t = 0.5 the second gives 0.765625.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Needs p >= 1; p = 0 would still return t.
float Pow(float t, int p) {
    float r = t;
    for (int i = 1; i < p; ++i) r *= t;
    return r;
}
float InPow(float t, int p) { return Pow(t, p); }
float OutPow(float t, int p) { return 1 - Pow(1 - t, p); }
// Two half-size curves meeting at 0.5: with p = 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, int p) { return t < 0.5f ? Pow(2 * t, p) / 2 : 1 - Pow(-2 * t + 2, p) / 2; }
}  // namespace

float Evaluate(Ease ease, float t) {
    // The ends must be exact, and some formulas miss them: InExpo at 0 would give 2^-10, about
    // 0.001. Past these checks t lies strictly between 0 and 1, which also keeps the square roots
    // below real.
    if (!(t > 0)) return 0;  // also catches NaN
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1 - pm::Cos(t * kPi / 2);
        case Ease::OutSine:
            return pm::Sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(pm::Cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return InPow(t, 2);
        case Ease::OutQuad:
            return OutPow(t, 2);
        case Ease::InOutQuad:
            return InOutPow(t, 2);
        case Ease::InCubic:
            return InPow(t, 3);
        case Ease::OutCubic:
            return OutPow(t, 3);
        case Ease::InOutCubic:
            return InOutPow(t, 3);
        case Ease::InQuart:
            return InPow(t, 4);
        case Ease::OutQuart:
            return OutPow(t, 4);
        case Ease::InOutQuart:
            return InOutPow(t, 4);
        case Ease::InQuint:
            return InPow(t, 5);
        case Ease::OutQuint:
            return OutPow(t, 5);
        case Ease::InOutQuint:
            return InOutPow(t, 5);
        case Ease::InExpo:
            return pm::Exp2(10 * t - 10);
        case Ease::OutExpo:
            return 1 - pm::Exp2(-10 * t);
        case Ease::InOutExpo:
            return t < 0.5f ? pm::Exp2(20 * t - 10) / 2 : (2 - pm::Exp2(-20 * t + 10)) / 2;
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            // Dips to about -0.1 near t = 0.42 before rising.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            const float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBackInOut;
            return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -pm::Exp2(10 * t - 10) * pm::Sin((t * 10 - 10.75f) * (2 * kPi / 3));
        case Ease::OutElastic:
            return pm::Exp2(-10 * t) * pm::Sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
        case Ease::InOutElastic: {
            // The phase makes the sine -1 at t = 0.5, so both halves give 0.5 there.
            const float s = pm::Sin((20 * t - 11.125f) * (2 * kPi / 4.5f));
            return t < 0.5f ? -(pm::Exp2(20 * t - 10) * s) / 2
                            : (pm::Exp2(-20 * t + 10) * s) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // Reached only by a value without a case, which then plays as linear.
    return t;
}

}  // namespace eng
