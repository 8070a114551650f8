/*
 * Turns a handler name into mouse input on a fixed schedule. Press looks the control up, Tap and
 * TapPoint check that its centre can be hit, and the result is two queued steps at one pixel.
 * Nothing reaches the input until Apply, which writes at most one pointer state per call: queued
 * taps first, then a held position, then the release that ends a hold.
 */
#include "game/sim/ui_driver.h"

#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/diagnostics/ui_debug.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_click.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace {

// Depth-first search, parent before children, so the first match in child order wins when several
// controls share a handler. An inactive node ends the search of its whole subtree.
eng::Node* FindIn(eng::Node& root, std::string_view handler) {
    if (!root.activeInHierarchy()) return nullptr;
    if (const auto* click = root.GetComponent<UIClick>(); click && click->handlerName() == handler)
        return &root;
    for (std::size_t i = 0; i < root.childCount(); ++i)
        if (eng::Node* n = FindIn(*root.child(i), handler)) return n;
    return nullptr;
}

}  // namespace

std::vector<UIBase*> UiDriver::ShownScreens() {
    std::vector<UIBase*> out;
    for (UIBase* ui : UIManager::Instance().StackTopFirst()) {
        if (!ui->IsAppear()) continue;
        if (dynamic_cast<UITip*>(ui) || dynamic_cast<UIDebug*>(ui)) continue;
        out.push_back(ui);
    }
    return out;
}

UIBase* UiDriver::TopScreen() {
    const auto shown = ShownScreens();
    return shown.empty() ? nullptr : shown.front();
}

eng::Node* UiDriver::FindControl(UIBase& screen, std::string_view handler) {
    return FindIn(screen.node(), handler);
}

std::optional<glm::vec2> UiDriver::TapPoint(eng::Node& control, std::string* why) {
    if (const auto* button = control.GetComponent<eng::Button>();
        button && !button->interactable()) {
        if (why) *why = control.Path() + " is switched off";
        return std::nullopt;
    }
    const glm::vec2 at = eng::RectTransform::FrameOf(control).screen().center();
    const eng::EventSystem* events = eng::svc().eventSystem;
    const eng::Graphic* hit = events ? events->Raycast(at) : nullptr;
    // A hit on a descendant counts, since a label or icon inside the control may be what the ray
    // meets. With no event system there is no hit either, and the control is reported as covered
    // by "nothing".
    if (!hit || (&hit->node() != &control && !hit->node().IsChildOf(&control))) {
        if (why)
            *why = control.Path() + " is covered by " +
                   (hit ? hit->node().Path() : std::string("nothing"));
        return std::nullopt;
    }
    return at;
}

bool UiDriver::Press(UIBase& screen, std::string_view handler, std::string* why) {
    eng::Node* control = FindControl(screen, handler);
    if (!control) {
        if (why)
            *why = "no shown control of " + screen.node().name() + " is bound to " +
                   std::string(handler);
        return false;
    }
    return Tap(*control, why);
}

bool UiDriver::Tap(eng::Node& control, std::string* why) {
    // Tested here because TapPoint looks only at the button state and the raycast.
    if (!control.activeInHierarchy()) {
        if (why) *why = control.Path() + " is hidden";
        return false;
    }
    const auto at = TapPoint(control, why);
    if (!at) return false;
    // Down and up are separate steps so that each gets its own Apply: two queued taps take four
    // calls.
    mTaps.push_back({*at, true});
    mTaps.push_back({*at, false});
    return true;
}

void UiDriver::Hold(glm::vec2 pixel) { mHold = pixel; }
void UiDriver::Release() { mHold.reset(); }

void UiDriver::Apply(eng::Input& input) {
    mWritten = {};
    auto write = [&](glm::vec2 at, bool down) {
        input.SetPointer(eng::Input::kMouseId, at, down);
        mWritten = {true, at, down};
    };
    // A pending tap outranks a hold; the hold is written again once the queue is empty.
    if (!mTaps.empty()) {
        const Step step = mTaps.front();
        mTaps.erase(mTaps.begin());
        write(step.at, step.down);
        mWasDown = step.down;
        mLast = step.at;
        return;
    }
    if (mHold) {
        write(*mHold, true);
        mWasDown = true;
        mLast = *mHold;
    } else if (mWasDown) {
        // Ends a hold with a single up at the last position. Later calls write nothing and
        // lastWritten() reports set = false.
        write(mLast, false);
        mWasDown = false;
    }
}
