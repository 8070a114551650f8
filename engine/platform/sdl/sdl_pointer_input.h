#pragma once
// SDL pointer events into Input: the left mouse button as the mouse (and so the first touch),
// fingers as touches with small ids, both in screen pixels with y up. Needs no window, so
// tests feed it made-up events.
#include "engine/platform/sdl/pointer_mapping.h"
#include "engine/platform/sdl/touch_slots.h"

union SDL_Event;

namespace eng {

class Input;

class SdlPointerInput {
public:
    // Sizes for the conversion; the backend sets them each frame before feeding events.
    PointerMapping mapping;

    // Feeds `e` to `input` when it is a mouse or finger event; false for any other event.
    bool Feed(const SDL_Event& e, Input& input);
    // Focus lost or the app went to the background: every pointer is cancelled.
    void CancelAll(Input& input);

private:
    TouchSlots mTouches;
};

}  // namespace eng
