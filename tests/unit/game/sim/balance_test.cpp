// The balance lab's tables, page and comparison, from hand-made runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sim/balance_command.h"

namespace {

// Makes one run from the few values a test cares about. The result is either "passed" or the cause
// of the end, and the run number keeps the struct's default, which the diff text and tape name
// below print as 1.
BalanceRun Row(int level, const char* bot, int seed, const char* result, int bounces,
               int diamonds) {
    BalanceRun r;
    r.level = level;
    r.bot = bot;
    r.seed = seed;
    r.result = result;
    r.bounces = bounces;
    r.diamonds = diamonds;
    // Multiples of 0.5 are exact in binary and in two decimals, so 41 bounces give 143.5 and
    // survive the trip through text.
    r.endZ = 3.5 * bounces;
    r.seconds = 12.25;
    r.gameSeed = BalanceGameSeed(seed, level);
    // Rows share one hash and trail until a test overwrites them. BalanceDiff goes by the hash to
    // tell whether a run took another path.
    r.hash = "00ff00ff00ff00ff";
    r.trail = "0a0b0c0d";
    return r;
}

// A row spells the result in two columns, passed or ended and then the cause; the parser must fold
// them back into the single result field for a pass and for each cause of an end.
TEST(BalanceRuns, ARowReadsBackAsWritten) {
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
        EXPECT_DOUBLE_EQ(back->endZ, 143.5);
        EXPECT_EQ(back->gameSeed, r.gameSeed);
        EXPECT_EQ(back->hash, r.hash);
        EXPECT_EQ(back->trail, r.trail);
    }
}

TEST(BalanceRuns, ABrokenRowIsRefusedWithTheReason) {
    struct Case {
        const char* line;
        const char* why;
    };
    // Past the two rows with too few fields, each line spoils one value of a 16-field row. The
    // comma after "ab" opens an empty 16th field, the trail. The second line has only 14, lacking
    // the game seed and the trail. "0a0" is a digit short and "0a0z" holds a character that is not
    // hexadecimal.
    const Case cases[] = {
        {"", "16 fields"},
        {"1,perfect,1,1,passed,none,9,10,50,0,0,31.50,23.20,ab", "16 fields"},
        {"1,wild,1,7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,", "unknown bot"},
        {"1,skill=0,1,7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,", "unknown bot"},
        {"1,perfect,1,7,1,won,none,9,10,50,0,0,31.50,23.20,ab,", "passed or ended"},
        {"1,perfect,1,7,1,ended,drowned,9,10,50,0,0,31.50,23.20,ab,", "end cause"},
        {"x,perfect,1,7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,", "not a number"},
        {"1,perfect,1,7,1,passed,none,9,10,50,0,0,far,23.20,ab,", "not a number"},
        {"1,perfect,1,-7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,", "game_seed"},
        {"1,perfect,1,7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,0a0", "trail"},
        {"1,perfect,1,7,1,passed,none,9,10,50,0,0,31.50,23.20,ab,0a0z", "trail"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseBalanceRun(c.line, &error)) << c.line;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.line << " -> " << error;
    }
}

TEST(BalanceLevels, PassRateMedianAndCausesPerLevelAndBot) {
    const std::vector<BalanceRun> runs = {
        Row(2, "perfect", 1, "passed", 19, 50), Row(2, "perfect", 2, "thorns", 10, 4),
        Row(2, "perfect", 3, "passed", 19, 60), Row(2, "perfect", 4, "fell", 3, 0),
        Row(2, "idle", 1, "fell", 5, 1),        Row(1, "idle", 1, "timeout", 9, 30),
    };
    const auto levels = SummariseBalance(runs);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].level, 1);
    EXPECT_EQ(levels[0].timeouts, 1);
    // Lower levels come first, but the order of bots within a level is left open, so the row is
    // taken from either place.
    const BalanceLevel& p = levels[2].bot == "perfect" ? levels[2] : levels[1];
    EXPECT_EQ(p.level, 2);
    EXPECT_EQ(p.runs, 4);
    EXPECT_DOUBLE_EQ(p.passRate, 0.5);
    // The bounces sort to 3, 10, 19, 19, and an even count takes the mean of the middle two.
    // Failed runs count too, also for the diamonds: (50 + 4 + 60 + 0) / 4 = 28.5.
    EXPECT_DOUBLE_EQ(p.medianBounces, 14.5);  // between 10 and 19
    EXPECT_EQ(p.fell, 1);
    EXPECT_EQ(p.thorns, 1);
    EXPECT_DOUBLE_EQ(p.meanDiamonds, 28.5);
    const std::string csv = BalanceLevelsCsv(levels);
    // After the pass rate come the ends of its 95% interval: 2 of 4 gives 0.150 to 0.850.
    EXPECT_NE(csv.find("2,perfect,4,0.500,0.150,0.850,14.5,1,1,0,28.50,0"), std::string::npos)
        << csv;
}

