/*
 * Plays tween sequences frame by frame and compares positions, callbacks and lifetimes with
 * timelines worked out by hand. Tests build a sequence by chaining calls, then advance it with
 * Frames, whose default step of 0.25 s puts times such as 1.25 s exactly on a frame. Steps add up
 * within a test, so each check depends on the frames run before it. Callbacks leave their traces
 * in log or in local counters. A sequence has to be complete before its first frame, since later
 * additions are refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/unit/engine/tween/tween_test_fixture.h"

namespace eng {
namespace {

TEST_F(TweenTest, SequencePlacesTweensIntervalsAndCallbacksOnOneTimeline) {
    // x: 0 -> 1 over [0, 1], pause to 1.5, 1 -> 2 over [1.5, 2.5]; y: 0 -> 1 over [0.5, 1].
    SequenceRef seq = Tween::Sequence()
                          .Append(Tween::LocalMoveX(node, 1, 1).SetEase(Ease::Linear))
                          .AppendInterval(0.5f)
                          .Append(Tween::LocalMoveX(node, 2, 1).SetEase(Ease::Linear))
                          .Insert(0.5f, Tween::LocalMoveY(node, 1, 0.5f).SetEase(Ease::Linear))
                          .InsertCallback(1.25f, [&] { log.push_back("at 1.25"); })
                          .AppendCallback([&] { log.push_back("end"); })
                          .OnComplete([&] { log.push_back("complete"); });
    // The appended parts add up to 1 + 0.5 + 1. The inserted tween ends at 1 and the inserted
    // callback sits at 1.25, so neither makes the sequence longer.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
    struct Step {
        int frames;
        glm::vec2 xy;
        std::size_t logged;
    };
    // Frames are counted from the previous row, and logged is the running total. The last row
    // jumps from 1 to 3 because the end callback and the completion fire in the same frame.
    const Step steps[] = {
        {2, {0.5f, 0}, 0},                                         // 0.5 s
        {1, {0.75f, 0.5f}, 0}, {1, {1, 1}, 0},    {1, {1, 1}, 1},  // 1.25: the inserted callback
        {1, {1, 1}, 1},        {2, {1.5f, 1}, 1}, {2, {2, 1}, 3},
    };
    for (const Step& s : steps) {
        Frames(s.frames);
        EXPECT_EQ(glm::vec2(node->localPosition()), s.xy) << "at " << seq.Elapsed();
        EXPECT_EQ(log.size(), s.logged);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"at 1.25", "end", "complete"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.activeCount(), 0u);  // the placed tweens went with it
}

TEST_F(TweenTest, RestartingSequenceRewindsItsTweensAndRepeatsCallbacks) {
    // The sideways platform: out, wait, back, forever.
    int ends = 0;
    // One loop lasts 1 + 0.5 + 0.5 = 2 s, with the callback at its very end.
    SequenceRef seq = Tween::Sequence()
                          .Append(Tween::LocalMoveX(node, 1, 1).SetEase(Ease::Linear))
                          .AppendInterval(0.5f)
                          .Append(Tween::LocalMoveX(node, 0, 0.5f).SetEase(Ease::Linear))
                          .AppendCallback([&] { ++ends; })
                          .SetLoops(-1, LoopType::Restart);
    Frames(10);  // 2.5 s: one loop of 2 s and 0.5 s into the next
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    Frames(40);  // 10 s: five more loops
    // At 12.5 s in all, six loops are done and the seventh is 0.5 s in, so X matches the first
    // check. A restart that failed to rewind the tweens would drift.
    EXPECT_EQ(ends, 6);
    EXPECT_FLOAT_EQ(X(), 0.5f);
    EXPECT_TRUE(seq.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysBackwardsOnOddLoops) {
    int outs = 0;
    // The timeline is 2 s long with the callback at 1 s. The second loop runs it from 2 back to 0,
    // so 3.5 s of play stands at 4 - 3.5 = 0.5.
    SequenceRef seq = Tween::Sequence()
                          .Append(Tween::LocalMoveX(node, 1, 1).SetEase(Ease::Linear))
                          .AppendCallback([&] { ++outs; })
                          .AppendInterval(1)
                          .SetLoops(2, LoopType::Yoyo);
    Frames(10);  // 2.5 s: 0.5 s back from the end, still in the interval
    EXPECT_FLOAT_EQ(X(), 1.0f);
    Frames(4);  // 3.5 s: timeline at 0.5
    EXPECT_FLOAT_EQ(X(), 0.5f);
    Frames(2);
    EXPECT_FLOAT_EQ(X(), 0.0f);
    EXPECT_EQ(outs, 1);  // callbacks fire going forward only
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceIsFrozenOnceItPlaysAndRefusesTweensAlreadyRunning) {
    TweenRef running = Tween::LocalMoveY(node, 1, 1);
    // One frame sets this tween going by itself, which is what makes the append below refuse it.
    Frames(1);
    SequenceRef seq = Tween::Sequence().Append(Tween::LocalMoveX(node, 1, 1)).Append(running);
    EXPECT_TRUE(Log::Contains("already plays or sits in a sequence", LogLevel::Warning));
    // This frame starts the sequence. Before it, the interval would still be accepted and the
    // duration would be 6, not 1.
    Frames(1);
    seq.AppendInterval(5);
    EXPECT_TRUE(Log::Contains("after the sequence started playing", LogLevel::Warning));
    EXPECT_FLOAT_EQ(seq.Duration(), 1.0f);
}

TEST_F(TweenTest, DestroyedTargetDropsItsTweenSilentlyButNotTheSequence) {
    Node* star = scene.CreateNode("Star");
    int completed = 0;
    // Both callbacks raise the same counter, so one check covers updates and completion alike.
    Tween::LocalMoveX(star, 1, 1).OnComplete([&] { ++completed; }).OnUpdate([&] { ++completed; });
    SequenceRef seq = Tween::Sequence()
                          .Append(Tween::LocalMoveY(star, 1, 0.5f))
                          .Append(Tween::LocalMoveY(node, 1, 0.5f).SetEase(Ease::Linear))
                          .OnComplete([&] { log.push_back("sequence done"); });
    Frames(1);
    // The first frame already ran the update callback, so the count starts again just before the
    // target goes away.
    completed = 0;
    scene.Destroy(star);
    scene.FlushDestroyed();
    // Brings the total to 1.25 s, past the sequence's 1 s, so its second tween has time to finish
    // on the surviving node.
    Frames(4);
    EXPECT_EQ(completed, 0);
    EXPECT_FLOAT_EQ(node->localPosition().y, 1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"sequence done"}));
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// Slots reserved up front are handed out as grown ones would be: same handles, same order.
TEST_F(TweenTest, ReservedSlotsGiveTheHandlesAndOrderOfGrownOnes) {
    using Handles = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    auto play = [&](TweenService& service, std::size_t reserve) {
        // Tween calls create their tweens in the service installed here, so one script can fill
        // either service. The fixture's own service is put back before returning.
        svc().tweens = &service;
        service.Reserve(reserve);
        Handles handles;
        std::vector<std::string> done;
        // Both index and generation are kept, since a slot number alone would not tell two users
        // of one slot apart.
        auto note = [&handles](TweenId id) { handles.emplace_back(id.index, id.generation); };
        // Tweens end between rounds, so later rounds reuse freed slots and make new ones.
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 4; ++i)
                note(Tween::LocalMoveX(node, static_cast<float>(i),
                                       0.25f * static_cast<float>(i + 1))
                         .OnComplete([&done, round, i] {
                             done.push_back(std::to_string(round) + "." + std::to_string(i));
                         })
                         .id());
            // Only the sequence's own handle is noted, not those of the two tweens placed in it.
            // That makes five handles a round and 15 for each play.
            note(Tween::Sequence()
                     .Append(Tween::LocalMoveY(node, 1, 0.25f))
                     .Append(Tween::LocalMoveY(node, 0, 0.25f))
                     .AppendCallback([&done, round] { done.push_back(std::to_string(round)); })
                     .id());
            Frames(2);
        }
        Frames(8);
        svc().tweens = &tweens;
        return std::pair{handles, done};
    };
    // Both services are built with the same argument, leaving the reserve as the only difference
    // between the two plays.
    TweenService grown{7}, reserved{7};
    const auto expected = play(grown, 0);
    EXPECT_EQ(play(reserved, 6), expected);
    EXPECT_GT(grown.slotCount(), 6u) << "the play outgrows the reserve";
    EXPECT_EQ(reserved.slotCount(), grown.slotCount());
}

}  // namespace
}  // namespace eng
