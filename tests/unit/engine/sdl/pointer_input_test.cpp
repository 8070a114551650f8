/*
 * Follows pointer input from raw SDL data to the engine's touches. The first two tests take the
 * parts alone: the mapping from window points to screen pixels, and the table that gives SDL
 * fingers small ids. The fixture tests then build SDL events by hand, feed them through one
 * SdlPointerInput into one Input, and read back touches, phases and positions. The mapping has to
 * be set before events are fed, and BeginFrame has to come before each batch, since phases are
 * counted in frames.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/sdl/pointer_mapping.h"
#include "engine/platform/sdl/sdl_pointer_input.h"
#include "engine/platform/sdl/touch_slots.h"

namespace eng {
namespace {

TEST(PointerMappingTest, WindowPointsAndFractionsToScreenPixelsWithYUp) {
    struct Case {
        const char* name;
        glm::vec2 window, screen, point, expected;
    };
    // Each point is scaled by screen size over window size, and y is flipped. In the high-DPI case
    // the scale is 2, so (225, 200) becomes x = 225 * 2 = 450 and y = 1600 - 200 * 2 = 1200. The
    // axes scale separately: in the stretched case x is 500 * 0.36 = 180 and y is 640 - 250 * 0.64
    // = 480. The last case has a zero window size and must still give finite numbers, as a NaN
    // would fail the comparison.
    const std::vector<Case> cases = {
        {"same size", {450, 800}, {450, 800}, {0, 0}, {0, 800}},
        {"same size, bottom right", {450, 800}, {450, 800}, {450, 800}, {450, 0}},
        {"high-DPI drawable", {450, 800}, {900, 1600}, {225, 200}, {450, 1200}},
        {"lowered resolution", {900, 1600}, {360, 640}, {450, 400}, {180, 480}},
        {"stretched to another shape", {1000, 1000}, {360, 640}, {500, 250}, {180, 480}},
        {"no window size yet", {0, 0}, {450, 800}, {0, 0}, {0, 800}},
    };
    for (const Case& c : cases) {
        const PointerMapping m{c.window, c.screen};
        const glm::vec2 p = m.FromWindow(c.point);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.name;
    }
    // Normalized touch positions need no window size: x = 0.25 * 720 = 180, y = (1 - 0.75) * 1280
    // = 320.
    const PointerMapping m{{450, 800}, {720, 1280}};
    const glm::vec2 touch = m.FromNormalized({0.25f, 0.75f});
    EXPECT_FLOAT_EQ(touch.x, 180.0f);
    EXPECT_FLOAT_EQ(touch.y, 320.0f);
}

// A finger is known by device and finger number together, so the ids here run 0, 1 and 2 for three
// distinct pairs. Down is idempotent, while Up returns the id it frees, or -1 when that finger is
// not down.
TEST(TouchSlotsTest, FingersGetTheLowestFreeIdAndKeepIt) {
    TouchSlots slots;
    const std::int64_t dev = 7;
    EXPECT_EQ(slots.Down(dev, 1000), 0);
    EXPECT_EQ(slots.Down(dev, 2000), 1);
    EXPECT_EQ(slots.Down(dev, 1000), 0) << "a finger already down keeps its id";
    EXPECT_EQ(slots.Down(8, 1000), 2)
        << "the same finger number on another device is another finger";
    EXPECT_EQ(slots.Up(dev, 1000), 0);
    EXPECT_EQ(slots.Find(dev, 1000), -1);
    EXPECT_EQ(slots.Up(dev, 1000), -1) << "lifting twice";
    EXPECT_EQ(slots.Down(dev, 3000), 0) << "the freed id is reused first";
    EXPECT_EQ(slots.Find(dev, 2000), 1);
    EXPECT_EQ(slots.downCount(), 3);
    // Clear forgets the old pairs too: finger 2000 held id 1 before and now gets 0.
    slots.Clear();
    EXPECT_EQ(slots.downCount(), 0);
    EXPECT_EQ(slots.Down(dev, 2000), 0);
}

class SdlPointerInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        // The drawable is twice the window in both directions, so the expected values below are
        // window points times two, with y counted from the bottom.
        pointers.mapping = {{450, 800}, {900, 1600}};
    }
    static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y,
                            SDL_TouchID device = 3) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event Motion(int x, int y, Uint32 state) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = state;
        return e;
    }
    // BeginFrame runs first so that last frame's phases are settled before new events arrive. Feed
    // must return true for each event passed here, even one that changes nothing, such as a right
    // click or the lift of an unknown finger.
    void Frame(const std::vector<SDL_Event>& events) {
        input.BeginFrame();
        for (const SDL_Event& e : events) EXPECT_TRUE(pointers.Feed(e, input));
    }

    Input input;
    SdlPointerInput pointers;
};

TEST_F(SdlPointerInputTest, FingersBecomeTouchesInScreenPixels) {
    // This id does not fit in 32 bits, yet the touch must come out with the small id 0.
    const SDL_FingerID big = 0x7fffffff12345LL;
    Frame({Finger(SDL_FINGERDOWN, big, 0.5f, 0.25f)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.x, 450.0f);
    EXPECT_FLOAT_EQ(input.GetTouch(0).position.y, 1200.0f);

    Frame({Finger(SDL_FINGERMOTION, big, 0.75f, 0.25f), Finger(SDL_FINGERDOWN, 99, 0.1f, 0.9f)});
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    // The finger moved a quarter of the width: (0.75 - 0.5) * 900 = 225.
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 225.0f);
    EXPECT_EQ(input.GetTouch(1).fingerId, 1);

    Frame({Finger(SDL_FINGERUP, big, 0.75f, 0.25f)});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // An ended touch stays listed for the frame it ends in and goes with the next BeginFrame. The
    // second finger then moves down to index 0 but keeps id 1, so an index must not be used to
    // follow a finger.
    Frame({});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 1);
}

TEST_F(SdlPointerInputTest, LeftMouseIsTheFirstTouchOtherButtonsAreIgnored) {
    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 100, 100)});
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_EQ(input.touchCount(), 0);

    Frame({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 700)});
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseId);
    // Window point (100, 700) lies 100 above the bottom edge, which gives (200, 200) in screen
    // pixels.
    EXPECT_FLOAT_EQ(input.mousePosition().x, 200.0f);
    EXPECT_FLOAT_EQ(input.mousePosition().y, 200.0f);

    Frame({Motion(150, 700, SDL_BUTTON_LMASK)});
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(input.GetTouch(0).deltaPosition.x, 100.0f);

    // The hover motion after the release comes in the same frame and must neither hide the
    // button-up nor start a new touch.
    Frame({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 150, 700), Motion(160, 700, 0)});
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    Frame({Motion(170, 700, 0)});
    EXPECT_EQ(input.touchCount(), 0) << "hovering is no touch";
    EXPECT_FLOAT_EQ(input.mousePosition().x, 340.0f);
}

// SDL marks finger events it makes up from the mouse with SDL_MOUSE_TOUCHID. Feed claims such an
// event but adds no touch for it, so the press counts once, under the mouse id.
TEST_F(SdlPointerInputTest, TouchesMadeUpFromTheMouseAreNotCountedTwice) {
    Frame({Finger(SDL_FINGERDOWN, 0, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
           Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 225, 400)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, Input::kMouseId);
}

TEST_F(SdlPointerInputTest, MotionOfAnUnseenFingerStartsItAndUpOfOneIsIgnored) {
    Frame({Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)});
    EXPECT_EQ(input.touchCount(), 0);
    Frame({Finger(SDL_FINGERMOTION, 6, 0.5f, 0.5f)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
}

TEST_F(SdlPointerInputTest, CancelEndsEveryPointerAndFreesTheIds) {
    Frame({Finger(SDL_FINGERDOWN, 40, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 41, 0.6f, 0.5f)});
    Frame({});
    // Called without a new BeginFrame, so both touches are still listed, now as canceled. The next
    // frame drops them, and finger 41, which had id 1, starts over with id 0.
    pointers.CancelAll(input);
    ASSERT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Canceled);
    Frame({Finger(SDL_FINGERDOWN, 41, 0.6f, 0.5f)});
    ASSERT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 0);
}

// False tells the caller that the event was not consumed and is still to be handled.
TEST_F(SdlPointerInputTest, OtherEventsAreLeftToTheBackend) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    EXPECT_FALSE(pointers.Feed(e, input));
    e.type = SDL_QUIT;
    EXPECT_FALSE(pointers.Feed(e, input));
}

}  // namespace
}  // namespace eng
