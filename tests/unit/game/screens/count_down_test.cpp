// The start countdown: 3, 2, 1 on a mask with the steering hint, the run started at GO.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "game/gameplay/game_start_count_down.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// Drives a countdown through simulated time and checks the picture, mask, bar and callback at
// chosen moments. SetUp builds the HUD and keeps bare pointers to it and to its countdown. Each
// test then calls ShowCountDown and moves on with StepSeconds, whose steps add up, so changing one
// step shifts every later check in that test. WithPictures lets a derived fixture ask for the
// generated pictures before the HUD is made.
class CountDownTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        // The virtual call reaches a derived override because SetUp runs on a fully constructed
        // fixture; from a constructor it would give this class's false.
        if (WithPictures()) UsePictures();
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        countDown = hud->CountDown.get();
        ASSERT_NE(countDown, nullptr);
    }
    virtual bool WithPictures() const { return false; }
    const eng::Sprite* Picture() const { return countDown->ImgCountDown->sprite.get(); }
    float FingerX() const { return countDown->TransFinger->localPosition().x; }

    UIMain* hud = nullptr;
    GameStartCountDown* countDown = nullptr;
};

// The number pictures are generated; only the tests that tell them apart pay for drawing them.
class CountDownPicturesTest : public CountDownTest {
protected:
    bool WithPictures() const override { return true; }
};

TEST_F(CountDownPicturesTest, PicturesRunThreeTwoOneAndTheCallbackFiresOnceAtGo) {
    ASSERT_NE(countDown->CountDown_3, nullptr);  // the generated pictures resolve
    EXPECT_FALSE(Shown(&countDown->node()));     // idle until asked
    int calls = 0;
    hud->ShowCountDown([&calls] { ++calls; });
    EXPECT_TRUE(Shown(&countDown->node()));
    EXPECT_TRUE(Shown(countDown->ObjMask));
    EXPECT_TRUE(Shown(countDown->ObjBar));

    // The checks at 0.5, 1.5 and 2.5 s fall in the middle of each number, well away from the
    // moments the picture changes.
    StepSeconds(0.5f);
    EXPECT_EQ(Picture(), countDown->CountDown_3.get());
    EXPECT_NEAR(countDown->TransCountDown->localScale().x, 0.9f, 0.02f);  // shrinking linearly
    StepSeconds(1.0f);
    EXPECT_EQ(Picture(), countDown->CountDown_2.get());
    StepSeconds(1.0f);
    EXPECT_EQ(Picture(), countDown->CountDown_1.get());
    StepSeconds(0.4f);  // 2.9 s
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Shown(countDown->ObjMask));

    StepSeconds(0.2f);  // 3.1 s: GO
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Picture(), countDown->CountDown_GO.get());
    EXPECT_FALSE(Shown(countDown->ObjMask));
    EXPECT_FALSE(Shown(countDown->ObjBar));
    EXPECT_FALSE(eng::Tween::IsTweening(countDown->TransFinger.get()));
    EXPECT_TRUE(Shown(&countDown->node()));  // GO lingers

    StepSeconds(0.5f);  // 3.6 s
    EXPECT_FALSE(Shown(&countDown->node()));
    StepSeconds(2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(CountDownPicturesTest, ASecondCountDownRestartsThePulsesAndReplacesTheCallback) {
    int first = 0, second = 0;
    hud->ShowCountDown([&first] { ++first; });
    StepSeconds(1.5f);
    hud->ShowCountDown([&second] { ++second; });
    EXPECT_EQ(Picture(), countDown->CountDown_3.get());
    // The replaced countdown would have fired at 3.0 s. The new one began at 1.5 s and is due at
    // 4.5 s, so the checks at 4.4 and 4.6 s stand on either side of it.
    StepSeconds(2.9f);  // 4.4 s after the first start
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(CountDownTest, FingerSweepsBetweenTheTwoEndsAndBack) {
    hud->ShowCountDown(nullptr);
    const float left = countDown->LeftPoint->localPosition().x;
    const float right = countDown->RightPoint->localPosition().x;
    // With equal ends, a finger that never moved would pass the checks below.
    ASSERT_LT(left, right);
    EXPECT_FLOAT_EQ(FingerX(), left);
    // One sweep takes 1.5 s, so steps of 0.75 s land on the middle, the right end, and the middle
    // again at 2.25 s.
    StepSeconds(0.75f);
    EXPECT_NEAR(FingerX(), (left + right) / 2, 3.0f);  // linear
    StepSeconds(0.75f);
    EXPECT_NEAR(FingerX(), right, 3.0f);
    StepSeconds(0.75f);
    EXPECT_NEAR(FingerX(), (left + right) / 2, 3.0f);  // and back
}

TEST_F(CountDownTest, WithoutACountDownTheRunNeverStarts) {
    hud->CountDown = {};
    int calls = 0;
    hud->ShowCountDown([&calls] { ++calls; });
    // Four seconds is past the 3 s mark at which a working countdown would call back.
    StepSeconds(4.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(Logged("the HUD has no countdown"));
}

TEST_F(CountDownTest, WithoutThePulsingPictureTheTimingStillHolds) {
    // Clearing the reference leaves nothing to shrink, so this fails if the callback or the hiding
    // hangs on that animation.
    countDown->TransCountDown = {};
    int calls = 0;
    hud->ShowCountDown([&calls] { ++calls; });
    StepSeconds(2.9f);
    EXPECT_EQ(calls, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(calls, 1);
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown(&countDown->node()));
}

}  // namespace
}  // namespace screentest
