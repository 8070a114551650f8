/*
 * Asks the event system about the mouse first, then about touch 0 by its finger id; further
 * touches are not considered.
 */
#include "game/ui/ui_ex.h"

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"

bool UIEx::IsCursorOnUI() {
    const eng::EventSystem* events = eng::svc().eventSystem;
    if (!events) return false;
    if (events->IsPointerOverUI(eng::Input::kMouseId)) return true;
    const eng::Input* input = eng::svc().input;
    if (!input || input->touchCount() <= 0) return false;
    return events->IsPointerOverUI(input->GetTouch(0).fingerId);
}
