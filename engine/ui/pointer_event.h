#pragma once
// What a UI component learns about a pointer, and the interfaces through which it learns it.
// A component implements the handler interfaces next to Component:
//   class StartButton : public Component, public IPointerDownHandler { ... };
// The EventSystem delivers to the nearest node, from the hit graphic up its parents, that has
// an enabled component with the interface; every such component on that node gets the call.
#include <glm/vec2.hpp>

namespace eng {

class Node;

struct PointerEvent {
    int pointerId = -1;             // Input::kMouseId or a finger id
    glm::vec2 position{0.0f};       // pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};  // where the pointer went down
    Node* hit = nullptr;      // the node of the top-most graphic under the pointer (may be null)
    Node* pressed = nullptr;  // the node that took the press (valid during the call)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
};

// Sent to the node that took the down, when that pointer is released (wherever it is).
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

// Sent on release when the pointer is still over the node that took the press.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& e) = 0;
};

}  // namespace eng
