#pragma once
// Scripted pointers for tests and the headless backend: queue presses, drags and releases,
// then Frame() starts the Input's frame and delivers them in order, as a backend would.
//   script.Press({360, 640}); script.Frame();   // down this frame
//   script.DragTo({500, 640}); script.Frame();  // moved
//   script.Release(); script.Frame();           // up this frame
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/input.h"

namespace eng {

class ScriptedInput {
public:
    explicit ScriptedInput(Input& input) : mInput(&input) {}

    // id Input::kMouseId drives the mouse (and so the mouse-as-touch); id >= 0 a finger.
    void Press(glm::vec2 pixelPos, int id = Input::kMouseId);
    void DragTo(glm::vec2 pixelPos, int id = Input::kMouseId);
    // Releases where the pointer last was. Releasing a pointer that is not down is logged.
    void Release(int id = Input::kMouseId);

    // BeginFrame on the Input, then the queued events. Call once per frame.
    void Frame();

private:
    struct Event {
        int id;
        glm::vec2 position;
        bool down;
    };
    struct Pointer {
        int id;
        glm::vec2 position;
        bool down;
    };
    Pointer& PointerFor(int id);

    Input* mInput;
    std::vector<Event> mQueue;
    std::vector<Pointer> mPointers;  // where each scripted pointer is after the queued events
};

}  // namespace eng
