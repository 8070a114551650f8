// The level-passed reward: the swinging dial, the video and no-thanks paths, the star payout.
#include <gtest/gtest.h>

#include "game/screens/ui_passed_reward.h"
#include "game/ui/ui_manager.h"
#include "screens_fixture.h"
#include "support/test_guard.h"

namespace screentest {
namespace {

// Drives the level-passed reward in a headless app and checks what the player is paid and how the
// run goes on. SetUp builds the HUD, a scripted ad host and a dormant controller, then fetches the
// screen under test. A typical test sets the play count through Open, presses a button or sends an
// ad event, steps frames, and compares the stored balance with the one read before opening. The
// fixture's runEvents list collects Restart and Revive in the order raised, so one comparison
// covers both missing and extra events.
class PassedRewardTest : public RunScreenTest {
protected:
    // The HUD has to exist before MakeController, which stores the given pointer in uIMain.
    // MakeAds clears the host's call list as its last step, so the call counts in the tests leave
    // out the calls made while the ad objects start.
    void SetUp() override {
        RunScreenTest::SetUp();
        hud = MakeHud();  // the stars fly to its diamond counter
        ASSERT_NE(hud, nullptr);
        host = &MakeAds();
        game = MakeController(hud);
        RecordRunEvents();
        reward = UIManager::Instance().GetUI<UIPassedReward>();
        ASSERT_NE(reward, nullptr);
        ASSERT_TRUE(reward->m_Diamond);
    }
    // The play count goes in before Appear because opening depends on it: with 2 plays the dial
    // shows at once, with 3 a loaded interstitial hides it first.
    void Open(int playTimes) {
        Util::SetPlayTimes(playTimes);
        reward->Appear(true);
    }
    float PointerAngle() const { return UIPassedReward::ZAngle(reward->TransPointRoot.get()); }
    // Steps until the stored balance has grown by `count` (or `seconds` have passed).
    int StepUntilPaid(int from, int count, float seconds) {
        // Counts 60 steps to a second, so a limit of 2.0 allows at most 120 frames. The balance is
        // read before each step and the loop ends on the first frame that reaches the target. The
        // result can exceed `count` if that frame overpays, which is why callers compare with
        // equality.
        for (int i = 0; i < static_cast<int>(seconds * 60) && Util::GetDiamond() < from + count;
             ++i)
            Step();
        return Util::GetDiamond() - from;
    }

