// One bounce's timing and distance, steering by the pointer, and the speed of a bounce.
#include "tests/unit/game/gameplay/gameplay_fixture.h"

TEST_F(GameplayFixture, ABounceCoversOnePlatformInTwiceTheHalfBounce) {
    Load(1);
    StraightLane();
    gm->StartTheGame();
    // Step 0, no buff: half a bounce is 3.5 / 6 / 2 s; the whole bounce 35 frames.
    EXPECT_NEAR(gm->speedBounceInSeconds, 3.5f / 6.0f * 0.5f, 1e-5f);
    EXPECT_EQ(gm->point, 0) << "the start platform is never judged";

    // The top of a 35-frame bounce is at frame 17.5, so after 17 frames the ball is almost there
    // and the carrier has gone 17 / 60 * 6 = 1.7 units.
    Frames(17);
    EXPECT_NEAR(Carrier()->position().z, 17.0f / 60.0f * 6.0f, 0.02f) << "6 units per second";
    EXPECT_GT(Ball()->position().y, 1.9f) << "near the top of the bounce";

    int frames = 17;
    // mSteps leaves 0 at the first landing; the limit of 100 frames ends the loop if that never
    // happens.
    while (GameManager::Run().mSteps == 0 && frames < 100) {
        app->Frame();
        ++frames;
    }
    EXPECT_NEAR(frames, 35, 1);
    // The landing frame may overshoot in time, but the carrier must stand at exactly 3.5, or the
    // error would add up from bounce to bounce.
    EXPECT_FLOAT_EQ(Carrier()->position().z, 3.5f);
    EXPECT_NEAR(Ball()->position().y, 0.0f, 1e-4f);
    EXPECT_EQ(gm->point, 1) << "the first judged landing is at z = 3.5";
    EXPECT_FLOAT_EQ(gm->posZTarget, 7.0f);
}

TEST_F(GameplayFixture, BounceLengthFollowsTheSpeedRule) {
    struct Case {
        const char* name;
        float flag;
        int autoJumpSteps;
        float halfBounce;
    };
    // The flag scales the speed for speed-up, 6 * 1.2 = 7.2 units per second, but the slow flag of
    // 0 gives the normal length rather than a division by zero. With auto-jump steps left the
    // speed is 24, so half a bounce takes about 0.073 s.
    const Case cases[] = {
        {"normal", 1.0f, 0, 3.5f / 6.0f * 0.5f},
        {"speed-up", 1.2f, 0, 3.5f / 7.2f * 0.5f},
        {"slow", 0.0f, 0, 3.5f / 6.0f * 0.5f},
        {"auto-jump", 1.0f, 5, 3.5f / 24.0f * 0.5f},
    };
    Load(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        StraightLane();
        gm->mSpeedFlag = c.flag;
        GameManager::Run().mAutoJumpSteps = c.autoJumpSteps;
        // The bounce length is worked out here, so the flag and the step count must be set before
        // this call.
        gm->StartTheGame();
        EXPECT_NEAR(gm->speedBounceInSeconds, c.halfBounce, 1e-5f);
        // The forward tween spans the whole bounce, rise and fall, hence twice the half.
        EXPECT_NEAR(gm->forwardTween().Duration(), 2.0f * c.halfBounce, 1e-5f);
    }
}

TEST_F(GameplayFixture, SteeringGlidesTowardThePointersPlace) {
    struct Case {
        int level;
        float pointerX;  // pixels on a 720-wide screen
        float target;    // carrier x the ball glides to
    };
    // S = 14: the screen edges map to +-7, clamped to +-3.5 on levels up to 30.
    const Case cases[] = {
        {1, 720.0f, 3.5f}, {1, 0.0f, -3.5f},   {1, 540.0f, 3.5f},
        {1, 432.0f, 1.4f}, {40, 720.0f, 7.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", pointer " << c.pointerX);
        // The first case loads the game; later cases change the stored level and reset.
        if (!gm) Load(c.level);
        store->SetInt("ENDLESS_LEVEL", c.level);
        // One frame with the pointer up clears the latch left by the case before.
        held = false;
        Frames(1);
        Reset();
        StraightLane();
        gm->StartTheGame();

        held = true;
        pointerX = c.pointerX;
        Frames(1);
        EXPECT_FLOAT_EQ(Carrier()->position().x, 0.0f) << "the first frame of a press only latches";
        EXPECT_NE(gm->mLastTouchX, 0.0f);
        Frames(1);
        EXPECT_NEAR(Carrier()->position().x, c.target / 6.0f, 1e-4f)
            << "a sixth of the gap at 60 fps";
        Frames(9);
        // Each frame leaves 5/6 of the gap. After ten gliding frames, one above and nine here,
        // about 0.16 of it remains, so a target of 3.5 gives x of about 2.93.
        EXPECT_NEAR(Carrier()->position().x, c.target * (1.0f - std::pow(5.0f / 6.0f, 10.0f)),
                    1e-3f);

        held = false;
        Frames(1);
        EXPECT_FLOAT_EQ(gm->mLastTouchX, 0.0f) << "a release clears the latch";
    }
}

TEST_F(GameplayFixture, PressAtTheScreenCentreNeverLatches) {
    Load(1);
    StraightLane();
    gm->StartTheGame();
    held = true;
    // The centre of the 720-wide screen is an offset of 0, the same value mLastTouchX has after a
    // release, so a press held here looks like no press.
    pointerX = 360.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(gm->mLastTouchX, 0.0f);
    EXPECT_FLOAT_EQ(Carrier()->position().x, 0.0f);
}

TEST_F(GameplayFixture, NoSteeringBeforeTheRunOrDuringAutoJump) {
    Load(40);
    StraightLane();
    held = true;
    pointerX = 700.0f;
    Frames(10);
    EXPECT_FLOAT_EQ(Carrier()->position().x, 0.0f) << "lobby: no bounce, no steering";

    // Started before the run so that the very first bounce is already an auto-jump.
    gm->StartAutoJump();
    gm->StartTheGame();
    Frames(6);
    EXPECT_FLOAT_EQ(gm->mLastTouchX, 0.0f);
    EXPECT_NEAR(Carrier()->position().x, 0.0f, 1e-4f) << "auto-jump flies to the drop points only";
}

TEST_F(GameplayFixture, CameraTrailsTheCarrierInNormalPlay) {
    Load(1);
    StraightLane();
    gm->StartTheGame();
    Frames(20);
    EXPECT_NEAR(gm->mMainCamera->position().z, Carrier()->position().z - 8.63f, 1e-3f);
}

TEST_F(GameplayFixture, AutoJumpFollowsAPlatformThatMovesDuringTheFlight) {
    Load(40);
    StraightLane();
    Platform* target = Row(2);
    ASSERT_NE(target, nullptr);
    gm->StartAutoJump();
    gm->StartTheGame();
    // The pad slides away while the ball is in the air, further than its own half-width.
    eng::Tween::MoveX(&target->node(), 2.5f, gm->forwardTween().Duration() * 0.8f)
        .SetEase(eng::Ease::Linear);
    // The pad stops at 80% of the flight, so aiming once at take-off would miss it; the ball has
    // to follow the drop point in the air.
    ASSERT_TRUE(RunUntil([] { return GameManager::Run().mSteps >= 1; }, 120));
    EXPECT_FALSE(gm->isGameOver) << "the ball landed at x " << Carrier()->position().x;
    EXPECT_NEAR(Carrier()->position().x, target->GetAutoJumpDropX(), 0.02f);
}
