#pragma once
// A clickable control: onClick runs when a pointer goes down and comes up over it while it is
// interactable. Needs a raycast-target Graphic on its node or below to be hit.
// Transition ColorTint tints targetGraphic (the node's own Graphic when unset) by state.
#include <glm/vec4.hpp>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/graphic.h"
#include "engine/ui/listener_list.h"
#include "engine/ui/pointer_event.h"

namespace eng {

class Button : public Component,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
public:
    enum class Transition { None, ColorTint };

    ListenerList onClick;

    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    glm::vec4 disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

    bool interactable() const { return mInteractable; }
    void SetInteractable(bool interactable);
    bool pressed() const { return mPressed; }

    void OnAwake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

private:
    void ApplyTint();

    bool mInteractable = true;
    bool mPressed = false;
};

}  // namespace eng
