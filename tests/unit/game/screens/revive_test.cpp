// The revive offer: interstitial gate, the two choices, the video path and the ending record.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/json.h"
#include "engine/core/time.h"
#include "game/fx/timer_sys.h"
#include "game/host/ad_result.h"
#include "game/level/game_helper.h"
#include "game/screens/ui_revive.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// Exercises the revive offer from opening to the player's choice, with a scripted host standing in
// for ads and analytics. Open sets the play count that decides whether an interstitial is asked
// for, then shows the screen; time is stepped until the second choice appears. Pressing a choice
// or sending an ad event is then checked in two places: the fixture's runEvents list, and the
// "level_end" records read back from the host's calls by LevelEnds.
class ReviveTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        host = &MakeAds();
        game = MakeController();
        RecordRunEvents();
        revive = UIManager::Instance().GetUI<UIRevive>();
        ASSERT_NE(revive, nullptr);
    }
    void Open(int playTimes) {
        Util::SetPlayTimes(playTimes);
        revive->Appear(true);
    }
    bool RootShown() const { return Shown(revive->ObjRoot); }
    bool WinnerShown() const { return Shown(revive->ObjWinner); }
    bool LoserShown() const { return Shown(revive->ObjLoser); }
    // The parameters of every "level_end" record sent to the host.
    std::vector<eng::Json> LevelEnds() const {
        // The first argument of such a call is the event name and the second its parameters as
        // JSON text. The records keep the order in which they were sent.
        std::vector<eng::Json> out;
        for (const auto& call : host->CallsTo("RecordCorvaneEvent"))
            if (std::get<std::string>(call.args.at(0)) == "level_end")
                out.push_back(eng::Json::parse(std::get<std::string>(call.args.at(1))));
        return out;
    }

    eng::ScriptedHost* host = nullptr;
    GameManager* game = nullptr;
    UIRevive* revive = nullptr;
};

TEST_F(ReviveTest, NewDevicesSeeTheChoicesAtOnceAndTheEndingOneThreeSecondsLater) {
    host->SetBoolResult("isInterstitialLoaded", true);
    Open(2);
    EXPECT_EQ(host->CallCount("isInterstitialLoaded"), 0u);  // below 3 plays: not even asked
    EXPECT_TRUE(RootShown());
    EXPECT_TRUE(WinnerShown());
    EXPECT_FALSE(LoserShown());
    // 2.9 and then 0.2 seconds bracket the three-second reveal, at 3.1 in total.
    StepSeconds(2.9f);
    EXPECT_FALSE(LoserShown());
    StepSeconds(0.2f);
    EXPECT_TRUE(LoserShown());
    // A show goes out a frame after it is asked for, so two steps give a wrongly requested one
    // time to reach the host.
    Step(2);
    EXPECT_EQ(host->CallCount("showInterstitialAd"), 0u);
}

TEST_F(ReviveTest, AnInterstitialHidesEverythingUntilItCloses) {
    host->SetBoolResult("isInterstitialLoaded", true);
    Open(3);
    Step(2);  // the show goes out a frame later
    EXPECT_EQ(host->CallCount("showInterstitialAd"), 1u);
    EXPECT_FALSE(RootShown());
    StepSeconds(5.0f);
    EXPECT_FALSE(RootShown());  // however long the ad runs

    // The reveal counts real seconds: the tutorial finger may still slow the game.
    eng::svc().time->SetTimeScale(0.1f);
    Send(EventEnum::InterstitialClose);
    EXPECT_TRUE(RootShown());
    EXPECT_TRUE(WinnerShown());
    EXPECT_FALSE(LoserShown());
    // At a time scale of 0.1 the 3.1 seconds stepped here are only 0.31 game seconds. A reveal
    // counted in game time would still be hidden at the last check.
    StepSeconds(2.9f);
    EXPECT_FALSE(LoserShown());
    StepSeconds(0.2f);
    EXPECT_TRUE(LoserShown());
}

TEST_F(ReviveTest, WithoutALoadedInterstitialTheChoicesShowAtOnce) {
    // Five plays are enough for the host to be asked, and it answers "not loaded" unless scripted
    // otherwise.
    Open(5);
    EXPECT_EQ(host->CallCount("isInterstitialLoaded"), 1u);
    EXPECT_TRUE(RootShown());
    EXPECT_TRUE(WinnerShown());
}

