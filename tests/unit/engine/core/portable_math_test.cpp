// The portable maths against the host's long-double libm, and the draws against the standard
// distributions they stand in for.
#include "engine/core/portable_math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/core/random.h"

namespace {

using eng::pm::AngleAxis;

// Distance in float ulps from the true value (long double is much finer than float).
double Ulps(float got, long double truth) {
    // The spacing is taken at the float nearest the truth, on absolute values so that both signs
    // measure alike. At 1.0 the gap is 2^-23, so a result of 1 + 2^-23 scores exactly 1.
    const float near = static_cast<float>(truth);
    const double ulp =
        std::nextafter(std::fabs(near), std::numeric_limits<float>::infinity()) - std::fabs(near);
    // The difference is taken in long double, which keeps the part of the truth that a float
    // cannot hold. A correctly rounded result therefore scores at most 0.5, not always 0.
    return static_cast<double>(std::fabs(static_cast<long double>(got) - truth)) /
           (ulp > 0 ? ulp : std::numeric_limits<float>::denorm_min());
}

TEST(PortableMath, FloatFormsStayWithinOneUlp) {
    struct Case {
        const char* name;
        float from, to;
        // Captureless lambdas convert to these plain pointers, and the parameter type of each
        // picks the overload, long double for the std functions.
        float (*mine)(float);
        long double (*truth)(long double);
    };
    const Case cases[] = {
        {"sin", -400.0f, 400.0f, [](float x) { return eng::pm::Sin(x); },
         [](long double x) { return std::sin(x); }},
        {"cos", -400.0f, 400.0f, [](float x) { return eng::pm::Cos(x); },
         [](long double x) { return std::cos(x); }},
        {"asin", -1.0f, 1.0f, [](float x) { return eng::pm::Asin(x); },
         [](long double x) { return std::asin(x); }},
        {"exp2", -140.0f, 127.0f, [](float x) { return eng::pm::Exp2(x); },
         [](long double x) { return std::exp2(x); }},
        {"log2", 1e-30f, 1e30f, [](float x) { return eng::pm::Log2(x); },
         [](long double x) { return std::log2(x); }},
        {"log", 1e-30f, 1e30f, [](float x) { return eng::pm::Log(x); },
         [](long double x) { return std::log(x); }},
    };
    // The fixed seed gives the same arguments on every run with the same library, so a failure can
    // be repeated.
    std::mt19937 pick(11);
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> at(0.0f, 1.0f);
        double worst = 0.0;
        float worstAt = 0.0f;
        for (int i = 0; i < 20000; ++i) {
            const float u = at(pick);
            // Logs sweep the exponents, the rest the range.
            const float x =
                c.from > 0 ? c.from * std::pow(c.to / c.from, u) : c.from + (c.to - c.from) * u;
            const double e = Ulps(c.mine(x), c.truth(x));
            if (e > worst) worst = e, worstAt = x;
        }
        EXPECT_LE(worst, 1.0) << c.name << " at " << worstAt;
    }
    // Atan2 takes two arguments and does not fit the table, so it has its own sweep over all four
    // quadrants.
    std::uniform_real_distribution<float> side(-50.0f, 50.0f);
    double worst = 0.0;
    for (int i = 0; i < 20000; ++i) {
        const float y = side(pick), x = side(pick);
        worst = std::max(
            worst, Ulps(eng::pm::Atan2(y, x),
                        std::atan2(static_cast<long double>(y), static_cast<long double>(x))));
    }
    EXPECT_LE(worst, 1.0) << "atan2";
}

