/*
 * Links a Button's click to a named handler of the enclosing screen. OnAwake subscribes, Click
 * finds the screen and invokes the handler, and OnDestroy unsubscribes.
 */
#include "game/ui/ui_click.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "game/ui/ui_base.h"

const std::string& UIClick::handlerName() const {
    return handler.empty() ? node().name() : handler;
}

void UIClick::OnAwake() {
    eng::Button* button = node().GetComponent<eng::Button>();
    if (!button) {
        eng::Log::Warning(eng::Cat("UIClick on ", node().Path(),
                                   ": no Button on this node; add {\"type\": \"Button\"} to it"));
        return;
    }
    // The listener captures this, so its id is kept for OnDestroy to remove it; 0 means nothing
    // was subscribed.
    mListener = button->onClick.Add([this] { Click(); });
}

void UIClick::OnDestroy() {
    if (!mListener) return;
    // Skipped when the Button goes too (GetComponent no longer returns it).
    if (eng::Button* button = node().GetComponent<eng::Button>()) button->onClick.Remove(mListener);
    mListener = 0;
}

void UIClick::Click() {
    // Looked up on each click, so the current parents decide which screen answers.
    UIBase* screen = node().GetComponentInParent<UIBase>();
    if (!screen) {
        eng::Log::Error(eng::Cat("UIClick on ", node().Path(),
                                 ": no screen (UIBase) above it to run \"", handlerName(), "\""));
        return;
    }
    screen->InvokeHandler(handlerName());
}
