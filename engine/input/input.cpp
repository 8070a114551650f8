/*
 * Folds the pointer events of a frame into a snapshot that game code can poll. BeginFrame ages the
 * previous state, SetPointer then applies an event to the mouse fields or to a finger entry, and
 * CancelAll ends whatever is still down. Every applied change is followed by a rebuild of the
 * public touch list, so readers see current touches between events too. Mouse edges come from
 * comparing the button with its value at the start of the frame, which is why BeginFrame has to
 * run before the frame's events.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {

bool Active(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

}  // namespace

void Input::BeginFrame() {
    mMouseWasHeld = mMouseHeld;
    mMouseDelta = glm::vec2(0.0f);
    mMouseCanceled = false;
    if (mMouseReleaseNextFrame) {
        mMouseHeld = false;
    } else if (mMousePressNextFrame) {
        mMouseHeld = true;
    }
    mMouseReleaseNextFrame = false;
    mMousePressNextFrame = false;

    // Ended and canceled fingers stay readable for the rest of their frame, so they are removed
    // here, before the survivors are reset.
    std::erase_if(mFingers, [](const Finger& f) { return !Active(f.touch); });
    for (Finger& f : mFingers) {
        f.touch.deltaPosition = glm::vec2(0.0f);
        f.touch.phase = f.releaseNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
        f.releaseNextFrame = false;
    }
    RebuildTouches();
}

void Input::SetPointer(int id, glm::vec2 pixelPos, bool down) {
    if (!std::isfinite(pixelPos.x) || !std::isfinite(pixelPos.y)) {
        Log::Warning(
            Cat("Input::SetPointer: pointer ", id, " has a non-finite position; event dropped"));
        return;
    }
    if (id == kMouseId) {
        mMouseDelta += pixelPos - mMousePos;
        mMousePos = pixelPos;
        // A frame can show one button edge, so a second one is put off. Press and release in the
        // same frame leave the button held now, and the next BeginFrame lets it go.
        const bool pressedThisFrame = mMouseHeld && !mMouseWasHeld;
        const bool releasedThisFrame = !mMouseHeld && mMouseWasHeld;
        if (down) {
            mMouseReleaseNextFrame = false;
            if (releasedThisFrame)
                mMousePressNextFrame = true;
            else
                mMouseHeld = true;
        } else if (mMouseHeld) {
            if (pressedThisFrame)
                mMouseReleaseNextFrame = true;
            else
                mMouseHeld = false;
        } else {
            mMousePressNextFrame = false;
        }
    } else if (id < 0) {
        Log::Warning(Cat("Input::SetPointer: finger id ", id, " is negative (only ", kMouseId,
                         " = mouse); event dropped"));
        return;
    } else {
        auto it = std::find_if(mFingers.begin(), mFingers.end(), [id](const Finger& f) {
            return f.touch.fingerId == id && Active(f.touch);
        });
        if (it == mFingers.end()) {
            // A finger lifted and put down again inside one frame shows as two touches.
            if (down) mFingers.push_back({Touch{id, pixelPos, glm::vec2(0.0f), TouchPhase::Began}});
        } else {
            Touch& t = it->touch;
            t.deltaPosition += pixelPos - t.position;
            t.position = pixelPos;
            if (down) {
                it->releaseNextFrame = false;
                // Began outranks movement for the rest of the frame. Otherwise the summed delta
                // decides: moves of +5 and then -5 pixels read as Stationary.
                if (t.phase != TouchPhase::Began)
                    t.phase = t.deltaPosition != glm::vec2(0.0f) ? TouchPhase::Moved
                                                                 : TouchPhase::Stationary;
            } else if (t.phase == TouchPhase::Began) {
                it->releaseNextFrame = true;
            } else {
                t.phase = TouchPhase::Ended;
            }
        }
    }
    RebuildTouches();
}

void Input::CancelAll() {
    for (Finger& f : mFingers) {
        if (Active(f.touch)) f.touch.phase = TouchPhase::Canceled;
        f.releaseNextFrame = false;
    }
    if (mMouseHeld) {
        mMouseHeld = false;
        // Forces a release edge even when the press came in this same frame, so GetMouseButtonUp
        // reads true and the mouse touch can show as Canceled.
        mMouseWasHeld = true;
        mMouseCanceled = true;
    }
    mMouseReleaseNextFrame = false;
    mMousePressNextFrame = false;
    RebuildTouches();
}

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Warning(Cat("Input::GetTouch(", index, "): only ", touchCount(),
                         " touches this frame; check touchCount() first"));
        return Touch{kMouseId, mMousePos, glm::vec2(0.0f), TouchPhase::Canceled};
    }
    return mTouches[static_cast<std::size_t>(index)];
}

void Input::RebuildTouches() {
    mTouches.clear();
    for (const Finger& f : mFingers) mTouches.push_back(f.touch);
    // A finger that ended this frame is still listed, so it hides the mouse until the next
    // BeginFrame removes it.
    if (!mTouches.empty() || (!mMouseHeld && !mMouseWasHeld)) return;
    Touch t{kMouseId, mMousePos, mMouseDelta, TouchPhase::Stationary};
    if (mMouseHeld && !mMouseWasHeld) {
        t.phase = TouchPhase::Began;
        t.deltaPosition = glm::vec2(0.0f);
    } else if (!mMouseHeld) {
        t.phase = mMouseCanceled ? TouchPhase::Canceled : TouchPhase::Ended;
    } else if (mMouseDelta != glm::vec2(0.0f)) {
        t.phase = TouchPhase::Moved;
    }
    mTouches.push_back(t);
}

}  // namespace eng
