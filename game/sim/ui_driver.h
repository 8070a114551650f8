#pragma once
// Presses the game's buttons the way a finger does: finds the control a screen binds to a
// handler, checks that a tap at its centre would reach it, and queues the tap (down one frame,
// up the next) for the input of the coming frames.
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Input;
class Node;
}  // namespace eng
class UIBase;

class UiDriver {
public:
    // The shown screens, top first, without the ones a player looks through (tips, readouts).
    static std::vector<UIBase*> ShownScreens();
    // The top shown screen, or null.
    static UIBase* TopScreen();
    // The active control under `screen` bound to `handler`, or null.
    static eng::Node* FindControl(UIBase& screen, std::string_view handler);
    // Where to tap `control` (screen pixels), or why it cannot be tapped (hidden, covered,
    // switched off).
    static std::optional<glm::vec2> TapPoint(eng::Node& control, std::string* why = nullptr);

    // Queues a tap on `handler`'s control of `screen`; false, with `why`, when there is none
    // that a finger could reach.
    bool Press(UIBase& screen, std::string_view handler, std::string* why = nullptr);
    // Queues a tap on any control (one that reacts to the press itself, not a handler).
    bool Tap(eng::Node& control, std::string* why = nullptr);
    // Holds the pointer at `pixel` (steering) or lets go.
    void Hold(glm::vec2 pixel);
    void Release();
    // Writes this frame's pointer into `input`; call once per frame from the input script.
    void Apply(eng::Input& input);
    bool busy() const { return !mTaps.empty(); }
    // What the last Apply wrote, for a tape: nothing, or the pointer at a pixel, down or up.
    struct Written {
        bool set = false;
        glm::vec2 at{0.0f};
        bool down = false;
    };
    Written lastWritten() const { return mWritten; }

private:
    struct Step {
        glm::vec2 at;
        bool down;
    };
    std::vector<Step> mTaps;  // pending tap frames, next first
    std::optional<glm::vec2> mHold;
    bool mWasDown = false;
    glm::vec2 mLast{0.0f};
    Written mWritten;
};
