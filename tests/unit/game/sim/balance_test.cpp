// The balance lab's tables, page and comparison, from hand-made runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/balance_command.h"

namespace {

BalanceRun Row(int level, const char* bot, int seed, const char* result, int bounces,
               int diamonds) {
    BalanceRun r;
    r.level = level;
    r.bot = bot;
    r.seed = seed;
    r.result = result;
    r.bounces = bounces;
    r.diamonds = diamonds;
    r.endZ = 3.5 * bounces;
    r.seconds = 12.25;
    r.hash = "00ff00ff00ff00ff";
    return r;
}

TEST(BalanceRuns, ARowReadsBackAsWritten) {
    // The rows refused in the next test show that a line keeps passed or ended apart from the end
    // cause. Each of these words must come back from those two fields as one result.
    for (const char* result : {"passed", "fell", "thorns", "timeout"}) {
        const BalanceRun r = Row(7, "sloppy", 3, result, 41, 12);
        std::string error;
        const auto back = ParseBalanceRun(BalanceRunCsv(r), &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->result, result);
        EXPECT_EQ(back->level, 7);
        EXPECT_EQ(back->bot, "sloppy");
        EXPECT_EQ(back->bounces, 41);
        EXPECT_EQ(back->diamonds, 12);
        // 41 bounces at 3.5 make 143.5, which loses nothing when written as a short decimal.
        EXPECT_DOUBLE_EQ(back->endZ, 143.5);
        EXPECT_EQ(back->hash, r.hash);
    }
}

TEST(BalanceRuns, ABrokenRowIsRefusedWithTheReason) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Each line is a good row with one thing wrong, so the reason can only come from that field.
    // The second lacks the final hash and has 13 fields, and the last two put a word where a whole
    // number and a decimal belong.
    const Case cases[] = {
        {"", "14 fields"},
        {"1,perfect,1,1,passed,none,9,10,50,0,0,31.50,23.20", "14 fields"},
        {"1,wild,1,1,passed,none,9,10,50,0,0,31.50,23.20,ab", "unknown bot"},
        {"1,perfect,1,1,won,none,9,10,50,0,0,31.50,23.20,ab", "passed or ended"},
        {"1,perfect,1,1,ended,drowned,9,10,50,0,0,31.50,23.20,ab", "end cause"},
        {"x,perfect,1,1,passed,none,9,10,50,0,0,31.50,23.20,ab", "not a number"},
        {"1,perfect,1,1,passed,none,9,10,50,0,0,far,23.20,ab", "not a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBalanceRun(c.line, &error)) << c.line;
        // Looks for a part of the message, so the words around it may change as long as the reason
        // stays.
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(BalanceLevels, PassRateMedianAndCausesPerLevelAndBot) {
    // Six runs fall into three groups by level and bot. They are given with level 2 first, so
    // finding level 1 at the front proves that the summary sorts.
    const std::vector<BalanceRun> runs = {
        Row(2, "perfect", 1, "passed", 19, 50), Row(2, "perfect", 2, "thorns", 10, 4),
        Row(2, "perfect", 3, "passed", 19, 60), Row(2, "perfect", 4, "fell", 3, 0),
        Row(2, "idle", 1, "fell", 5, 1),        Row(1, "idle", 1, "timeout", 9, 30),
    };
    const auto levels = SummariseBalance(runs);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].timeouts, 1);
    // Two bots share level 2, and the test accepts them in either order.
    const BalanceLevel& p = levels[2].bot == "perfect" ? levels[2] : levels[1];
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.runs, 4);
    // Two of the four runs passed; both the fall and the thorns count as not passing.
    EXPECT_DOUBLE_EQ(p.passRate, 0.5);
    // Sorted, the bounces are 3, 10, 19 and 19. With an even count the median is the mean of the
    // middle two, (10 + 19) / 2.
    EXPECT_DOUBLE_EQ(p.medianBounces, 14.5);  // between 10 and 19
    EXPECT_EQ(p.fell, 1);
    EXPECT_EQ(p.thorns, 1);
    // The mean takes in failed runs too: (50 + 4 + 60 + 0) / 4.
    EXPECT_DOUBLE_EQ(p.meanDiamonds, 28.5);
    const std::string csv = BalanceLevelsCsv(levels);
    // The row holds the level, bot, runs, pass rate, median, then falls, thorns and timeouts, and
    // last the mean diamonds. The decimals are fixed per column: three, one and two.
    EXPECT_NE(csv.find("2,perfect,4,0.500,14.5,1,1,0,28.50"), std::string::npos) << csv;
}

