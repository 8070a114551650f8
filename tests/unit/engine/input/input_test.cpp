/*
 * Drives Input one frame at a time and checks what a game would read from it. The first test calls
 * BeginFrame() and SetPointer() directly; the others mostly go through ScriptedInput, whose
 * gestures are followed by Frame() before the state is read. Many expected values rest on one
 * rule: a press and a release inside the same frame are not merged, the second shows up on the
 * next frame, so a quick tap is not lost.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/scripted_input.h"

namespace eng {
namespace {

// script is built from input, so input must be declared first: members are constructed in order
// and destroyed in reverse. GoogleTest makes a new fixture for each test, so no pointer stays
// pressed from one to the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
    }
    Input input;
    ScriptedInput script{input};
};

// One frame of the mouse: what the backend reports, then what the game must read.
struct MouseFrame {
    std::vector<bool> events;  // button states reported this frame, in order
    bool held, down, up;
};

TEST_F(InputTest, MouseButtonEdgesOverFrames) {
    const std::vector<MouseFrame> frames = {
        {{}, false, false, false},
        {{true}, true, true, false},
        {{true}, true, false, false},
        {{}, true, false, false},  // no event: still held
        {{false}, false, false, true},
        {{}, false, false, false},
        // a click inside one frame is seen down, then up on the next frame
        {{true, false}, true, true, false},
        {{}, false, false, true},
        {{}, false, false, false},
        // release and press again inside one frame: up now, down next frame
        {{true}, true, true, false},
        {{}, true, false, false},
        {{false, true}, false, false, true},
        {{}, true, true, false},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Opens the frame before its reports arrive. In frame 11 the button goes false, then true,
        // yet reads as up and not held; frame 12 has no reports and shows the press that was put
        // off.
        input.BeginFrame();
        for (bool down : frames[i].events) input.SetPointer(Input::kMouseId, {10, 20}, down);
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(input.GetMouseButton(0), frames[i].held);
        EXPECT_EQ(input.GetMouseButtonDown(0), frames[i].down);
        EXPECT_EQ(input.GetMouseButtonUp(0), frames[i].up);
        EXPECT_FALSE(input.GetMouseButton(1));
    }
}

TEST_F(InputTest, FingerGoesThroughItsPhases) {
    script.Press({100, 200}, 3);
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 3);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(0, 0));

    script.Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);

    // Moves of (30, -10) and (20, -10) in one frame: the position is the last point, the delta
    // their sum.
    script.DragTo({130, 190}, 3);
    script.DragTo({150, 180}, 3);
    script.Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, glm::vec2(150, 180));
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(50, -20));  // summed over the frame

    script.Release(3);
    script.Frame();
    // An ended touch stays listed for one frame, so the game can see the end, and is gone on the
    // next.
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);

    script.Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, FingerTappedInsideOneFrameEndsOnTheNext) {
    script.Press({5, 5}, 0);
    script.Release(0);
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    script.Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    script.Frame();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(InputTest, TwoFingersKeepTheirOrderAndIds) {
    script.Press({1, 1}, 7);
    script.Frame();
    script.Press({2, 2}, 2);
    script.Frame();
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(input.GetTouch(1).fingerId, 2);
    EXPECT_EQ(input.GetTouch(1).phase, TouchPhase::Began);
    // The first frame still lists finger 7 as it ends, the second drops it. Finger 2 then moves
    // from index 1 to index 0: the id identifies a finger, the index does not.
    script.Release(7);
    script.Frame();
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 2);
}

TEST_F(InputTest, MouseActsAsTheFirstTouchOnlyWithoutRealTouches) {
    EXPECT_EQ(input.touchCount(), 0);
    script.Press({40, 50});
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseId);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input.mousePosition(), glm::vec2(40, 50));

    script.DragTo({45, 50});
    script.Frame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).deltaPosition, glm::vec2(5, 0));

    // A real finger replaces the mouse's touch in the list, while the mouse button still reads as
    // held.
    script.Press({300, 300}, 0);
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(input.GetMouseButton(0));

    script.Release(0);
    script.Release();
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);  // the finger's end hides the mouse's
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    script.Frame();
    EXPECT_EQ(input.touchCount(), 0);

    // Hovering without the button is no touch.
    script.DragTo({10, 10});
    script.Frame();
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_EQ(input.mousePosition(), glm::vec2(10, 10));
}

TEST_F(InputTest, MouseReleaseEndsItsTouch) {
    script.Press({1, 2});
    script.Frame();
    script.Release();
    script.Frame();
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(InputTest, CancelAllCancelsTouchesAndReleasesTheMouse) {
    script.Press({1, 1}, 0);
    script.Frame();
    // Takes effect at once, in the current frame; the canceled touch is dropped on the next.
    input.CancelAll();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    script.Frame();
    EXPECT_EQ(input.touchCount(), 0);

    script.Press({1, 1});
    script.Frame();
    input.CancelAll();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, BadInputIsLoggedAndDropped) {
    // With no touches, index 0 is already past the end: the answer is a Canceled touch and a
    // warning.
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    EXPECT_TRUE(Log::Contains("GetTouch(0)", LogLevel::Warning));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    input.BeginFrame();
    input.SetPointer(0, {nan, 1}, true);
    input.SetPointer(-5, {1, 1}, true);
    EXPECT_EQ(input.touchCount(), 0);
    EXPECT_TRUE(Log::Contains("non-finite", LogLevel::Warning));
    EXPECT_TRUE(Log::Contains("finger id -5", LogLevel::Warning));

    // ScriptedInput warns by itself when a pointer it has not pressed is released, without waiting
    // for Frame().
    script.Release(4);
    EXPECT_TRUE(Log::Contains("pointer 4 is not pressed", LogLevel::Warning));
    // A release for a finger that was never down changes nothing.
    input.SetPointer(9, {1, 1}, false);
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace
}  // namespace eng
