// The economy's days, as the page reads them.
#include <gtest/gtest.h>

#include "game/sim/balance_economy.h"

namespace {

// Fills the counts with fixed values, so days differ only in bot, seed, day and purchases.
EconomyDay Day(const char* bot, int seed, int day, std::vector<int> bought) {
    return {.bot = bot,
            .seed = seed,
            .day = day,
            .diamonds = 7,
            .owned = 1,
            .level = 3,
            .runs = 3,
            .passed = 2,
            .bought = std::move(bought)};
}

TEST(Economy, TheDayAnItemIsBoughtIsTheMedianOverSeeds) {
    std::vector<EconomyDay> days;
    // Item 114 is bought on day 2, 3 and 9 by the three seeds; 116 by one seed only.
    for (int d = 1; d <= 10; ++d) {
        // The empty branch spells out vector<int> because an empty list gives the compiler no
        // element type to deduce.
        days.push_back(Day("skill=0.5", 1, d, d == 2 ? std::vector{114, 116} : std::vector<int>{}));
        days.push_back(Day("skill=0.5", 2, d, d == 3 ? std::vector{114} : std::vector<int>{}));
        days.push_back(Day("skill=0.5", 3, d, d == 9 ? std::vector{114} : std::vector<int>{}));
    }
    // The middle of 2, 3 and 9 is 3. Item 116 has a day for one seed of three, too few for a
    // median, so there is no answer.
    EXPECT_EQ(BoughtDay(days, "skill=0.5", 114), 3);
    EXPECT_EQ(BoughtDay(days, "skill=0.5", 116), std::nullopt) << "one seed of three";
    EXPECT_EQ(BoughtDay(days, "perfect", 114), std::nullopt) << "not played";
    // Three rows are added per day, one for each seed, so index 3 is seed 1 on day 2, the day with
    // two items. They share one CSV field, parted by a space.
    const std::string csv = EconomyCsv({days[3]});
    EXPECT_NE(csv.find("skill=0.5,1,2,7,1,3,3,2,114 116\n"), std::string::npos) << csv;
    const std::string html = EconomyHtml(days, {{114, "role", 200}});
    EXPECT_NE(html.find(">day</text>"), std::string::npos);
    EXPECT_NE(html.find("<td>114</td><td>role</td><td>200</td><td>day 3</td>"), std::string::npos)
        << html;
    EXPECT_EQ(html.find("<script"), std::string::npos);
}

}  // namespace
