// The difficulty rules: level state, speed, sideways range, item chances, platform counts,
// plane scale, sizing bands, praise words and the stored level.
#include <set>

#include "engine/prefs/pref_store.h"
#include "game/level/global_form.h"
#include "level_fixture.h"

namespace {

using leveltest::LevelFixture;
using L = LaneController;

class GameHelperTest : public LevelFixture {};

TEST_F(GameHelperTest, LevelStateBoundaries) {
    struct Case {
        int level;
        LevelSate state;
    };
    // The levels sit on both sides of each boundary, 20/21 and 45/46, so a limit moved by one
    // fails.
    for (const Case& c : {Case{1, LevelSate::ModeOne}, Case{20, LevelSate::ModeOne},
                          Case{21, LevelSate::ModeTwo}, Case{45, LevelSate::ModeTwo},
                          Case{46, LevelSate::ModeThree}, Case{300, LevelSate::ModeThree}}) {
        SetLevel(c.level);
        EXPECT_EQ(GameHelper::GetLevelState(), c.state) << "level " << c.level;
    }
}

// The count keeps growing with the level, but by less: 10 a level up to 5, 8 a level from 6 to 12
// (58 + 6 * 8 = 106), 5 a level from 21 to 31. The huge level expects 2^31 - 128, the largest
// float that still fits an int; the next float up is 2^31, which would overflow.
TEST_F(GameHelperTest, PlatformsPerLevelMatchTheTellingValues) {
    const std::pair<int, int> cases[] = {{1, 10},   {5, 50},   {6, 58},   {12, 106}, {13, 113},
                                         {20, 155}, {21, 160}, {30, 205}, {31, 210}, {42, 259},
                                         {43, 265}, {45, 272}, {55, 310}, {56, 316}, {100, 456}};
    for (auto [level, count] : cases)
        EXPECT_EQ(GameHelper::GetNumberOfPlatform(level), count) << level;
    // A huge stored level makes a huge lane, never a negative one.
    EXPECT_EQ(GameHelper::GetNumberOfPlatform(2'147'483'647), 2'147'483'520);
    // The form without an argument takes the stored level and must agree with the table.
    SetLevel(43);
    EXPECT_EQ(GameHelper::GetNumberOfPlatform(), 265);
}

// The result is the time for half a row: 3.5 / speed * 0.5. Speed starts at 6 and grows by 0.012 a
// step, so 750 steps give 6 + 9 = 15, just the cap. Auto-jump multiplies by four under a cap of
// 25: 21 steps give 4 * 6.252 = 25.008, cut to 25, hence 3.5 / 25 * 0.5 = 0.07.
TEST_F(GameHelperTest, RoleSpeedByStepsFlagAndAutoJump) {
    struct Case {
        int level, steps, autoJump;
        float flag;
        float seconds;
    };
    const Case cases[] = {
        {1, 0, 0, 1.0f, 3.5f / 6.0f * 0.5f},       // base speed
        {1, 750, 0, 1.0f, 3.5f / 15.0f * 0.5f},    // capped
        {50, 2000, 0, 1.0f, 3.5f / 15.0f * 0.5f},  // capped on any level state
        {1, 0, 3, 1.0f, 3.5f / 24.0f * 0.5f},      // auto-jump: four times
        {1, 21, 3, 1.0f, 0.07f},                   // auto-jump cap 25
        {1, 0, 3, 0.0f, 3.5f / 24.0f * 0.5f},      // auto-jump ignores the flag
        {1, 0, 0, 0.0f, 3.5f / 6.0f * 0.5f},       // slow: the base
        {1, 600, 0, 0.0f, 3.5f / 6.0f * 0.5f},     // slow: neither growth nor cap
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        L::Run().mSteps = c.steps;
        L::Run().mAutoJumpSteps = c.autoJump;
        EXPECT_NEAR(GameHelper::GetRoleSpeed(c.flag), c.seconds, 1e-5f)
            << "level " << c.level << " steps " << c.steps << " auto " << c.autoJump << " flag "
            << c.flag;
    }
}

TEST_F(GameHelperTest, SpeedUpFlagGrowsToTheCap) {
    // Forward speed v = zDistance / (2 d).
    const std::pair<int, float> cases[] = {
        {0, 7.2f}, {500, 14.4f}, {541, 14.9904f}, {542, 15.0f}, {900, 15.0f}};
    for (auto [steps, v] : cases) {
        L::Run().mSteps = steps;
        EXPECT_NEAR(3.5f / (2.0f * GameHelper::GetRoleSpeed(1.2f)), v, 1e-3f) << steps;
    }
}

TEST_F(GameHelperTest, SidewaysRangeWidensWithSteps) {
    // Half the range is 1 + 0.07 * steps, up to 2.5: 21 steps give 2.47, and 22 would give 2.54
    // and are capped.
    const std::tuple<int, float> cases[] = {
        {0, 1.0f}, {10, 1.7f}, {21, 2.47f}, {22, 2.5f}, {500, 2.5f}};
    for (auto [steps, half] : cases) {
        L::Run().mSteps = steps;
        EXPECT_NEAR(GameHelper::GetXOffMin(), -half, 1e-5f) << steps;
        EXPECT_NEAR(GameHelper::GetXOffMax(), half, 1e-5f) << steps;
    }
}

// How often a chance passes over many fresh draws.
template <class Test>
double Rate(Test test, int draws = 4000) {
    int pass = 0;
    for (int i = 0; i < draws; ++i) pass += test() ? 1 : 0;
    return static_cast<double>(pass) / draws;
}

// Each case sets the run up from scratch and measures how often the chance passes. With 4000 draws
// the standard error at one half is about 0.008, so a band of 0.05 either side is wide enough for
// chance and still narrow enough to catch a wrong formula.
TEST_F(GameHelperTest, ItemChancesFollowStepsAndCounters) {
    struct Case {
        const char* what;
        bool (*test)();
        // A plain function pointer, so the setup lambdas can capture nothing; they reach the lane
        // through L::current instead of the fixture's member.
        void (*setup)();
        // Both ends count. An upper end of 0.002 allows 8 passes in 4000 draws; 0.0 allows none at
        // all.
        double lo, hi;
    };
    const Case cases[] = {
        {"perfect at step 25", GameHelper::IsSpawnPerfect, [] { L::Run().mSteps = 25; }, 0.45,
         0.55},
        {"perfect, counter past its share", GameHelper::IsSpawnPerfect,
         [] {
             L::Run().mSteps = 25;
             L::Run().mPerfectCount = 6;
         },
         0.0, 0.0},
        {"diamond at step 10", GameHelper::IsSpawnDiamond, [] { L::Run().mSteps = 10; }, 0.45,
         0.55},
        {"diamond at step 0", GameHelper::IsSpawnDiamond, [] { L::Run().mSteps = 0; }, 0.0, 0.002},
        {"diamond, 2 placed at step 10", GameHelper::IsSpawnDiamond,
         [] {
             // Same step as the plain diamond case, so the drop from about a half to about a fifth
             // comes from the two already placed.
             L::Run().mSteps = 10;
             L::Run().mDiamondCount = 2;
         },
         0.15, 0.25},
        {"thorns at step 100", GameHelper::IsSpawnThorns, [] { L::Run().mSteps = 100; }, 0.75,
         0.85},
        {"thorns on shrunken platforms", GameHelper::IsSpawnThorns,
         [] {
             // The step count is far past the one that gives about 0.8, which leaves the platform
             // scale as the reason for the zero.
             L::Run().mSteps = 1000;
             L::current->PlatScale = 0.6f;
         },
         0.0, 0.0},
        {"slow before step 100 (clamped at 0)", GameHelper::IsSpawnSlowItem,
         [] { L::Run().mSteps = 60; }, 0.0, 0.002},
        {"slow at step 150", GameHelper::IsSpawnSlowItem, [] { L::Run().mSteps = 150; }, 0.45,
         0.55},
        {"speed-up at step 150, 3 placed", GameHelper::IsSpawnSpeedUpItem,
         [] {
             L::Run().mSteps = 150;
             L::Run().mSpeedCount = 3;
         },
         0.15, 0.25},
        {"big size at step 100", GameHelper::IsSpawnBigSizeItem, [] { L::Run().mSteps = 100; },
         0.45, 0.55},
        {"moving at step 125", GameHelper::IsMovingPlatform,
         [] {
             L::Run().mSteps = 125;
             // Away from Platform::Index, which the reset puts at 1, so the row is not due for a
             // resize.
             L::Run().mNextResizeItemStep = 99;
         },
         0.45, 0.55},
        {"moving on the row due for a resize", GameHelper::IsMovingPlatform,
         [] {
             L::Run().mSteps = 1000;
             // Index and resize step agree here, and that alone must stop the row from moving,
             // however high the step.
             Platform::Index = 40;
             L::Run().mNextResizeItemStep = 40;
         },
         0.0, 0.0},
    };
    for (const Case& c : cases) {
        leveltest::ResetStatics();
        // PlatScale belongs to the lane object, and the thorns case shrinks it; without this line
        // the 0.6 would carry over into the cases after it. It must come before setup, which may
        // change it again.
        lane->PlatScale = 1.0f;
        c.setup();
        const double rate = Rate(c.test);
        EXPECT_GE(rate, c.lo) << c.what;
        EXPECT_LE(rate, c.hi) << c.what;
    }
}

TEST_F(GameHelperTest, EveryChanceDrawsOnceEvenWhenItsConditionFails) {
    L::Run().mSteps = 1000;
    lane->PlatScale = 0.5f;
    // A copy of the generator at the same state. It is advanced by one draw by hand, so the next
    // numbers agree only if the chance also drew exactly once; none or two would put the streams
    // out of step.
    eng::Random copy = random();
    GameHelper::IsSpawnThorns();  // fails on PlatScale, still draws
    copy.Value();
    EXPECT_EQ(random().Range(0, 1000000), copy.Range(0, 1000000));
}

TEST_F(GameHelperTest, ResizeScheduleIs15To24AheadOfTheNextIndex) {
    // The gaps are taken from this index: a scheduled step of 45 is a gap of 15.
    Platform::Index = 30;
    std::set<int> gaps;
    for (int i = 0; i < 400; ++i) {
        GameHelper::GetNextResizeStep();
        gaps.insert(L::Run().mNextResizeItemStep - 30);
    }
    EXPECT_EQ(*gaps.begin(), 15);
    EXPECT_EQ(*gaps.rbegin(), 24);
    // Ten different gaps between 15 and 24 mean that none in between is left out.
    EXPECT_EQ(gaps.size(), 10u);
    EXPECT_TRUE(GameHelper::IsSpawnResize(L::Run().mNextResizeItemStep));
    // Only the exact row is due; the one after it is not.
    EXPECT_FALSE(GameHelper::IsSpawnResize(L::Run().mNextResizeItemStep + 1));
}

TEST_F(GameHelperTest, PlaneScaleNarrowsWithTheLevel) {
    struct Case {
        int level;
        float xlo, xhi, zlo, zhi;
    };
    // The top of x is 2.5 - 0.05 * level and its bottom lies halfway between that and 1; z runs on
    // from there in the same way. Level 10: x from 1.5 to 2.0, z from 1.25 to 1.5. At level 30
    // both ends meet at 1, and higher levels do not go below it.
    const Case cases[] = {{1, 1.725f, 2.45f, 1.3625f, 1.725f}, {10, 1.5f, 2.0f, 1.25f, 1.5f},
                          {20, 1.25f, 1.5f, 1.125f, 1.25f},    {30, 1.0f, 1.0f, 1.0f, 1.0f},
                          {31, 1.0f, 1.0f, 1.0f, 1.0f},        {90, 1.0f, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        SetLevel(c.level);
        for (int i = 0; i < 200; ++i) {
            const glm::vec3 s = GameHelper::GetPlatformPlaneScale();
            ASSERT_GE(s.x, c.xlo - 1e-5f) << c.level;
            ASSERT_LE(s.x, c.xhi + 1e-5f) << c.level;
            ASSERT_GE(s.z, c.zlo - 1e-5f) << c.level;
            ASSERT_LE(s.z, c.zhi + 1e-5f) << c.level;
            ASSERT_EQ(s.y, 1.0f);
        }
    }
}

TEST_F(GameHelperTest, RandomSizeBands) {
    const glm::vec3 def{2.0f, 1.0f, 1.5f}, mn{1.0f, 1.0f, 1.0f};
    enum Band { Default, Between, Min };
    struct Case {
        float sizeFactor, defaultFactor;
        int a;
        Band band;
    };
    // Draws up to sizeFactor * defaultFactor keep the default, draws up to sizeFactor fall in
    // between, and the rest take the minimum. With 70 and 0.5 the limits are 35 and 70, both
    // included; with 60 and 0.3 they are 18 and 60.
    const Case cases[] = {{70, 0.5f, 0, Default},  {70, 0.5f, 35, Default}, {70, 0.5f, 36, Between},
                          {70, 0.5f, 70, Between}, {70, 0.5f, 71, Min},     {70, 0.5f, 100, Min},
                          {60, 0.3f, 18, Default}, {60, 0.3f, 19, Between}, {60, 0.3f, 60, Between},
                          {60, 0.3f, 61, Min}};
    for (const Case& c : cases) {
        // The draw is passed in rather than made inside, so the exact limits can be tested.
        const glm::vec3 s = GameHelper::PickRandomSize(c.a, def, mn, c.sizeFactor, c.defaultFactor);
        switch (c.band) {
            case Default:
                EXPECT_EQ(s, def) << c.a;
                break;
            case Min:
                EXPECT_EQ(s, mn) << c.a;
                break;
            case Between:
                EXPECT_TRUE(s.x >= 1.0f && s.x <= 2.0f && s.z >= 1.0f && s.z <= 1.5f && s.y == 1.0f)
                    << c.a;
                break;
        }
    }
}

TEST_F(GameHelperTest, SizingRulesReachThePad) {
    Platform* p = MakePlatform();
    ASSERT_NE(p, nullptr);
    // 101 draws in 0..100: a sizeFactor of 100 always keeps the default, -1 never.
    GameHelper::SetPlatformSize(p, {2.5f, 1.0f, 1.7f}, {1.0f, 1.0f, 1.0f}, 100.0f);
    EXPECT_EQ(p->mPlaneGO->localScale(), glm::vec3(2.5f, 1.0f, 1.7f));
    // The platform's own limit follows the x scale given to its plane.
    EXPECT_FLOAT_EQ(p->mLimitScale_X, 2.5f);
    // Even the lowest draw, 0, is above -1, so this always ends at the minimum size.
    GameHelper::SetPlatformRandomSize(p, {2.5f, 1.0f, 1.7f}, {1.0f, 1.0f, 1.0f}, -1.0f, 0.5f);
    EXPECT_EQ(p->mPlaneGO->localScale(), glm::vec3(1.0f));
}

TEST_F(GameHelperTest, PraiseWordsRotateWithPeriodEleven) {
    std::vector<std::string> seen;
    // Two full rounds. The first word is predictable because the fixture's setup starts the
    // rotation from zero.
    for (int i = 0; i < 22; ++i) seen.emplace_back(GameHelper::NextPerfectKey());
    EXPECT_EQ(seen[0], "wonderful");
    EXPECT_EQ(seen[10], "great");
    EXPECT_EQ(seen[9], "splendid");
    for (int i = 0; i < 11; ++i) EXPECT_EQ(seen[i], seen[i + 11]);
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), 11u);
}

TEST_F(GameHelperTest, LevelLivesInTheStore) {
    eng::PrefStore& prefs = *eng::svc().prefs;
    // An empty store reads as level 1.
    EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 1);
    GameHelper::SetLevelEndless(12);
    EXPECT_EQ(prefs.GetInt("ENDLESS_LEVEL"), 12);
    prefs.SetInt("ENDLESS_LEVEL", 4);  // no cache: the next read sees the store
    EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 4);
    GameHelper::RecordNewPlayerLevel();
    EXPECT_EQ(prefs.GetInt("NewPlayerLevel"), 4);
}

// An invalid level is corrected on reading, not in the store. The log is cleared for each value,
// so -3 must be reported anew although 0 was reported before it.
TEST_F(GameHelperTest, AStoredLevelBelowOneIsPlayedAsOneAndReportedOnce) {
    eng::PrefStore& prefs = *eng::svc().prefs;
    for (const int stored : {0, -3}) {
        SCOPED_TRACE(stored);
        eng::Log::ClearRecent();
        prefs.SetInt("ENDLESS_LEVEL", stored);
        // Together with the platform count below, which reads the level too, these repeated reads
        // must leave a single log line.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 1);
        EXPECT_EQ(GameHelper::GetNumberOfPlatform(), 10) << "level 1's lane";
        int lines = 0;
        for (const eng::LogLine& line : eng::Log::Recent())
            lines += line.text.find("\"ENDLESS_LEVEL\" holds") != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(prefs.GetInt("ENDLESS_LEVEL"), stored) << "the read does not write";
    }
}

}  // namespace