// The levels pay 20, 40 and 60, so the savings grow to 20, 60 and 120. Reaching the price exactly
// is enough; 121 has no answer because the climb does not replay level 3 for more.
TEST(BalanceAfford, AFreshPlayerClimbsThePassedLevelsAndSaves) {
    std::vector<BalanceRun> runs;
    for (int level = 1; level <= 3; ++level)
        runs.push_back(Row(level, "perfect", 1, "passed", 9, 20 * level));
    runs.push_back(Row(1, "idle", 1, "fell", 2, 0));
    const auto levels = SummariseBalance(runs);
    EXPECT_EQ(RunsToAfford(levels, "perfect", 20), 1);
    EXPECT_EQ(RunsToAfford(levels, "perfect", 60), 2);   // 20 + 40
    EXPECT_EQ(RunsToAfford(levels, "perfect", 120), 3);  // + 60
    EXPECT_EQ(RunsToAfford(levels, "perfect", 121), std::nullopt) << "the sweep's levels ran out";
    EXPECT_EQ(RunsToAfford(levels, "idle", 10), std::nullopt) << "earns nothing, passes nothing";
    EXPECT_EQ(RunsToAfford(levels, "sloppy", 10), std::nullopt) << "not in the sweep";
}

TEST(BalanceReport, APageOfInlinePlotsWithoutScripts) {
    const auto levels =
        SummariseBalance({Row(1, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 1, "fell", 3, 2),
                          Row(1, "idle", 1, "fell", 2, 0)});
    const std::string html = BalanceReportHtml(levels, {{114, "role", 200}}, {.wallSeconds = 12.5});
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_NE(html.find("<polyline"), std::string::npos);
    EXPECT_NE(html.find("<polygon"), std::string::npos) << "the pass rates' bands";
    EXPECT_NE(html.find(">level</text>"), std::string::npos) << "an x axis title";
    EXPECT_NE(html.find(">runs that pass the level (%)</text>"), std::string::npos);
    EXPECT_NE(html.find(">passed</text>"), std::string::npos) << "passes among the ends";
    EXPECT_NE(html.find("<a href='levels/level-2.html'>2</a>"), std::string::npos);
    EXPECT_NE(html.find("12.5 s wall"), std::string::npos);
    EXPECT_NE(html.find("<td>114</td><td>role</td><td>200</td>"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Both searches give the first match, so they agree when the first "http" on the page begins
    // the namespace address.
    EXPECT_EQ(html.find("http://www.w3.org/2000/svg'"), html.find("http"))
        << "the only address is the SVG namespace";
}

// Level 1 drops from 2 of 2 passes to 0 of 2, level 2 rises from 1 of 2 to 2 of 2, and the
// unchanged level 3 gets no line. With two runs each, even a 100-point change is marked as not
// shown, since 34-100% and 0-66% share 34-66%.
TEST(BalanceDiffs, NamesHarderAndEasierLevelsLargestFirst) {
    const std::vector<BalanceRun> before = {
        Row(1, "perfect", 1, "passed", 9, 50), Row(1, "perfect", 2, "passed", 9, 50),
        Row(2, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 2, "fell", 9, 5),
        Row(3, "perfect", 1, "passed", 9, 50)};
    std::vector<BalanceRun> after = {
        Row(1, "perfect", 1, "fell", 9, 50), Row(1, "perfect", 2, "fell", 9, 50),
        Row(2, "perfect", 1, "passed", 9, 50), Row(2, "perfect", 2, "passed", 9, 5),
        Row(3, "perfect", 1, "passed", 9, 50)};
    EXPECT_EQ(BalanceDiff(before, after),
              "level 1 perfect: harder by 100 points (pass 100% -> 0%) - not shown: the 95% "
              "intervals 34-100% and 0-66% overlap\n"
              "level 2 perfect: easier by 50 points (pass 50% -> 100%) - not shown: the 95% "
              "intervals 9-91% and 34-100% overlap\n"
              "no run changed its path\n")
        << "the rows' hashes are all alike";
    EXPECT_EQ(BalanceDiff(before, before), "no level changed\n");
}

TEST(BalanceDiffs, CountsDistinctRunsAndWhereEachParts) {
    // One lane shared by three levels changes the same way on each: one distinct change.
    std::vector<BalanceRun> before, after;
    // Leaving out 49 makes the level list print a range and a single number: 46-48, 50.
    for (int level : {46, 47, 48, 50}) {
        BalanceRun was = Row(level, "sloppy", 4, "passed", 122, 9);
        // Four digits stand for one bounce. 1111 and 2222 agree in both trails, then 3333 meets
        // 9999, so the runs part at bounce 3.
        was.trail = "1111222233334444";
        BalanceRun now = was;
        now.result = "fell";
        now.bounces = 3;
        now.hash = "0123456789abcdef";
        now.trail = "111122229999";
        before.push_back(was);
        after.push_back(now);
    }
    // The result and bounce count stay the same; the new hash alone makes this a changed run. The
    // first groups, 0a0b and ffff, already differ, hence bounce 1.
    BalanceRun other = Row(46, "idle", 1, "fell", 5, 0);
    before.push_back(other);
    other.hash = "feedfacefeedface";
    other.trail = "ffff";
    after.push_back(other);
    const std::string text = BalanceDiff(before, after);
    EXPECT_NE(text.find("5 runs changed, 2 distinct:\n"), std::string::npos) << text;
    EXPECT_NE(text.find("sloppy seed 4 run 1 on levels 46-48, 50: passed at bounce 122 -> fell "
                        "at bounce 3; parts from the old run at bounce 3\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("idle seed 1 run 1 on level 46: fell at bounce 5 -> fell at bounce 5; "
                        "parts from the old run at bounce 1\n"),
              std::string::npos)
        << text;
}

// 20 of 20 has an interval from about 84% up and 0 of 20 one up to about 16%. They do not overlap,
// so the line ends after the pass rates.
TEST(BalanceDiffs, AChangeTheIntervalsSupportIsNotMarked) {
    std::vector<BalanceRun> before, after;
    for (int seed = 1; seed <= 20; ++seed) {
        before.push_back(Row(5, "skill=0.5", seed, "passed", 30, 9));
        BalanceRun r = Row(5, "skill=0.5", seed, "fell", 4, 0);
        r.hash = "1234123412341234";
        after.push_back(r);
    }
    const std::string text = BalanceDiff(before, after);
    // Only the first line is compared, as the changed runs follow it. With no newline, npos + 1
    // wraps to 0 and the empty text fails the test.
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "level 5 skill=0.5: harder by 100 points (pass 100% -> 0%)\n");
}

// For no hits the upper end is z²/(n + z²) with z = 1.96: 3.84 / 8.84 = 0.4345 for 0 of 5, and 5
// of 5 mirrors it at 0.5655. No runs at all must give the full range 0 to 1, not a division by
// zero.
TEST(BalanceRates, WilsonIntervals) {
    struct Case {
        int hits, of;
        double low, high;
    };
    const Case cases[] = {
        {0, 5, 0.0, 0.4345},       {3, 5, 0.2307, 0.8824}, {5, 5, 0.5655, 1.0},
        {50, 100, 0.4038, 0.5962}, {0, 0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const Rate r{c.hits, c.of};
        EXPECT_NEAR(r.low(), c.low, 1e-4) << c.hits << "/" << c.of;
        EXPECT_NEAR(r.high(), c.high, 1e-4) << c.hits << "/" << c.of;
    }
}

// Both seed and level must change the result, and equal inputs must repeat it, or a printed
// command would play another lane. Below 0x80000000 the value also fits a signed 32-bit integer.
TEST(BalanceSeeds, EachLevelGetsItsOwnLaneFromOneSeed) {
    EXPECT_NE(BalanceGameSeed(4, 46), BalanceGameSeed(4, 47));
    EXPECT_NE(BalanceGameSeed(4, 46), BalanceGameSeed(5, 46));
    EXPECT_EQ(BalanceGameSeed(4, 46), BalanceGameSeed(4, 46));
    for (int level = 1; level <= 100; ++level)
        EXPECT_LT(BalanceGameSeed(1, level), 0x80000000u) << "play --seed takes it as printed";
}

// The step is the range over the count, taken up to a round number: 42.4 / 4 = 10.6 becomes 20,
// and the ticks go on to 60 to cover 42.4. The first may lie below lo, as 0 does for 1. Vectors
// compare exactly, so no tick may carry a rounding error.
TEST(BalanceReport, RoundTicks) {
    struct Case {
        double lo, hi;
        int count;
        std::vector<double> ticks;
    };
    const Case cases[] = {
        {0, 100, 5, {0, 20, 40, 60, 80, 100}},
        {1, 100, 10, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {0, 42.4, 4, {0, 20, 40, 60}},
        {0, 3, 5, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) EXPECT_EQ(NiceTicks(c.lo, c.hi, c.count), c.ticks) << c.hi;
}

// The play command carries the game seed worked out from seed 2 and level 7, not the 2 itself.
TEST(BalanceReport, ALevelPageListsEachRunWithTheCommandThatPlaysItAgain) {
    const std::vector<BalanceRun> runs = {Row(7, "skill=0.5", 2, "thorns", 12, 3),
                                          Row(7, "perfect", 1, "passed", 40, 20),
                                          Row(8, "perfect", 1, "passed", 40, 20)};
    const std::string html = BalanceLevelHtml(7, runs, {});
    EXPECT_NE(html.find("skyhop-sim play --level 7 --bot skill=0.5 --seed " +
                        std::to_string(BalanceGameSeed(2, 7))),
              std::string::npos)
        << html;
    EXPECT_NE(html.find(">bounce the run ended on</text>"), std::string::npos);
    EXPECT_EQ(html.find("--level 8"), std::string::npos) << "only the level's own runs";
    // In the tape's file name the "=" of the bot becomes "-", while the play command keeps the
    // name as it is.
    const std::string taped = BalanceLevelHtml(7, runs, {.tapes = true});
    EXPECT_NE(taped.find("skyhop-sim replay tapes/level-7-skill-0.5-seed-2-run-1.tape"),
              std::string::npos)
        << taped;
}

}  // namespace
