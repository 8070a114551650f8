/*
 * Steps tweens through the fixture's service, mostly in frames of 0.25 s, and compares the driven
 * values, the handles and the callback counts with results worked out by hand. The static
 * factories find their service through svc().tweens, so a test that swaps that pointer puts it
 * back before it goes on. Durations are mostly multiples of a frame, so ends and loop turns fall
 * exactly on a frame. Callbacks write to locals captured by reference, which have to outlive the
 * tweens that use them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/time.h"
#include "support/test_guard.h"
#include "tests/unit/engine/tween/tween_test_fixture.h"

namespace eng {
namespace {

TEST_F(TweenTest, MoveXDrivesOnlyXWithTheDefaultEaseAndEndsExactly) {
    node->SetLocalPosition({0, 5, 6});
    int completed = 0;
    TweenRef t = Tween::MoveX(node, 2, 1.0f).OnComplete([&] { ++completed; });
    Frames(1);  // 0.25 s: OutQuad(0.25) = 0.4375
    EXPECT_FLOAT_EQ(X(), 0.875f);
    Frames(1);
    // OutQuad(0.5) = 1 - 0.5 * 0.5 = 0.75, and 0.75 of the way from 0 to 2 is 1.5.
    EXPECT_FLOAT_EQ(X(), 1.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
    EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
    Frames(2);
    EXPECT_EQ(node->localPosition(), glm::vec3(2, 5, 6));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // Runs on past the end: completion must not fire a second time, and the service must have let
    // the tween go.
    Frames(4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, WorldMoveUnderAMovedParent) {
    Node* parent = scene.CreateNode("Parent");
    parent->SetLocalPosition({10, 0, 0});
    node->SetParent(parent, false);
    // The target is in world space. With the parent at x = 10, world 12 has to be written as local
    // 2.
    Tween::Move(node, {12, 1, 0}, 0.5f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(node->position(), glm::vec3(12, 1, 0));
    EXPECT_EQ(node->localPosition(), glm::vec3(2, 1, 0));
}

// The expected state of a linear tween of x from 0 to 1, one second per loop, after `frames`
// steps. A `loops` of -1 runs without end.
struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    int frames;  // of 0.25 s
    float x;
    bool active;
};

TEST_F(TweenTest, LoopsRestartAndYoyo) {
    // Four frames make one loop. Seven yoyo frames are 1.75 s, three quarters of the way back, so
    // x = 0.25. In the long run 405 frames are 101.25 s: 101 loops are done, the current one runs
    // backwards, and x = 1 - 0.25 = 0.75. An even yoyo count ends at the start, an odd one at the
    // target.
    const LoopCase cases[] = {
        {"restart, inside loop 2", 3, LoopType::Restart, 5, 0.25f, true},
        {"restart, inside loop 3", 3, LoopType::Restart, 10, 0.5f, true},
        {"restart, at the end", 3, LoopType::Restart, 12, 1.0f, false},
        {"yoyo, going out", 2, LoopType::Yoyo, 2, 0.5f, true},
        {"yoyo, at the turn", 2, LoopType::Yoyo, 4, 1.0f, true},
        {"yoyo, coming back", 2, LoopType::Yoyo, 7, 0.25f, true},
        {"yoyo, back at the start", 2, LoopType::Yoyo, 8, 0.0f, false},
        {"yoyo, odd count ends out", 3, LoopType::Yoyo, 12, 1.0f, false},
        {"endless yoyo, long run", -1, LoopType::Yoyo, 405, 0.75f, true},
        {"endless restart, long run", -1, LoopType::Restart, 401, 0.25f, true},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one node, so a tween still running from the last case, endless or not,
        // would go on writing x. The position is reset too, because the next tween starts from it.
        tweens.KillAll();
        node->SetLocalPosition({0, 0, 0});
        TweenRef t =
            Tween::LocalMoveX(node, 1, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        Frames(c.frames);
        EXPECT_NEAR(X(), c.x, 1e-5f);
        EXPECT_EQ(t.IsActive(), c.active);
    }
}

TEST_F(TweenTest, RelativeDelayedTweenReadsItsStartWhenItBegins) {
    TweenRef t =
        Tween::LocalMoveX(node, 2, 1.0f).SetRelative().SetDelay(0.5f).SetEase(Ease::Linear);
    Frames(1);
    node->SetLocalPosition({1, 0, 0});  // moved during the delay
    Frames(1);
    // The second frame uses up the 0.5 s delay exactly. The tween has not moved x yet, and Elapsed
    // leaves the delay out.
    EXPECT_FLOAT_EQ(X(), 1.0f);
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.0f);
    Frames(4);
    // Relative to the x = 1 found when the delay ended: 1 + 2 = 3. A start read at creation would
    // have given 2.
    EXPECT_FLOAT_EQ(X(), 3.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, ScaleAndRotateTakeTheShortWayRound) {
    Tween::Scale(node, 2.0f, 1.0f).SetEase(Ease::Linear);
    node->SetLocalEulerAngles({0, 0, 170});
    Tween::LocalRotate(node, {0, 0, -170}, 1.0f).SetEase(Ease::Linear);
    Frames(2);
    EXPECT_EQ(node->localScale(), glm::vec3(1.5f));
    // Halfway from 170 to -170 the short way is 180, not 0.
    EXPECT_NEAR(std::abs(node->localEulerAngles().z), 180.0f, 1e-3f);
    Frames(2);
    // The remainder drops whole turns, so an angle reported as 190 passes as well as -170.
    EXPECT_NEAR(std::remainder(node->localEulerAngles().z + 170.0f, 360.0f), 0.0f, 1e-3f);
}

TEST_F(TweenTest, ToDrivesPlainValuesOfEveryWidth) {
    float f = 0;
    glm::vec2 v2{0};
    glm::vec4 colour{1, 1, 1, 1};
    Tween::To([&] { return f; }, [&](float v) { f = v; }, 4.0f, 1.0f).SetEase(Ease::Linear);
    Tween::To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(2, -2), 1.0f)
        .SetEase(Ease::Linear);
    // A tween made by To knows only its getter and setter. SetTarget ties it to the node, which is
    // what lets IsTweening(node) find it below.
    Tween::To([&] { return colour; }, [&](glm::vec4 c) { colour = c; }, glm::vec4(1, 1, 1, 0), 0.5f)
        .SetTarget(node)
        .SetEase(Ease::Linear);
    // One frame is a quarter of the 1 s tweens, so f = 4 * 0.25 = 1, but half of the 0.5 s colour
    // fade, so alpha = 0.5.
    Frames(1);
    EXPECT_FLOAT_EQ(f, 1.0f);
    EXPECT_EQ(v2, glm::vec2(0.5f, -0.5f));
    EXPECT_EQ(colour, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_TRUE(Tween::IsTweening(node));
    Frames(4);
    EXPECT_FLOAT_EQ(f, 4.0f);
    EXPECT_EQ(colour.a, 0.0f);
}

TEST_F(TweenTest, DelayedCallOnScaledTimeWaitsOutAPauseAndUnscaledDoesNot) {
    Time time;
    time.SetTimeScale(0);
    Tween::DelayedCall(1.0f, [&] { log.push_back("scaled"); });
    Tween::DelayedCall(1.0f, [&] { log.push_back("unscaled"); }).SetUpdate(true);
    // A time scale of 0 keeps the scaled delta at 0 while the unscaled one goes on. The 61st step
    // is a margin, so that rounding in the sum of 1/60 steps cannot leave it just short of 1 s.
    for (int i = 0; i < 61; ++i) {
        time.Advance(1.0 / 60);
        tweens.Update(time.deltaTime(), time.unscaledDeltaTime());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled"}));
    time.SetTimeScale(1);
    // None of the paused time counted for the scaled call, so it still needs its full second,
    // which is four frames.
    Frames(4);
    EXPECT_EQ(log, (std::vector<std::string>{"unscaled", "scaled"}));
}

TEST_F(TweenTest, PausedTweenHoldsUntilPlayed) {
    TweenRef t = Tween::LocalMoveX(node, 1, 1.0f).SetEase(Ease::Linear);
    Frames(1);
    t.Pause();
    Frames(4);
    EXPECT_FLOAT_EQ(X(), 0.25f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // Play goes on from the held 0.25. The second spent paused is not caught up, or x would
    // already be 1.
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 0.5f);
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsToStart) {
    const glm::vec3 start{3, 4, 5};
    const glm::vec3 strength{0.2f, 0.2f, 0};
    node->SetLocalPosition(start);
    TweenRef t = Tween::ShakePosition(node, 0.25f, strength, 40, 45);
    float moved = 0;
    // 15 steps of 1/60 s make up the 0.25 s of the shake.
    for (int i = 0; i < 15 && t.IsActive(); ++i) {
        tweens.Update(1.0f / 60, 1.0f / 60);
        const glm::vec3 off = node->localPosition() - start;
        EXPECT_LE(std::abs(off.x), strength.x + 1e-5f);
        EXPECT_LE(std::abs(off.y), strength.y + 1e-5f);
        EXPECT_EQ(off.z, 0.0f);
        moved = std::max(moved, glm::length(off));
    }
    EXPECT_FALSE(t.IsActive());
    // A shake that never moved would pass the bounds above, so some real movement is required too.
    EXPECT_GT(moved, 0.05f);
    EXPECT_EQ(node->localPosition(), start);
}

TEST_F(TweenTest, ShakeRepeatsForTheSameSeed) {
    // Reseeds and recentres before each run, so the returned path depends on the seed alone. The
    // 30 steps cover the 0.5 s of the shake.
    auto path = [&](std::uint32_t seed) {
        tweens.SetSeed(seed);
        node->SetLocalPosition({0, 0, 0});
        Tween::ShakePosition(node, 0.5f, 1.0f);
        std::vector<glm::vec3> out;
        for (int i = 0; i < 30; ++i) {
            tweens.Update(1.0f / 60, 1.0f / 60);
            out.push_back(node->localPosition());
        }
        return out;
    };
    EXPECT_EQ(path(3), path(3));
    EXPECT_NE(path(3), path(4));
}

TEST_F(TweenTest, BadArgumentsAreLoggedAndFallBack) {
    int done = 0;
    Tween::LocalMoveX(node, 5, -1.0f).OnComplete([&] { ++done; });
    EXPECT_TRUE(Log::Contains("seconds must be finite and not negative", LogLevel::Warning));
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 5.0f);  // read as 0 s: done at the first frame
    EXPECT_EQ(done, 1);

    // A null node gives a warning and an empty handle, so a chained call needs no check of its
    // own.
    TweenRef none = Tween::Move(nullptr, {1, 1, 1}, 1);
    EXPECT_TRUE(Log::Contains("Tween::Move on a null node", LogLevel::Warning));
    EXPECT_FALSE(none.IsActive());
    none.SetEase(Ease::InBack).SetLoops(3).Kill();  // an empty handle ignores everything

    svc().tweens = nullptr;
    {
        // The braces limit the expected error to this one call.
        skytest::ExpectError noTweens("Tween::MoveX: no tween service in svc()");
        EXPECT_FALSE(Tween::MoveX(node, 1, 1).IsActive());
    }
    svc().tweens = &tweens;
}

TEST_F(TweenTest, HandleOfAFinishedTweenNeverReachesTheSlotsNextTenant) {
    TweenRef old = Tween::LocalMoveX(node, 1, 0.25f);
    Frames(1);
    ASSERT_FALSE(old.IsActive());
    TweenRef fresh = Tween::LocalMoveY(node, 1, 1.0f).SetEase(Ease::Linear);
    ASSERT_EQ(fresh.id().index, old.id().index);  // the pool reused the slot
    // Had these calls reached the new tenant, it would be killed, or loop forever after a 5 s
    // delay, and could not finish in the four frames below.
    old.SetLoops(-1).SetDelay(5);
    old.Kill();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsActive());
    Frames(4);
    EXPECT_FLOAT_EQ(node->localPosition().y, 1.0f);
    EXPECT_FALSE(fresh.IsActive());

    // A handle from a replaced service reads dead in the new one.
    TweenService other;
    svc().tweens = &other;
    TweenRef there = Tween::LocalMoveX(node, 3, 1.0f);
    // Put back before `other` goes out of scope, so that svc() does not keep a pointer to a dead
    // local.
    svc().tweens = &tweens;
    EXPECT_FALSE(there.IsActive());
}

TEST_F(TweenTest, RecycledSlotReleasesWhatItsCallbacksCaptured) {
    auto token = std::make_shared<int>(0);
    Tween::LocalMoveX(node, 1, 0.25f).OnComplete([token] {}).OnUpdate([token] {});
    Tween::DelayedCall(5, [token] {}).Kill();
    // The local token plus the copies in OnComplete and OnUpdate make 3. The killed delayed call
    // has already dropped its copy.
    EXPECT_EQ(token.use_count(), 3);
    Frames(1);
    EXPECT_EQ(token.use_count(), 1);
}

}  // namespace
}  // namespace eng
