/*
 * Moves a screen between shown and hidden and runs its named button handlers. Appear and DisAppear
 * handle the stack and the neighbouring screen's pause or resume, then call the virtual OnAppear
 * and OnDisAppear, which change the node and the shown flag. Text goes through one pair of hooks
 * shared by all screens, installed with SetTextLookup.
 */
#include "game/ui/ui_base.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/ui/ui_manager.h"

namespace {

struct TextHooks {
    UIBase::TextLookup lookup;
    UIBase::FontSetter defaultFont;
    bool warned = false;
};

// A function-local static is built on first use, so the hooks exist however early a caller asks
// for them.
TextHooks& Hooks() {
    static TextHooks hooks;
    return hooks;
}

}  // namespace

void UIBase::Appear(bool isTop) {
    if (mIsAppear) return;
    UIManager& manager = UIManager::Instance();
    // The old top is paused before the push, because afterwards PeekUI would return this screen.
    if (UIBase* top = manager.PeekUI(); top && top != this) top->OnPause();
    manager.PushUI(this);
    if (isTop) node().SetAsLastSibling();  // last child is drawn over its siblings
    OnAppear();
}

void UIBase::DisAppear() {
    if (!mIsAppear) return;
    UIManager& manager = UIManager::Instance();
    // Only this screen's own entry leaves: popping whatever is on top would unstack a screen
    // that stays visible and leave this one's entry behind, so it could never be shown again.
    const bool wasTop = manager.PeekUI() == this;
    // wasTop has to be read before this removal. With A below B, closing B resumes A, while
    // closing A leaves B alone, since B was never paused.
    manager.RemoveUI(this);
    OnDisAppear();
    if (!wasTop) return;  // the top screen was never paused by this one
    if (UIBase* top = manager.PeekUI()) top->OnResume();
}

void UIBase::OnAppear() {
    LanguageChangeShow();
    // Set before the node is activated, so code run by the activation already sees IsAppear() as
    // true. OnDisAppear mirrors this: the flag is cleared only after the node is off.
    mIsAppear = true;
    node().SetActive(true);
    PlayOpeningPulse();
}

void UIBase::OnDisAppear() {
    node().SetActive(false);
    mIsAppear = false;
}

void UIBase::PlayOpeningPulse() {
    eng::Node* panel = TransPanelRoot.get();
    if (!IsAniOnAppear || !panel) return;
    // A pulse cut short by a quick close must not fight the new one.
    eng::Tween::Kill(panel);
    // The callbacks hold a checked handle instead of the raw pointer, since the panel may be
    // destroyed before a tween ends. The scale goes to 0.95 in 0.15 s and back to 1 in another
    // 0.15 s.
    const eng::NodeRef ref = panel;
    eng::Tween::Scale(panel, kPulseScale, kPulseSeconds)
        .SetEase(eng::Ease::OutExpo)
        .OnComplete([ref] {
            eng::Node* n = ref.get();
            if (!n) return;
            eng::Tween::Scale(n, 1.0f, kPulseSeconds).SetEase(eng::Ease::InExpo).OnComplete([ref] {
                if (eng::Node* done = ref.get()) eng::Tween::Kill(done);
            });
        });
}

void UIBase::DestroySelf() { node().scene().Destroy(&node()); }

void UIBase::Handler(std::string name, std::function<void()> fn) {
    if (name.empty() || !fn) {
        eng::Log::Warning(eng::Cat("UIBase::Handler on ", typeName(),
                                   ": a handler needs a name and a function; ignored"));
        return;
    }
    mHandlers[std::move(name)] = std::move(fn);
}

bool UIBase::HasHandler(std::string_view name) const {
    return mHandlers.find(name) != mHandlers.end();
}

bool UIBase::InvokeHandler(std::string_view name) {
    auto it = mHandlers.find(name);
    if (it == mHandlers.end()) {
        eng::Log::Error(eng::Cat("screen ", typeName().empty() ? node().name() : typeName(),
                                 " has no handler \"", name, "\": register it with Handler(\"",
                                 name, "\", ...) in OnAwake"));
        return false;
    }
    // A copy: the handler may register handlers again while it runs.
    const std::function<void()> fn = it->second;
    fn();
    return true;
}

// The missing-lookup warning is logged once, not for each text; SetTextLookup clears the flag, so
// removing the lookup lets it be logged once more.
std::string UIBase::Localize(std::string_view key, eng::Text* text) {
    TextHooks& hooks = Hooks();
    if (hooks.lookup) return hooks.lookup(key, text);
    if (!hooks.warned) {
        hooks.warned = true;
        eng::Log::Warning(
            "UIBase: no language lookup installed; screens show text keys as written");
    }
    return std::string(key);
}

void UIBase::SetLocalized(eng::Text* text, std::string_view key) {
    if (!text) {
        eng::Log::Warning(eng::Cat("UIBase::SetLocalized(\"", key,
                                   "\"): no text element; check the screen's template reference"));
        return;
    }
    text->text = Localize(key, text);
}

void UIBase::UseDefaultFont(eng::Text* text) {
    if (!text) return;
    // An empty setter is skipped, leaving the text's font as it is.
    if (const FontSetter& set = Hooks().defaultFont) set(text);
}

void UIBase::SetTextLookup(TextLookup lookup, FontSetter defaultFont) {
    TextHooks& hooks = Hooks();
    hooks.lookup = std::move(lookup);
    hooks.defaultFont = std::move(defaultFont);
    hooks.warned = false;
}
