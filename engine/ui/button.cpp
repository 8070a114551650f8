/*
 * Pointer events and SetInteractable change two flags, and every such change ends in ApplyTint,
 * which derives the graphic's tint from both. Colors or a transition assigned directly show only
 * at the next ApplyTint.
 */
#include "engine/ui/button.h"

#include "engine/scene/node.h"

namespace eng {

void Button::OnAwake() { ApplyTint(); }

void Button::OnDisable() {
    mPressed = false;
    ApplyTint();
}

void Button::SetInteractable(bool interactable) {
    if (mInteractable == interactable) return;
    mInteractable = interactable;
    if (!interactable) mPressed = false;
    ApplyTint();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!mInteractable) return;
    mPressed = true;
    ApplyTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    mPressed = false;
    ApplyTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    // The pressed flag can't be tested here: the EventSystem delivers up, which clears it, before
    // click.
    if (mInteractable && isActiveAndEnabled()) onClick.Invoke();
}

void Button::ApplyTint() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic ? targetGraphic.get() : node().GetComponent<Graphic>();
    if (!g) return;
    g->tint = !mInteractable ? disabledColor : mPressed ? pressedColor : normalColor;
}

}  // namespace eng
