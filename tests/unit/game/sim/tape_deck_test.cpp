// What the deck puts on a tape gives the game the same input and time back, however the events
// of a frame came.
#include "game/sim/tape_deck.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/platform/headless_backend.h"
#include "game/sim/tape.h"

namespace {

// Everything the game can read of the pointer in one frame.
std::string Seen(const eng::Input& in) {
    // Puts the position, button state and touches into one string, so a frame can be compared as a
    // whole and a failure prints both sides.
    std::ostringstream s;
    s << in.mousePosition().x << "," << in.mousePosition().y << " held " << in.GetMouseButton(0)
      << " down " << in.GetMouseButtonDown(0) << " up " << in.GetMouseButtonUp(0);
    for (const eng::Touch& t : in.touches())
        s << " | touch " << t.fingerId << " " << static_cast<int>(t.phase) << " at " << t.position.x
          << "," << t.position.y << " moved " << t.deltaPosition.x << "," << t.deltaPosition.y;
    return s.str();
}

TEST(TapeDeck, AReplayGivesTheGameThePointerAsRecordedWhateverEventsMadeIt) {
    using eng::Input;
    // Per frame, the events a window might deliver.
    auto events = [](Input& in, long frame) {
        // Frames are counted from 0. Those without a case, such as 0, 5, 7 and 11, deliver
        // nothing, so the tape must also carry a button or position over quiet frames.
        switch (frame) {
            case 1:
                in.SetPointer(Input::kMouseId, {10, 20}, false);  // hovering
                break;
            case 2:
                in.SetPointer(Input::kMouseId, {10, 20}, true);
                break;
            case 3:
                in.SetPointer(Input::kMouseId, {25, 30}, true);
                in.SetPointer(Input::kMouseId, {30, 40}, true);  // two moves in a frame
                break;
            case 4:
                // The button ends the frame held, just as it began, so the final state alone would
                // not show the release and press in between.
                in.SetPointer(Input::kMouseId, {30, 40}, false);  // up and down again at once
                in.SetPointer(Input::kMouseId, {31, 41}, true);
                break;
            case 6:
                in.SetPointer(Input::kMouseId, {33, 44}, true);
                in.CancelAll();  // the window lost focus while down
                break;
            case 8:
                // The button ends up released again, yet the game has to see the click in this
                // frame.
                in.SetPointer(Input::kMouseId, {50, 60}, true);  // a click inside one frame
                in.SetPointer(Input::kMouseId, {50, 60}, false);
                break;
            default:
                break;
        }
    };
    constexpr int kFrames = 12;
    auto headless = std::make_unique<eng::HeadlessBackend>(450, 800);
    headless->SetInputScript(events);
    TapeDeck recorder(std::move(headless));
    Tape tape;
    // The deck is given a pointer and writes into this tape as frames go by, so the tape has to
    // stay alive while the recorder runs.
    recorder.Record(&tape);
    eng::Input live;
    eng::Screen screen;
    std::vector<std::string> played;
    for (int i = 0; i < kFrames; ++i) {
        // Polling comes first and the frame time second. The pair makes one tape frame, as the
        // count after the loop confirms, and the input is read once both are done.
        recorder.PollEvents(live, screen);
        recorder.NextFrameSeconds(screen);
        played.push_back(Seen(live));
    }
    ASSERT_EQ(tape.frames.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(tape.width, 450);
    EXPECT_EQ(tape.height, 800);
    EXPECT_FALSE(tape.frames[0].set) << "nothing happened";
    // Index 6 is the frame in which the script cancelled the input, so tape indexes and script
    // frames agree.
    EXPECT_TRUE(tape.frames[6].canceled);
    EXPECT_FALSE(tape.frames[11].set) << "nothing happened";

    // Through the file, as a replay reads it.
    tape.end = eng::OrderedJson::parse(R"({"hash":"0"})");
    std::stringstream file;
    WriteTape(tape, file);
    const auto back = ReadTape(file, nullptr);
    ASSERT_TRUE(back);
    // This backend has no input script, so whatever the replayed input shows can only come from
    // the tape.
    TapeDeck player(std::make_unique<eng::HeadlessBackend>(450, 800));
    // The deck reads the frames through this pointer, so the tape that was read back must outlive
    // the replay.
    player.Replay(&*back);
    eng::Input replayed;
    eng::Screen screen2;
    for (int i = 0; i < kFrames; ++i) {
        player.PollEvents(replayed, screen2);
        // Compared exactly: a step that changed in the text form would let a replay drift away
        // from the recording.
        EXPECT_EQ(player.NextFrameSeconds(screen2), eng::HeadlessBackend::kStep);
        EXPECT_EQ(Seen(replayed), played[static_cast<std::size_t>(i)]) << "frame " << i;
    }
    // One tape frame is used per step, so none may be left after as many steps as were recorded.
    EXPECT_EQ(player.framesLeft(), 0u);
}

TEST(TapeDeck, ATapesOwnStepsMoveTheGameAndThePinnedClock) {
    Tape tape;
    // Three uneven steps, the last far longer than a normal frame, to show that the tape's times
    // are used and not the backend's fixed step.
    tape.frames = {{1.0 / 60.0}, {0.031}, {2.5}};
    TapeDeck deck(std::make_unique<eng::HeadlessBackend>());
    eng::FixedClock clock;
    const eng::DateTime start(2026, 12, 25, 23, 59, 58);
    // The clock then runs from this start by the steps taken, not by real time.
    deck.PinClock(&clock, start);
    deck.Replay(&tape);
    eng::Input input;
    eng::Screen screen;
    for (const TapeFrame& f : tape.frames) {
        deck.PollEvents(input, screen);
        EXPECT_EQ(deck.NextFrameSeconds(screen), f.dt);
    }
    EXPECT_DOUBLE_EQ(deck.steps().seconds(), 1.0 / 60.0 + 0.031 + 2.5);
    // The steps add up to a little over 2.5 seconds. From 23:59:58 that leads into the next day,
    // so the date has to roll over as well.
    EXPECT_EQ(clock.Now(), start.AddSeconds(1.0 / 60.0 + 0.031 + 2.5)) << "past midnight";
}

TEST(StepCount, EvenStepsCountAsTheHeadlessFramesAlwaysDidAndOthersAddOn) {
    StepCount even, uneven;
    for (int i = 0; i < 3000; ++i) even.Add(eng::HeadlessBackend::kStep);
    // Exactly frames / 60: a sum drifts, and a clock a millisecond off shows another timer.
    EXPECT_EQ(even.seconds(), 3000.0 * eng::HeadlessBackend::kStep);
    for (int i = 0; i < 10; ++i) uneven.Add(eng::HeadlessBackend::kStep);
    uneven.Add(0.5);
    uneven.Add(eng::HeadlessBackend::kStep);
    EXPECT_EQ(uneven.frames(), 12);
    // Ten even steps before the odd one and one after it make 11, and the half second is added on
    // top. The odd step still counts as a frame, which gives 12.
    EXPECT_DOUBLE_EQ(uneven.seconds(), 11.0 * eng::HeadlessBackend::kStep + 0.5);
}

}  // namespace
