#pragma once
// The base of every screen: a component on the root node of a template "Prefab/UI/<Name>",
// created hidden by UIManager and moved between shown and hidden by Appear and DisAppear.
//
// Hooks, in the order a screen meets them:
//   OnAwake      once, when UIManager creates the screen (template fields already set).
//   OnEnable     each time the node is activated (by OnAppear); OnDisable when hidden.
//   Init         by the opener, before Appear, with the values that screen documents.
//   Appear       pauses the screen below, stacks this one, then OnAppear.
//   OnAppear     overrides call UIBase::OnAppear() first (texts, node on, opening pulse),
//                then add their event listeners and start their routines and tweens.
//   OnStart      once, on the first frame the screen is active; OnUpdate every such frame.
//   DisAppear    unstacks this screen, OnDisAppear, resumes the screen below.
//   OnDisAppear  overrides call UIBase::OnDisAppear() first (node off: its routines stop),
//                then remove their listeners.
//   LanguageChangeShow  sets every fixed text; run by OnAppear and on LanguageChange.
//
// A screen type declares its screen name, which is also its registered type name:
//   class UIRevive : public UIBase {
//   public:
//       static constexpr std::string_view kName = "UIRevive";
//   };
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/ui/ui_params.h"

namespace eng {
class Text;
}

class UIBase : public eng::Component {
public:
    // Editor-set: play the opening pulse when shown.
    bool IsAniOnAppear = true;
    // Editor-set: the node the opening pulse scales (usually the panel); may be absent.
    eng::NodeRef TransPanelRoot;

    // True while the screen is shown; only OnAppear and OnDisAppear change it.
    bool IsAppear() const { return mIsAppear; }

    // Hands the screen its opening values; each screen documents the positions it reads.
    // `params` is null when the opener passes none. Default: ignores them.
    virtual void Init(const UIParams* params) {}
    // Shows the screen on top of the stack. Every opener passes isTop = true (drawn above its
    // siblings). Nothing happens while it is already shown.
    virtual void Appear(bool isTop);
    // Hides the screen and takes it off the stack; the screen that becomes the top is resumed.
    // Nothing happens while it is hidden.
    virtual void DisAppear();
    virtual void OnAppear();
    virtual void OnDisAppear();
    // Called on the top screen when another one opens over it, and when that one closes.
    virtual void OnPause() {}
    virtual void OnResume() {}
    // Sets the screen's fixed texts in the current language.
    virtual void LanguageChangeShow() {}

    // Destroys the screen's node at the end of the frame. UIManager drops it from its cache
    // and stack the next time it looks.
    void DestroySelf();

    // --- buttons by handler name ---
    // Registers what a button does. A node with a Button and a UIClick component calls the
    // handler its UIClick names (the node's own name by default), so a template wires
    // "BtnClose" and the screen says Handler("BtnClose", [this] { BtnClose(); }).
    // Register in the constructor or OnAwake. A second registration of a name replaces it.
    void Handler(std::string name, std::function<void()> fn);
    // Runs a registered handler. False (logged, naming the screen) when none has that name.
    bool InvokeHandler(std::string_view name);
    bool HasHandler(std::string_view name) const;

    // --- localised texts ---
    // The text for `key` in the current language, shaped for right-to-left scripts; sets the
    // font of `text` by the language when one is given. Goes through the installed lookup (the
    // language manager installs it); with none installed the key itself comes back.
    static std::string Localize(std::string_view key, eng::Text* text = nullptr);
    // Sets `text` to the localised text of `key` (null text: logged, nothing).
    static void SetLocalized(eng::Text* text, std::string_view key);
    // Gives `text` the default language's font (a text shown untranslated).
    static void UseDefaultFont(eng::Text* text);

    using TextLookup = std::function<std::string(std::string_view key, eng::Text* text)>;
    using FontSetter = std::function<void(eng::Text* text)>;
    // Installs (or, with empty functions, removes) the lookups above.
    static void SetTextLookup(TextLookup lookup, FontSetter defaultFont = {});

    // Seconds of each half of the opening pulse, and its lowest scale.
    static constexpr float kPulseSeconds = 0.15f;
    static constexpr float kPulseScale = 0.95f;

private:
    void PlayOpeningPulse();

    bool mIsAppear = false;
    std::map<std::string, std::function<void()>, std::less<>> mHandlers;
};
