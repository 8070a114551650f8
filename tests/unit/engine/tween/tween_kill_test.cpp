#include <gtest/gtest.h>

#include "tests/unit/engine/tween/tween_test_fixture.h"

namespace eng {
namespace {

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete ? "complete" : "stop");
        tweens.KillAll();
        log.clear();
        Node* other = scene.CreateNode("Other");
        node->SetLocalPosition({0, 0, 0});
        node->SetLocalScale(glm::vec3(1));
        Tween::LocalMoveX(node, 1, 1).SetEase(Ease::Linear).OnComplete([&] { log.push_back("x"); });
        Tween::Sequence().Append(Tween::Scale(node, 3.0f, 1)).OnComplete([&] {
            log.push_back("seq");
        });
        TweenRef bystander = Tween::LocalMoveX(other, 1, 1);
        Frames(1);
        EXPECT_TRUE(Tween::IsTweening(node));

        EXPECT_EQ(Tween::Kill(node, complete), 2);
        EXPECT_FALSE(Tween::IsTweening(node));
        EXPECT_TRUE(bystander.IsActive());
        EXPECT_FLOAT_EQ(X(), complete ? 1.0f : 0.25f);
        EXPECT_FLOAT_EQ(node->localScale().x, complete ? 3.0f : 1.875f);  // OutQuad at 0.25
        const std::vector<std::string> expected =
            complete ? std::vector<std::string>{"x", "seq"} : std::vector<std::string>{};
        EXPECT_EQ(log, expected);
        Frames(4);
        EXPECT_FLOAT_EQ(X(), complete ? 1.0f : 0.25f);  // nothing moves it any more
    }
}

TEST_F(TweenTest, KillAllStopsEverythingAndCompletingRunsEachOnce) {
    int completed = 0;
    Tween::LocalMoveX(node, 1, 1).OnComplete([&] { ++completed; });
    Tween::DelayedCall(2, [&] { ++completed; });
    // Endless: completing jumps to the end of one loop.
    Tween::LocalMoveY(node, 4, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completed; });
    EXPECT_EQ(Tween::KillAll(true), 3);
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(node->localPosition(), glm::vec3(1, 4, 0));
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_EQ(Tween::KillAll(), 0);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensDuringUpdate) {
    // A completion that starts the next tween (the bounce chain): the new one waits a frame.
    TweenRef next;
    Tween::LocalMoveX(node, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        next = Tween::LocalMoveX(node, 2, 0.5f).SetEase(Ease::Linear);
    });
    // One that kills itself from its update, and one killed by an earlier tween's update.
    TweenRef self;
    int selfCompleted = 0;
    self = Tween::LocalMoveY(node, 1, 1).OnUpdate([&] { self.Kill(); }).OnComplete([&] {
        ++selfCompleted;
    });
    Node* other = scene.CreateNode("Other");
    TweenRef victim = Tween::LocalMoveX(other, 1, 1).SetEase(Ease::Linear);
    Tween::DelayedCall(0.25f, [&] { victim.Kill(); });  // started after victim, runs after it
    TweenRef killer = Tween::LocalMoveZ(other, 1, 1).OnUpdate([&] { victim.Kill(); });

    Frames(1);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    ASSERT_TRUE(next.IsActive());
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(selfCompleted, 0);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_FLOAT_EQ(other->localPosition().x, 0.25f);  // it advanced before the kill
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 1.5f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 2.0f);
    EXPECT_TRUE(killer.IsActive());

    // KillAll from inside a callback, and a completion killing itself again.
    int done = 0;
    TweenRef last;
    last = Tween::LocalMoveX(node, 0, 0.25f).OnComplete([&] {
        ++done;
        last.Kill(true);
        Tween::KillAll();
    });
    Frames(2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

}  // namespace
}  // namespace eng
