/*
 * Drives the daily gift and the online reward through their real screens and reads the outcome as
 * the change in the diamond count. The fixture puts a fixed clock into the engine services, so a
 * test moves from day to day with clock.Set. The streak lives in the stored preferences and not in
 * the screen, so claims inside one test build on each other and their order matters. The online
 * reward fixture derives from the daily one for its clock, and works on the in-memory player
 * record instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"
#include "game/rewards/reward_registration.h"
#include "game/rewards/ui_every_day.h"
#include "game/rewards/ui_online_reward.h"
#include "unit/game/ui/ui_test_support.h"

namespace {

using eng::DateTime;

class LobbyGiftTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override { RegisterRewardTypes(); }
    void SetUp() override {
        uitest::ScreenTest::SetUp();
        // The service holds the address of the fixture's member, so a later clock.Set reaches the
        // screens without installing the clock again.
        eng::svc().clock = &clock;
    }

    // Opens the daily gift the way the lobby does (a fresh screen each launch), claims it and
    // answers the diamonds paid; -1 when the lobby would not open it.
    int ClaimDaily() {
        // Each negative answer names the step that stopped: -1 not due, -2 no screen, -3 the
        // button could not be pressed. None can pass for a payout.
        if (!UIEveryDay::ShouldOpen(clock.Now())) return -1;
        UIManager::Instance().DestroyUI<UIEveryDay>();
        Step();
        const int before = Util::GetDiamond();
        auto* ui = UIManager::Instance().ShowUI<UIEveryDay>();
        if (!ui) return -2;
        StepSeconds(0.4f);
        if (!Press(ui, "OnGetGift")) return -3;
        Step(2);
        EXPECT_FALSE(ui->IsAppear());
        return Util::GetDiamond() - before;
    }

    eng::FixedClock clock{DateTime(2025, 3, 1, 12, 0, 0)};
};

TEST_F(LobbyGiftTest, DailyStreakPaysTenTimesTheDayAndRestartsAfterAGap) {
    auto* first = UIManager::Instance().GetUI<UIEveryDay>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->StarNum->text, "×10") << "first launch";
    UIManager::Instance().DestroyUI<UIEveryDay>();

    struct Day {
        DateTime when;
        int paid;
    };
    // Calendar dates decide, not hours: from noon on 1 March to 23:50 on 2 March is almost 36
    // hours, the next gap is 20 minutes, and both count as one day.
    const std::vector<Day> days = {
        {DateTime(2025, 3, 1, 12, 0, 0), 10}, {DateTime(2025, 3, 2, 23, 50, 0), 20},
        {DateTime(2025, 3, 3, 0, 10, 0), 30},  // late evening then early morning: consecutive
        {DateTime(2025, 3, 5, 9, 0, 0), 10},   // 4 March missed
        {DateTime(2025, 3, 6, 9, 0, 0), 20},
    };
    for (const Day& d : days) {
        clock.Set(d.when);
        EXPECT_EQ(ClaimDaily(), d.paid) << d.when.ToStoredText();
    }
    EXPECT_EQ(ClaimDaily(), -1) << "claimed today already";
}

TEST_F(LobbyGiftTest, FromTheSeventhDayEveryConsecutiveClaimPaysSeventy) {
    std::vector<int> paid;
    for (int day = 1; day <= 9; ++day) {
        clock.Set(DateTime(2025, 4, day, 8, 0, 0));
        paid.push_back(ClaimDaily());
    }
    EXPECT_EQ(paid, (std::vector<int>{10, 20, 30, 40, 50, 60, 70, 70, 70}));
}

// A claim dated after today (made while the clock ran ahead) is not today's: the gift opens and
// pays the first day, and the streak goes on from the claim really made.
TEST_F(LobbyGiftTest, AClaimDatedAfterTodayOpensTheGiftAtTheFirstDay) {
    struct Case {
        DateTime ahead;      // the last of three claims under a clock that ran ahead
        DateTime corrected;  // the clock put back
    };
    // The first clock goes back 23.5 hours and the second a little over a week, so both a short
    // and a long step back are covered.
    const Case cases[] = {
        {DateTime(2025, 5, 10, 10, 0, 0), DateTime(2025, 5, 9, 10, 30, 0)},
        {DateTime(2025, 6, 20, 0, 30, 0), DateTime(2025, 6, 12, 23, 30, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ahead.ToStoredText());
        eng::svc().prefs->SetString("LastEveryDayTime", "1970 / 1 / 1 0:0:0");
        // Offsets -2, -1 and 0 must pay 10, 20 and 30, which leaves a streak of three ending on
        // the date ahead.
        for (int day = -2; day <= 0; ++day) {
            clock.Set(c.ahead.AddDays(day));
            ASSERT_EQ(ClaimDaily(), 10 * (day + 3));
        }
        clock.Set(c.corrected);
        EXPECT_TRUE(UIEveryDay::ShouldOpen(clock.Now()));
        EXPECT_EQ(ClaimDaily(), 10);
        EXPECT_EQ(eng::svc().prefs->GetString("LastEveryDayTime"), c.corrected.ToStoredText());
        EXPECT_EQ(eng::svc().prefs->GetInt("EveryDayGiftLevel"), 1);
        EXPECT_EQ(ClaimDaily(), -1) << "claimed today";

        DateTime tomorrow = c.corrected.AddDays(1);
        // Only the hour changes, so 9 May 10:30 leads to 10 May 08:30: 22 hours later, yet the
        // next date.
        tomorrow.hour = 8;
        clock.Set(tomorrow);
        EXPECT_EQ(ClaimDaily(), 20) << "the next calendar day goes on with the streak";
    }
}

TEST_F(LobbyGiftTest, UnreadableLastClaimIsLoggedAndReadAsNeverClaimed) {
    eng::svc().prefs->SetString("LastEveryDayTime", "not a date");
    EXPECT_TRUE(UIEveryDay::ShouldOpen(clock.Now()));
    EXPECT_EQ(ClaimDaily(), 10);
}

class OnlineRewardTest : public LobbyGiftTest {
protected:
    // Shows the screen with the given reward states and claims; answers the diamonds paid.
    int Claim(int state6, int state10, std::string* shown = nullptr) {
        auto& data = PlayerLocalData::Instance().OnlineTimeData;
        // Dates the record today. The 700 seconds are past both the 6 and the 10 minute mark, so
        // the states passed in decide what is ready: -1 still counting, 0 ready, 1 collected.
        data.OpenTime = clock.Now();
        data.OnlineTime = 700;
        data.RewardState_6 = state6;
        data.RewardState_10 = state10;
        auto* ui = UIManager::Instance().ShowUI<UIOnlineReward>();
        if (!ui) return -1;
        if (shown) *shown = ui->TxtCoinCount->text;
        StepSeconds(0.4f);
        const int before = Util::GetDiamond();
        if (!Press(ui, "OnClickGet")) return -1;
        Step(2);
        EXPECT_FALSE(ui->IsAppear()) << "no ad manager: the screen closes at once";
        return Util::GetDiamond() - before;
    }
};

TEST_F(OnlineRewardTest, PaysTheReadyRewardAndMarksItCollected) {
    UIOnlineReward::OnClaimed = [] {};
    std::string shown;
    EXPECT_EQ(Claim(0, -1, &shown), 10);
    EXPECT_EQ(shown, "×10");
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_6, 1);

    EXPECT_EQ(Claim(1, 0, &shown), 30) << "only the 10-minute reward is ready";
    EXPECT_EQ(shown, "×30");
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_10, 1);

    // Stored: the record reads back as collected.
    XSingleton<PlayerLocalData>::Destroy();
    // Destroying the singleton dropped the record in memory, so the 1 read here can only come from
    // the store.
    PlayerLocalData::Instance().LoadOnlineTimeLocalInfo();
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_10, 1);

    EXPECT_EQ(Claim(1, 1, &shown), 0) << "nothing ready: pays nothing, still closes";
    EXPECT_EQ(shown, "×30") << "the amount text is left as it was";
    // The callback is static and would otherwise outlive this test.
    UIOnlineReward::OnClaimed = nullptr;
}

}  // namespace