TEST(BalanceAfford, AFreshPlayerClimbsThePassedLevelsAndSaves) {
    std::vector<BalanceRun> runs;
    // Levels 1 to 3 pay 20, 40 and 60 diamonds, so the savings stand at 20, 60 and 120 after each
    // run.
    for (int level = 1; level <= 3; ++level)
        runs.push_back(Row(level, "perfect", 1, "passed", 9, 20 * level));
    runs.push_back(Row(1, "idle", 1, "fell", 2, 0));
    const auto levels = SummariseBalance(runs);
    EXPECT_EQ(RunsToAfford(levels, "perfect", 20), 1);
    EXPECT_EQ(RunsToAfford(levels, "perfect", 60), 2);   // 20 + 40
    EXPECT_EQ(RunsToAfford(levels, "perfect", 120), 3);  // + 60
    // One diamond more than the three levels pay together has no answer, and the result is empty
    // instead of a guess.
    EXPECT_EQ(RunsToAfford(levels, "perfect", 121), std::nullopt) << "the sweep's levels ran out";
    EXPECT_EQ(RunsToAfford(levels, "idle", 10), std::nullopt) << "earns nothing, passes nothing";
    EXPECT_EQ(RunsToAfford(levels, "sloppy", 10), std::nullopt) << "not in the sweep";
}

TEST(BalanceReport, APageOfInlinePlotsWithoutScripts) {
    const auto levels =
        SummariseBalance({Row(1, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 1, "fell", 3, 2),
                          Row(1, "idle", 1, "fell", 2, 0)});
    // The listed item has to appear as a table row with its id, kind and price, and 12.5 is the
    // wall time printed on the page.
    const std::string html = BalanceReportHtml(levels, {{114, "role", 200}}, 12.5);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<polyline"), std::string::npos);
    EXPECT_NE(html.find("12.5 s wall"), std::string::npos);
    EXPECT_NE(html.find("<td>114</td><td>role</td><td>200</td>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg'"), html.find("http"))
        << "the only address is the SVG namespace";
}

TEST(BalanceDiffs, NamesHarderAndEasierLevelsLargestFirst) {
    // Level 1 goes from two passes in two runs to none, level 2 from one in two to both, and level
    // 3 stays the same and must not be listed.
    const auto before = SummariseBalance(
        {Row(1, "perfect", 1, "passed", 9, 50), Row(1, "perfect", 2, "passed", 9, 50),
         Row(2, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 2, "fell", 9, 5),
         Row(3, "perfect", 1, "passed", 9, 50)});
    const auto after = SummariseBalance(
        {Row(1, "perfect", 1, "fell", 9, 50), Row(1, "perfect", 2, "fell", 9, 50),
         Row(2, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 2, "passed", 9, 5),
         Row(3, "perfect", 1, "passed", 9, 50)});
    // The order goes by the size of the change, whatever its direction, so 100 points come before
    // 50.
    EXPECT_EQ(BalanceDiff(before, after),
              "level 1 perfect: harder by 100 points (pass 100% -> 0%)\n"
              "level 2 perfect: easier by 50 points (pass 50% -> 100%)\n");
    // An unchanged set still gives a line of text, so a reader can tell it from a comparison that
    // did not run.
    EXPECT_EQ(BalanceDiff(before, before), "no level changed\n");
}

}  // namespace
