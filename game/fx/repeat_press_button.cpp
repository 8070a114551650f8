/*
 * Invokes the listener list straight from the pointer-down handler, without reading the event.
 */
#include "game/fx/repeat_press_button.h"

void RepeatPressButton::OnPointerDown(const eng::PointerEvent&) { m_OnLongpress.Invoke(); }
