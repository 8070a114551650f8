// The tuner's target curve and its distance from a sweep.
#include "game/sim/tune_target.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// A bare number is a skill, so 0.5 becomes the bot name "skill=0.5"; names such as perfect pass
// through. The header, the # line and the carriage return before a newline must leave no trace in
// the points.
TEST(TuneTarget, ReadsLevelSkillAndRate) {
    std::string error;
    const auto target = ParseTuneTarget(
        "level,skill,pass_rate\n10,0.5,0.8\n# a comment\n20,skill=0.25,0.4\r\n30,perfect,1\n",
        &error);
    ASSERT_TRUE(target) << error;
    ASSERT_EQ(target->size(), 3u);
    EXPECT_EQ((*target)[0].level, 10);
    EXPECT_EQ((*target)[0].bot, "skill=0.5");
    EXPECT_DOUBLE_EQ((*target)[0].passRate, 0.8);
    EXPECT_EQ((*target)[1].bot, "skill=0.25");
    EXPECT_EQ((*target)[2].bot, "perfect");
}

TEST(TuneTarget, ABadRowIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* why;
    };
    const Case cases[] = {
        {"", "no target rows"},
        {"level,skill,pass_rate\n", "no target rows"},
        {"10,0.5\n", "line 1: a target row"},
        {"10,0.5,0.8,9\n", "line 1: a target row"},
        {"0,0.5,0.8\n", "line 1: the level"},
        {"10,1.5,0.8\n", "line 1: the skill"},
        {"10,wild,0.8\n", "line 1: the skill"},
        {"10,0.5,0.8\n10,0.5,80\n", "line 2: the pass rate"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseTuneTarget(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

// The gaps are 80 - 50 = 30 and 40 - 0 = 40 points, giving the root of (900 + 1600) / 2, about
// 35.4. A missing level counts in full, so leaving it out of a sweep cannot bring the distance
// down.
TEST(TuneTarget, DistanceIsTheRootMeanSquareInPoints) {
    const std::vector<TunePoint> target = {{10, "skill=0.5", 0.8}, {20, "skill=0.5", 0.4}};
    BalanceLevel ten;
    ten.level = 10;
    ten.bot = "skill=0.5";
    ten.passRate = 0.5;  // 30 points short
    EXPECT_NEAR(TuneDistance(target, {ten}), std::sqrt((900.0 + 1600.0) / 2.0), 1e-9)
        << "level 20 is not in the sweep: counted as 0%";
    // The copy keeps the bot name, which has to match the target's as well as the level.
    BalanceLevel twenty = ten;
    twenty.level = 20;
    twenty.passRate = 0.4;
    ten.passRate = 0.8;
    EXPECT_NEAR(TuneDistance(target, {ten, twenty}), 0.0, 1e-12);
}

}  // namespace
