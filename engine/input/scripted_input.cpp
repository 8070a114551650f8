/*
 * Queues pointer events and plays them into an Input one frame at a time. Press, DragTo and
 * Release update the remembered pointer at once, so later calls can build on it, while the Input
 * sees nothing until Frame.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

ScriptedInput::Pointer& ScriptedInput::PointerFor(int id) {
    auto it = std::find_if(mPointers.begin(), mPointers.end(),
                           [id](const Pointer& p) { return p.id == id; });
    if (it != mPointers.end()) return *it;
    // The returned reference holds until another pointer is added, as growing the vector may move
    // its elements.
    mPointers.push_back({id, glm::vec2(0.0f), false});
    return mPointers.back();
}

void ScriptedInput::Press(glm::vec2 pixelPos, int id) {
    Pointer& p = PointerFor(id);
    p.position = pixelPos;
    p.down = true;
    mQueue.push_back({id, pixelPos, true});
}

void ScriptedInput::DragTo(glm::vec2 pixelPos, int id) {
    Pointer& p = PointerFor(id);
    if (!p.down && id != Input::kMouseId)
        Log::Warning(Cat("ScriptedInput::DragTo: finger ", id, " is not pressed; Press it first"));
    p.position = pixelPos;
    // A finger that is not down is not reported; the mouse moves without a button too.
    if (p.down || id == Input::kMouseId) mQueue.push_back({id, pixelPos, p.down});
}

void ScriptedInput::Release(int id) {
    Pointer& p = PointerFor(id);
    if (!p.down) {
        Log::Warning(
            Cat("ScriptedInput::Release: pointer ", id, " is not pressed; nothing released"));
        return;
    }
    p.down = false;
    mQueue.push_back({id, p.position, false});
}

void ScriptedInput::Frame() {
    // Has to come before the events: it clears the edges and deltas that they are about to set.
    mInput->BeginFrame();
    for (const Event& e : mQueue) mInput->SetPointer(e.id, e.position, e.down);
    mQueue.clear();
}

}  // namespace eng