TEST(PortableMath, EdgesAreThoseOfTheStandardFunctions) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(eng::pm::Sin(inf)));
    EXPECT_TRUE(std::isnan(eng::pm::Cos(-inf)));
    EXPECT_TRUE(std::isnan(eng::pm::Sin(nan)));
    // Just past the domain the answer must be NaN, not a value clamped to that of 1.
    EXPECT_TRUE(std::isnan(eng::pm::Asin(1.0001f)));
    EXPECT_TRUE(std::isnan(eng::pm::Log(-1.0f)));
    EXPECT_TRUE(std::isnan(eng::pm::Pow(-2.0f, 0.5f)));
    EXPECT_EQ(eng::pm::Log2(0.0f), -inf);
    // A float ends just below 2^128, so 2^200 overflows to infinity. The next line passes a
    // double, whose smallest positive value is 2^-1074, so 2^-2000 becomes 0.
    EXPECT_EQ(eng::pm::Exp2(200.0f), inf);
    EXPECT_EQ(eng::pm::Exp2(-2000.0), 0.0);
    EXPECT_EQ(eng::pm::Sin(0.0f), 0.0f);
    // -0.0 == 0.0 holds, so an equality check would miss a lost sign; the sign bit has to be read.
    EXPECT_TRUE(std::signbit(eng::pm::Sin(-0.0f)));
    // Whole powers of two stay exact, as the eased curves and the scaler rely on.
    for (int k = -20; k <= 20; ++k) {
        EXPECT_EQ(eng::pm::Exp2(static_cast<float>(k)), std::ldexp(1.0f, k)) << k;
        EXPECT_EQ(eng::pm::Log2(std::ldexp(1.0f, k)), static_cast<float>(k)) << k;
    }
    EXPECT_EQ(eng::pm::Pow(2.0f, 10.0f), 1024.0f);
    EXPECT_EQ(eng::pm::Pow(0.0f, 3.0f), 0.0f);
    EXPECT_EQ(eng::pm::Pow(7.0f, 0.0f), 1.0f);
    // atan2 on the axes and at the signed zeros.
    const double pi = 3.141592653589793;
    EXPECT_EQ(eng::pm::Atan2(0.0, -1.0), pi);
    // The sign of a zero y picks the side of the cut along the negative x axis: +0 gives pi, -0
    // gives -pi.
    EXPECT_EQ(eng::pm::Atan2(-0.0, -0.0), -pi);
    EXPECT_EQ(eng::pm::Atan2(0.0, 0.0), 0.0);
    EXPECT_EQ(eng::pm::Atan2(1.0, 0.0), pi / 2);
    // Two infinities count as the diagonal between the axes, hence a quarter of pi. A finite y
    // over an infinite x gives a zero that keeps the sign of y.
    EXPECT_EQ(eng::pm::Atan2(-static_cast<double>(inf), static_cast<double>(inf)), -pi / 4);
    EXPECT_TRUE(std::signbit(eng::pm::Atan2(-3.0, static_cast<double>(inf))));
}

TEST(PortableMath, AngleAxisIsGlmsRotation) {
    const glm::vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, glm::normalize(glm::vec3(1, -2, 3))};
    for (const glm::vec3& axis : axes)
        for (float a = -7.0f; a <= 7.0f; a += 0.37f) {
            // The angles run past a full turn (about 6.28) both ways. Components are compared one
            // by one, so the overall sign must agree too, although q and -q are the same rotation.
            const glm::quat mine = AngleAxis(a, axis), theirs = glm::angleAxis(a, axis);
            for (int i = 0; i < 4; ++i) EXPECT_NEAR(mine[i], theirs[i], 2e-7f) << a;
        }
}

TEST(PortableDraws, MatchTheDistributionsTheyReplace) {
    // The same numbers as libstdc++'s distributions, so a build on it keeps its old runs.
    std::mt19937 a(99), b(99);
    // A size of 2^24 + 1 is the first whole number a float cannot hold, which a draw scaled
    // through float would get wrong. At 2^31 + 1 a fair draw must reject nearly half of the raw
    // 32-bit values, so the retry path runs often.
    for (std::uint32_t n : {1u, 2u, 10u, 1000u, (1u << 24) + 1u, 0x80000001u}) {
        // This distribution includes its upper bound, so n - 1 matches a draw below n.
        std::uniform_int_distribution<std::uint32_t> theirs(0, n - 1);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(eng::UniformBelow(a, n), theirs(b)) << n;
    }
    for (int i = 0; i < 2000; ++i) {
        std::uniform_real_distribution<float> theirs(0.0f, 1.0f);
        // Both engines carry on from the loop before, so equal values also need equal numbers of
        // raw draws. One extra draw would put everything after it out of step, and ASSERT stops at
        // the first difference.
        ASSERT_EQ(eng::UnitFloat(a), theirs(b));
    }
    for (int i = 0; i < 2000; ++i) {
        // The polar method yields values in pairs and the distribution object keeps the second. A
        // new object on each pass drops it, which matches a Normal that carries nothing over
        // between calls.
        std::normal_distribution<float> theirs(0.0f, 0.42f);
        // The polar method's log differs from libm's in the last bit now and then.
        ASSERT_NEAR(eng::Normal(a, 0.0f, 0.42f), theirs(b), 1e-6f);
    }
}

}  // namespace
