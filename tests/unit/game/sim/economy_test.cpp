// The economy's days, as the page reads them.
#include <gtest/gtest.h>

#include "game/sim/balance_economy.h"

namespace {

EconomyDay Day(const char* bot, int seed, int day, int diamonds) {
    return {.bot = bot,
            .seed = seed,
            .day = day,
            .diamonds = diamonds,
            .owned = 1,
            .level = 3,
            .runs = 3,
            .passed = 2};
}

TEST(Economy, FirstAffordableDayIsTheMedianOverSeeds) {
    std::vector<EconomyDay> days;
    // Seed 1 saves 100 a day, seed 2 50, seed 3 10.
    for (int d = 1; d <= 10; ++d) {
        days.push_back(Day("skill=0.5", 1, d, 100 * d));
        days.push_back(Day("skill=0.5", 2, d, 50 * d));
        days.push_back(Day("skill=0.5", 3, d, 10 * d));
    }
    EXPECT_EQ(FirstAffordableDay(days, "skill=0.5", 100), 2) << "days 1, 2 and 10";
    EXPECT_EQ(FirstAffordableDay(days, "skill=0.5", 500), 10) << "days 5, 10 and never";
    EXPECT_EQ(FirstAffordableDay(days, "skill=0.5", 600), std::nullopt) << "one seed of three";
    EXPECT_EQ(FirstAffordableDay(days, "perfect", 1), std::nullopt) << "not played";
    const std::string html = EconomyHtml(days, {{114, "role", 500}});
    EXPECT_NE(html.find(">day</text>"), std::string::npos);
    EXPECT_NE(html.find("<td>114</td><td>role</td><td>500</td><td>day 10</td>"), std::string::npos)
        << html;
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
