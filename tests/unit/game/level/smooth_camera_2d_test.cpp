// Camera follow: normal play, the auto-jump chase, the end approach and the hand-back.
#include "game/level/smooth_camera_2d.h"

#include <glm/geometric.hpp>

#include "level_fixture.h"

namespace {

using leveltest::LevelFixture;
using L = LaneController;

// The camera starts at y 5 and z -8.63, and the ball at height 1 on the centre line. SetUp leaves
// follow->target unset, so a test that wants movement must assign the ball itself.
class SmoothCameraTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        cam = MakeCamera(-8.63f);
        follow = cam->AddComponent<SmoothCamera2D>();
        ball = scene().CreateNode("Ball");
        ball->SetPosition({0.0f, 1.0f, 0.0f});
    }
    eng::Node* cam = nullptr;
    eng::Node* ball = nullptr;
    SmoothCamera2D* follow = nullptr;
};

TEST_F(SmoothCameraTest, RemembersItsHeightAndDepthAndNeedsATarget) {
    EXPECT_EQ(SmoothCamera2D::instance, follow);
    EXPECT_FLOAT_EQ(follow->y, 5.0f);
    EXPECT_FLOAT_EQ(follow->z, -8.63f);
    ball->SetPosition({2.0f, 1.0f, 30.0f});
    follow->Follow(1.0f / 60.0f);
    Frames(3);
    EXPECT_EQ(cam->position(), glm::vec3(0.0f, 5.0f, -8.63f)) << "no target: nothing moves";
}

// Only x is eased: the step is 5 * dt of the gap, so 2 * 5 / 60 is about 0.167 after one frame. z
// jumps straight to the ball's z plus the starting depth, 10 - 8.63 = 1.37, which leaves the
// camera about 9.69 from the ball and so just inside 9.8.
TEST_F(SmoothCameraTest, NormalPlayEasesXAndKeepsTheOffset) {
    follow->target = ball;
    ball->SetPosition({2.0f, 1.0f, 10.0f});
    lane->AutoCamera = false;
    follow->Follow(1.0f / 60.0f);
    EXPECT_NEAR(cam->position().x, 2.0f * 5.0f / 60.0f, 1e-4f);
    EXPECT_FLOAT_EQ(cam->position().y, 5.0f);
    EXPECT_NEAR(cam->position().z, 10.0f - 8.63f, 1e-4f);
    EXPECT_TRUE(lane->AutoCamera) << "within 9.8 of the ball";
    // 0.5 * 5 is 2.5, so the easing factor has to stop at 1 or x would overshoot to about 4.75.
    follow->Follow(0.5f);  // a long step reaches the target at once
    EXPECT_NEAR(cam->position().x, 2.0f, 1e-4f);
}

TEST_F(SmoothCameraTest, AutoJumpChaseLagsCloserAndHigher) {
    follow->target = ball;
    lane->jumpMode = JumpMode::AutoJump;
    ball->SetPosition({0.0f, 1.0f, 20.0f});
    lane->AutoCamera = false;
    follow->Follow(1.0f / 60.0f);
    // One fifth of the way toward (x, y + 1, ball z + z - 2).
    const float aimZ = 20.0f - 8.63f - 2.0f;
    EXPECT_NEAR(cam->position().y, 5.0f + 0.2f * 1.0f, 1e-4f);
    // The goal is z 9.37, which is 18 ahead of the start, so the first call moves 3.6 to -5.03.
    EXPECT_NEAR(cam->position().z, -8.63f + (aimZ + 8.63f) * 0.2f, 1e-4f);
    EXPECT_FALSE(lane->AutoCamera) << "still far behind";
    // Every call leaves 0.8 of the gap, so after 61 calls the 18 units have shrunk to about
    // 0.00002.
    for (int i = 0; i < 60; ++i) follow->Follow(1.0f / 60.0f);
    EXPECT_NEAR(cam->position().z, aimZ, 1e-3f);
    EXPECT_NEAR(cam->position().y, 6.0f, 1e-3f);
    // Caught up: the hand-back depends only on the distance to the ball.
    EXPECT_EQ(lane->AutoCamera, glm::distance(cam->position(), ball->position()) < 9.8f);
    // The settled camera is still about 11.75 away. With the ball higher and nearer, one more call
    // brings it to z 8.57 and about 7.7 away, so the flag turns on.
    ball->SetPosition({0.0f, 4.0f, 16.0f});
    follow->Follow(1.0f / 60.0f);
    EXPECT_TRUE(lane->AutoCamera);
}

TEST_F(SmoothCameraTest, EndApproachHoldsAutoJumpOff) {
    follow->target = ball;
    lane->cameraMode = CameraMode::End;
    lane->jumpMode = JumpMode::AutoJump;
    // A non-zero count shows that the end mode itself clears the steps.
    L::Run().mAutoJumpSteps = 6;
    ball->SetPosition({0.0f, 1.0f, 40.0f});
    Frames(1);
    EXPECT_EQ(L::Run().mAutoJumpSteps, 0);
    EXPECT_NEAR(cam->position().z, 40.0f - 8.63f, 1e-4f) << "a fixed offset, no chase";
    EXPECT_FLOAT_EQ(cam->position().y, 5.0f);
}

TEST_F(SmoothCameraTest, SwitchedOffItFreezes) {
    follow->target = ball;
    ball->SetPosition({1.0f, 1.0f, 15.0f});
    follow->SetEnabled(false);
    Frames(5);
    EXPECT_EQ(cam->position(), glm::vec3(0.0f, 5.0f, -8.63f));
    follow->SetEnabled(true);
    Frames(1);
    // z has no easing outside the chase, so a single frame makes up everything missed while
    // disabled.
    EXPECT_NEAR(cam->position().z, 15.0f - 8.63f, 1e-4f);
}

}  // namespace
