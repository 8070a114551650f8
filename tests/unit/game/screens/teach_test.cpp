// The tutorial pieces: the first-run screen, the teaching animation, the in-run finger.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/gameplay/game_start_count_down.h"
#include "game/gameplay/teach_touch.h"
#include "game/screens/ui_teach.h"
#include "game/screens/ui_teaching_gif.h"
#include "game/ui/ui_manager.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// The three fixtures cover the tutorial screen, the teaching animation with its delayed OK button,
// and the finger shown over the HUD during a run. The first two are fetched from UIManager, the
// finger from the HUD template. Animations are checked by stepping to a known moment, comparing
// positions, then closing and stepping again to see that nothing still moves.
class TeachTest : public RunScreenTest {};

TEST_F(TeachTest, OkFinishesTheTutorialForGoodAndStartsTheCountDown) {
    UIMain* hud = MakeHud();
    MakeController(hud);
    // A precondition: without it, the false expected after the press would prove nothing.
    ASSERT_TRUE(Util::IsShowTutorial());
    auto* teach = UIManager::Instance().ShowUI<UITeach>();
    ASSERT_NE(teach, nullptr);
    StepSeconds(0.3f);

    ASSERT_TRUE(Press(teach, "OnBtnOK"));
    EXPECT_FALSE(teach->IsAppear());
    EXPECT_EQ(GetInt("_TUTORIAL"), 1);
    EXPECT_FALSE(Util::IsShowTutorial());
    EXPECT_TRUE(Shown(&hud->CountDown->node()));  // the countdown runs
}

TEST_F(TeachTest, HandSlidesFromItsRestingPlaceOnEveryShowing) {
    auto* teach = UIManager::Instance().GetUI<UITeach>();
    ASSERT_NE(teach, nullptr);
    ASSERT_TRUE(teach->ImageHand);
    eng::Node* hand = &teach->ImageHand->node();
    const float rest = teach->mHandPosX;
    const float y = hand->localPosition().y;
    // The second showing begins with the hand where the first one stopped, so it finds the resting
    // place only if Appear puts it back.
    for (int showing = 0; showing < 2; ++showing) {
        teach->Appear(true);
        EXPECT_FLOAT_EQ(hand->localPosition().x, rest);
        // The hand travels 358 units in 1.5 s, so it has done 179 at half time.
        StepSeconds(0.75f);
        EXPECT_NEAR(hand->localPosition().x, rest + 179.0f, 3.0f);
        EXPECT_FLOAT_EQ(hand->localPosition().y, y);
        StepSeconds(0.75f);
        EXPECT_NEAR(hand->localPosition().x, rest + 358.0f, 3.0f);
        teach->DisAppear();
        const float stopped = hand->localPosition().x;
        StepSeconds(0.5f);
        EXPECT_FLOAT_EQ(hand->localPosition().x, stopped);  // no tween left behind
    }
}

TEST_F(TeachTest, TheContinueButtonAfterARevivePlaysTheCountDown) {
    UIMain* hud = MakeHud();
    GameManager* game = MakeController(hud);
    // The controller sits on an inactive node and its start-up never runs, so the test hands it
    // the button itself.
    game->mStartGameButton = hud->node().Find("StartGameButton");
    ASSERT_TRUE(game->mStartGameButton);
    game->mStartGameButton->SetActive(true);
    // A tap goes through hit testing, unlike Press, which names the handler, so the button has to
    // be active and reachable.
    ASSERT_TRUE(Tap(*game->mStartGameButton.get()));
    EXPECT_TRUE(Shown(&hud->CountDown->node()));
    EXPECT_FALSE(Shown(game->mStartGameButton));  // the controller puts it away
}

class TeachingGifTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        gif = UIManager::Instance().GetUI<UITeachingGif>();
        ASSERT_NE(gif, nullptr);
        ASSERT_TRUE(gif->BtnOK);
    }
    bool OkShown() const { return Shown(gif->BtnOK); }
    UITeachingGif* gif = nullptr;
};

TEST_F(TeachingGifTest, OkAppearsAfterSevenSecondsOfEachShowing) {
    gif->Appear(true);
    EXPECT_FALSE(OkShown());
    StepSeconds(6.9f);
    EXPECT_FALSE(OkShown());

    // Closed early: the wait is dropped, and the next showing waits the full 7 s again.
    gif->DisAppear();
    // 6.9 s plus this second passes the 7 s mark. A wait that survived the close would have fired
    // by now and shown the button on reopening.
    StepSeconds(1.0f);
    gif->Appear(true);
    EXPECT_FALSE(OkShown());
    StepSeconds(6.9f);
    EXPECT_FALSE(OkShown());
    StepSeconds(0.2f);
    EXPECT_TRUE(OkShown());
}

TEST_F(TeachingGifTest, OkClosesAndTheCloseActionRunsOnce) {
    int closed = 0;
    gif->RegisterCloseCallback([&closed] { ++closed; });
    gif->Appear(true);
    StepSeconds(7.1f);
    ASSERT_TRUE(Tap(gif->BtnOK->node()));
    EXPECT_FALSE(gif->IsAppear());
    EXPECT_EQ(closed, 1);
    // A second showing and closing would raise the count to 2 if the callback were kept after its
    // first run.
    gif->Appear(true);
    gif->DisAppear();
    EXPECT_EQ(closed, 1);  // the action was forgotten
}

class TeachTouchTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        touch = hud->TeachTouchScript.get();
        ASSERT_NE(touch, nullptr);
        ASSERT_TRUE(touch->ImgHand);
    }
    static float TimeScale() { return eng::svc().time->timeScale(); }
    float HandX() const { return touch->ImgHand->node().localPosition().x; }

    UIMain* hud = nullptr;
    TeachTouch* touch = nullptr;
};

TEST_F(TeachTouchTest, ShowSlowsTheGameWhileTheFingerMovesOnRealTime) {
    EXPECT_FALSE(Shown(&touch->node()));  // hidden from the start
    touch->Show();
    EXPECT_TRUE(Shown(&touch->node()));
    EXPECT_FLOAT_EQ(TimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(HandX(), -180.0f);
    // At a scale of 0.1, a scaled move would have run only 0.075 s of its course by now.
    StepSeconds(0.75f);  // real seconds: the step is unscaled
    EXPECT_NEAR(HandX(), -180.0f + 230.0f, 4.0f);

    touch->Show();  // already shown: nothing restarts
    EXPECT_NEAR(HandX(), -180.0f + 230.0f, 4.0f);

    touch->Hide();
    EXPECT_FLOAT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Shown(&touch->node()));
    const float stopped = HandX();
    StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(HandX(), stopped);
}

TEST_F(TeachTouchTest, HideWhenNotShownLeavesTheTimeScaleAlone) {
    // 0.5 is neither the slowed 0.1 nor the normal 1.0, so any write by Hide would be noticed.
    eng::svc().time->SetTimeScale(0.5f);
    touch->Hide();
    EXPECT_FLOAT_EQ(TimeScale(), 0.5f);
    EXPECT_FALSE(touch->mIsShow);
}

}  // namespace
}  // namespace screentest