TEST_F(ReviveTest, ContinueWithoutAVideoSaysSoAndKeepsBothChoices) {
    Open(1);
    // Past the three-second reveal, so both choices are up before the press and can be checked as
    // kept afterwards.
    StepSeconds(3.2f);
    ASSERT_TRUE(Press(revive, "OnBtnRevive"));
    Step(2);
    EXPECT_EQ(host->CallCount("showRewardAd"), 0u);
    EXPECT_EQ(host->CallCount("loadRewardAd"), 1u);
    UITip* tip = UIManager::Instance().TryGetUI<UITip>();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsAppear());
    EXPECT_EQ(tip->m_Text->text, "video not ready");
    EXPECT_TRUE(revive->IsAppear());
    EXPECT_TRUE(WinnerShown());
    EXPECT_TRUE(LoserShown());
    EXPECT_TRUE(runEvents.empty());
}

TEST_F(ReviveTest, AWatchedVideoRaisesReviveFinished) {
    host->SetBoolResult("isRewardLoaded", true);
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(revive, "OnBtnRevive"));
    Step(2);
    EXPECT_EQ(host->CallCount("showRewardAd"), 1u);
    EXPECT_TRUE(runEvents.empty());  // a video closed early raises nothing

    Send(EventEnum::Ad_Success);
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Revive(2)"}));
    EXPECT_TRUE(LevelEnds().empty());
}

TEST_F(ReviveTest, TheEndingChoiceReportsOneFailedLevelBeforeRestart) {
    GameHelper::SetENDLESS_LEVEL(12);
    GameManager::ReviveCount = 1;
    // Puts the start 45.3 seconds in the past, so the reported time is at least 45300
    // milliseconds. The upper bound leaves ten minutes of slack for a slow test run.
    game->StartTime = XSingleton<TimerSys>::Instance().GetMilliSeconds() - 45300.0;
    std::size_t recordsAtRestart = 0;
    // Notes how many records exist at the moment Restart is raised. A count of 1 proves the report
    // went out first, which the final list of records alone could not show.
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::Restart, &recordsAtRestart,
        [this, &recordsAtRestart](const EventParams*) { recordsAtRestart = LevelEnds().size(); });
    Open(1);
    StepSeconds(3.2f);
    ASSERT_TRUE(Press(revive, "OnBtnRestart"));
    // The listener is keyed by the address of a local and captures it by reference, so it has to
    // be removed before the test returns.
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::Restart, &recordsAtRestart);

    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
    EXPECT_EQ(recordsAtRestart, 1u);
    const auto records = LevelEnds();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["level"], 12);
    EXPECT_EQ(records[0]["result"], 0);
    EXPECT_EQ(records[0]["resurrection_times"], 1);
    EXPECT_GE(records[0]["time"].get<int>(), 45300);
    EXPECT_LT(records[0]["time"].get<int>(), 45300 + 600000);
}

TEST_F(ReviveTest, ARunWithoutAStartTimeReportsTheLongestTimeRatherThanGarbage) {
    game->StartTime = 0.0;  // milliseconds since 1970 do not fit 32 bits
    Open(1);
    StepSeconds(3.2f);
    ASSERT_TRUE(Press(revive, "OnBtnRestart"));
    const auto records = LevelEnds();
    ASSERT_EQ(records.size(), 1u);
    // Read as 64 bits, so a value too large for 32 bits would show up as it is instead of being
    // cut down while reading.
    EXPECT_EQ(records[0]["time"].get<std::int64_t>(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(ReviveTest, ReopeningStartsThePulseAgainFromFullSize) {
    Open(1);
    eng::Node* button = revive->TransBtnRevive.get();
    ASSERT_NE(button, nullptr);
    StepSeconds(0.3f);
    EXPECT_GT(button->localScale().x, 1.02f);  // pulsing toward 1.1
    EXPECT_LE(button->localScale().x, 1.1f + 1e-4f);
    // Closing must put the scale back to 1 by itself: the next check runs before any frame is
    // stepped.
    revive->DisAppear();
    EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
    // A pulse that survived the close would have moved the scale away from 1 by now, as it did in
    // the same time above.
    StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);  // no pulse left running
    Open(1);
    EXPECT_FLOAT_EQ(button->localScale().x, 1.0f);
    StepSeconds(0.25f);
    EXPECT_GT(button->localScale().x, 1.0f);

    // Events after closing reach nothing.
    revive->DisAppear();
    // While the screen is open this event raises Revive(2), so an empty list means the closed
    // screen no longer reacts to it.
    Send(EventEnum::Ad_Success);
    EXPECT_TRUE(runEvents.empty());
}

}  // namespace
}  // namespace screentest
