#pragma once
// Pointer and touch state of the current frame, fed by a backend once per frame:
//   input.BeginFrame();                      // then, for each event since the last frame:
//   input.SetPointer(Input::kMouseId, pos, leftButtonDown);
//   input.SetPointer(fingerId, pos, fingerDown);
// Positions are in pixels with the origin at the bottom-left of the screen, like the camera's
// screen space (backends with a top-left origin flip y). The screen size is svc().screen.
// The mouse acts as the first touch (fingerId kMouseId) while there is no real touch, so game
// code that reads touches works on a desktop too. Backends without a mouse report the first
// finger as the mouse as well (SDL does so by default).
#include <glm/vec2.hpp>
#include <vector>

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 deltaPosition{0.0f};  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Canceled;
};

class Input {
public:
    static constexpr int kMouseId = -1;

    // Starts a frame: clears this-frame edges, drops touches that ended last frame.
    void BeginFrame();
    // One pointer event. id kMouseId = the mouse (left button), id >= 0 = a finger.
    // A press and release inside one frame is kept apart: the release lands next frame, so
    // every press is seen down for at least one frame.
    void SetPointer(int id, glm::vec2 pixelPos, bool down);
    // The app lost focus: every touch ends as Canceled, the mouse button is released.
    void CancelAll();

    // Only button 0 (left / primary) exists; other buttons read as never pressed.
    bool GetMouseButton(int button) const { return button == 0 && mMouseHeld; }
    bool GetMouseButtonDown(int button) const {
        return button == 0 && mMouseHeld && !mMouseWasHeld;
    }
    bool GetMouseButtonUp(int button) const { return button == 0 && !mMouseHeld && mMouseWasHeld; }
    glm::vec2 mousePosition() const { return mMousePos; }

    int touchCount() const { return static_cast<int>(mTouches.size()); }
    // Out of range: logged, and a Canceled touch with fingerId kMouseId comes back.
    Touch GetTouch(int index) const;
    // Real touches, or the mouse as one touch when there are none.
    const std::vector<Touch>& touches() const { return mTouches; }

private:
    struct Finger {
        Touch touch;
        bool releaseNextFrame = false;
    };
    void RebuildTouches();

    std::vector<Finger> mFingers;
    std::vector<Touch> mTouches;
    glm::vec2 mMousePos{0.0f};
    glm::vec2 mMouseDelta{0.0f};
    bool mMouseHeld = false;
    bool mMouseWasHeld = false;
    bool mMouseReleaseNextFrame = false;
    bool mMousePressNextFrame = false;
    bool mMouseCanceled = false;
};

}  // namespace eng