    UIMain* hud = nullptr;
    eng::ScriptedHost* host = nullptr;
    GameManager* game = nullptr;
    UIPassedReward* reward = nullptr;
};

TEST_F(PassedRewardTest, BordersComeFromTheTemplateAndTheDialReadsTenTwentyThirtyTwentyTen) {
    // The cases below use the borders as read from the layout, not the literals, so a tiny
    // rounding error cannot push a border case into the next zone. The four borders cut the 70
    // degrees from 35 to -35 into five zones of 14 degrees.
    const float l0 = reward->mPointLevel0, l1 = reward->mPointLevel1;
    const float l2 = reward->mPointLevel2, l3 = reward->mPointLevel3;
    EXPECT_NEAR(l0, 21.0f, 1e-3f);
    EXPECT_NEAR(l1, 7.0f, 1e-3f);
    EXPECT_NEAR(l2, -7.0f, 1e-3f);
    EXPECT_NEAR(l3, -21.0f, 1e-3f);
    struct Case {
        float angle;
        int count;
    };
    // An angle exactly on a border pays the zone on the border's +35 side.
    for (const Case c : {Case{35, 10}, Case{l0, 10}, Case{l0 - 0.1f, 20}, Case{l1, 20},
                         Case{l1 - 0.1f, 30}, Case{0, 30}, Case{l2, 30}, Case{l2 - 0.1f, 20},
                         Case{l3, 20}, Case{l3 - 0.1f, 10}, Case{-35, 10}})
        EXPECT_EQ(reward->CountForAngle(c.angle), c.count) << "at " << c.angle << " degrees";
}

TEST_F(PassedRewardTest, AnglesReadInTheSignedHalfTurn) {
    eng::Node* n = reward->TransPointRoot.get();
    // 180 must come back as +180, so the positive end of the half turn is the one kept.
    for (const float deg : {35.0f, -35.0f, 180.0f, 0.0f}) {
        n->SetLocalEulerAngles({0, 0, deg});
        EXPECT_NEAR(UIPassedReward::ZAngle(n), deg, 1e-3f);
    }
    // 325 lies past the half turn, so it reads as 325 - 360 = -35. Without this wrap the lower
    // half of the dial could not be compared with the negative borders.
    n->SetLocalEulerAngles({0, 0, 325.0f});
    EXPECT_NEAR(UIPassedReward::ZAngle(n), -35.0f, 1e-3f);
}

TEST_F(PassedRewardTest, NewDevicesSeeTheDialAtOnceAndThePointerAlwaysStartsAtThirtyFive) {
    host->SetBoolResult("isInterstitialLoaded", true);
    // Leaves the pointer away from its start, so the 35 degrees checked after opening can only
    // come from the opening itself.
    reward->TransPointRoot->SetLocalEulerAngles({0, 0, -20});
    Open(2);
    EXPECT_EQ(host->CallCount("isInterstitialLoaded"), 0u);
    EXPECT_TRUE(Shown(reward->ObjRoot));
    EXPECT_TRUE(Shown(reward->m_Btn1));
    EXPECT_TRUE(Shown(reward->m_Btn2));
    EXPECT_FALSE(Shown(reward->m_StarsRoot));
    EXPECT_NEAR(PointerAngle(), 35.0f, 1e-3f);
    // One sweep covers 70 degrees in 1.5 seconds, so 0.75 seconds move the pointer 35 degrees,
    // from 35 to 0. A frame is worth about 0.8 degrees, and the tolerance of 1.5 absorbs just
    // under two frames.
    StepSeconds(0.75f);
    EXPECT_NEAR(PointerAngle(), 0.0f, 1.5f);  // linear: halfway
    StepSeconds(0.75f);
    EXPECT_NEAR(PointerAngle(), -35.0f, 1.5f);
    StepSeconds(0.75f);
    EXPECT_NEAR(PointerAngle(), 0.0f, 1.5f);  // and back
}

TEST_F(PassedRewardTest, TheSwingGoesOnUnderAnInterstitial) {
    host->SetBoolResult("isInterstitialLoaded", true);
    Open(3);
    EXPECT_FALSE(Shown(reward->ObjRoot));
    StepSeconds(0.5f);
    // After half a second a linear swing stands near 35 - 23.3 = 11.7 degrees, so a bound of 30 is
    // enough to tell it from a pointer still waiting at 35.
    EXPECT_LT(PointerAngle(), 30.0f);
    Send(EventEnum::InterstitialClose);
    EXPECT_TRUE(Shown(reward->ObjRoot));
}

TEST_F(PassedRewardTest, NoThanksPaysTenOnePerStarThenRestartsAfterThreeTenths) {
    // Starts from a known value, so the drop to 2 checked below shows that a payout uses up one.
    Util::SetDoubleRewardCount(3);
    const int before = Util::GetDiamond();
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnBtnThanks"));
    EXPECT_FALSE(Shown(reward->m_Btn1));
    EXPECT_FALSE(Shown(reward->m_Btn2));
    EXPECT_FALSE(Shown(reward->ObjStarContent));
    EXPECT_TRUE(Shown(reward->m_StarsRoot));
    EXPECT_EQ(Util::GetDiamond(), before);  // paid as the stars arrive, not before

    EXPECT_EQ(StepUntilPaid(before, 10, 2.0f), 10);
    EXPECT_EQ(Util::GetDoubleRewardCount(), 2);
    EXPECT_TRUE(runEvents.empty());
    // 0.25 and then 0.1 seconds put the two checks on either side of the 0.3 second delay, which
    // runs from the last star paid.
    StepSeconds(0.25f);
    EXPECT_TRUE(runEvents.empty());
    EXPECT_TRUE(reward->IsAppear());
    StepSeconds(0.1f);
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
    EXPECT_FALSE(reward->IsAppear());
    EXPECT_EQ(Util::GetDiamond(), before + 10);
}

TEST_F(PassedRewardTest, AGrantedVideoPaysTheZoneThePointerStandsIn) {
    host->SetBoolResult("isRewardLoaded", true);
    struct Case {
        eng::Node* border;  // the pointer stands exactly on this border
        int count;
    };
    // A border pays the zone on its +35 side: the one at 7 degrees gives 20 and the one at -7
    // gives 30.
    const Case cases[] = {{reward->TransPointLevel_1.get(), 20},
                          {reward->TransPointLevel_2.get(), 30}};
    for (const Case& c : cases) {
        // Both cases share one screen and one event list. Without the clear, the second case would
        // find two Restart entries; the starting balance is read again for the same reason.
        runEvents.clear();
        const int before = Util::GetDiamond();
        Open(1);
        StepSeconds(0.3f);
        ASSERT_TRUE(Press(reward, "OnBtnVideo"));
        Step(2);
        // The pointer is placed and the success sent with no frame in between. A step here would
        // let the swing carry it off the border and could change the zone paid.
        reward->TransPointRoot->SetLocalRotation(c.border->localRotation());
        Send(EventEnum::Ad_Success);
        EXPECT_EQ(reward->mStartCount, c.count);
        const float stopped = PointerAngle();
        EXPECT_EQ(StepUntilPaid(before, c.count, 3.0f), c.count);
        EXPECT_FLOAT_EQ(PointerAngle(), stopped);  // the swing stopped
        StepSeconds(0.5f);
        EXPECT_EQ(Util::GetDiamond(), before + c.count);
        EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
        EXPECT_FALSE(reward->IsAppear());
    }
    EXPECT_EQ(host->CallCount("showRewardAd"), 2u);
}

TEST_F(PassedRewardTest, HitWithoutAVideoPaysNothingAndGivesUpAfterOneAndAHalfSeconds) {
    const int before = Util::GetDiamond();
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnBtnVideo"));
    // 1.4 seconds stop just short of the give-up and the next 0.2 pass it, at 1.6 in total.
    StepSeconds(1.4f);
    EXPECT_TRUE(reward->IsAppear());
    EXPECT_TRUE(runEvents.empty());
    StepSeconds(0.2f);
    EXPECT_FALSE(reward->IsAppear());
    // The -1 is a value sent with the event, since the recorder writes -99 when there are no
    // parameters. No Restart accompanies it.
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Revive(-1)"}));
    EXPECT_TRUE(Logged("UIPassedReward:DelayClose!!!"));
    EXPECT_EQ(Util::GetDiamond(), before);
}

TEST_F(PassedRewardTest, NoThanksDuringTheGiveUpPaysTenAndCancelsIt) {
    const int before = Util::GetDiamond();
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnBtnVideo"));  // no video: the give-up is pending
    StepSeconds(1.0f);
    ASSERT_TRUE(Press(reward, "OnBtnThanks"));
    EXPECT_EQ(StepUntilPaid(before, 10, 3.0f), 10);
    // Only half a second of the give-up was left when no-thanks was pressed, so this wait outlasts
    // it. A give-up still pending would add Revive(-1) to the events and its line to the log.
    StepSeconds(1.0f);
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
    EXPECT_FALSE(Logged("UIPassedReward:DelayClose!!!"));
    EXPECT_EQ(Util::GetDiamond(), before + 10);
}

TEST_F(PassedRewardTest, OncePayingStartsLateTapsAndAdEventsChangeNothing) {
    host->SetBoolResult("isRewardLoaded", true);
    const int before = Util::GetDiamond();
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnBtnVideo"));
    reward->TransPointRoot->SetLocalRotation(reward->TransPointLevel_2->localRotation());
    Send(EventEnum::Ad_Success);  // pays 30
    // The buttons are hidden, but a queued tap or a late answer of the host still reaches them.
    reward->OnBtnThanks();
    // Called directly because Press goes through hit testing, which a hidden button would not
    // pass.
    reward->OnBtnVideo();
    Send(EventEnum::Ad_Success);
    // Before a payout this event closes the screen at once, so the screen still being up
    // afterwards shows that it was ignored.
    Send(EventEnum::Ad_Fail, 0);
    EXPECT_TRUE(reward->IsAppear());
    EXPECT_EQ(host->CallCount("showRewardAd"), 1u);
    EXPECT_EQ(StepUntilPaid(before, 30, 3.0f), 30);
    StepSeconds(1.0f);
    EXPECT_EQ(Util::GetDiamond(), before + 30);
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
}

TEST_F(PassedRewardTest, AVideoThatFailsToShowClosesAtOnceWithoutPay) {
    host->SetBoolResult("isRewardLoaded", true);
    const int before = Util::GetDiamond();
    Open(1);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnBtnVideo"));
    Send(EventEnum::Ad_Fail, 0);
    EXPECT_FALSE(reward->IsAppear());
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
    // Longer than the 1.5 second give-up, so a late payout would show in the balance as well.
    StepSeconds(2.0f);
    EXPECT_EQ(Util::GetDiamond(), before);
}

TEST_F(PassedRewardTest, ThirtyStarsFlyForTheTopPrize) {
    ASSERT_GE(reward->m_Stars.size(), 30u);
    const int before = Util::GetDiamond();
    Open(1);
    // Starts the payout directly, so the number of stars does not depend on where the pointer
    // stands.
    reward->GetStar(30);
    int shown = 0;
    for (const auto& star : reward->m_Stars) shown += Shown(star) ? 1 : 0;
    EXPECT_EQ(shown, 30);
    EXPECT_EQ(StepUntilPaid(before, 30, 3.0f), 30);
    // The last leg ends on the counter's local place, in the frame both parents share.
    EXPECT_EQ(reward->m_Stars[0]->node().localPosition(), reward->m_Diamond->localPosition());
}

TEST_F(PassedRewardTest, ALayoutWithTooFewStarsStillPaysTheWholeReward) {
    skytest::ExpectError expected("UIPassedReward:");
    reward->m_Stars.resize(4);
    const int before = Util::GetDiamond();
    Open(1);
    reward->GetStar(10);
    EXPECT_TRUE(Logged("star images"));
    EXPECT_EQ(Util::GetDiamond(), before + 6);  // the stars that cannot fly are paid at once
    EXPECT_EQ(StepUntilPaid(before, 10, 3.0f), 10);
    // Covers the 0.3 second delay between the last star and Restart.
    StepSeconds(0.5f);
    EXPECT_EQ(runEvents, (std::vector<std::string>{"Restart"}));
}

}  // namespace
}  // namespace screentest
