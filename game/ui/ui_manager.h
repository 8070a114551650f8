#pragma once
// The screen stack: creates each screen on first request from its template "Prefab/UI/<Name>"
// under the node "UICanvas", keeps it for reuse, and stacks the screens that are shown, so that
// opening one pauses the one beneath and closing it resumes that one.
//
// Opening a screen, everywhere in the game:
//   if (auto* ui = UIManager::Instance().GetUI<UIRevive>()) {
//       UIParams p(level, true);
//       ui->Init(&p);        // optional
//       ui->Appear(true);
//   }
// or in one call: UIManager::Instance().ShowUI<UIRevive>(UIParams(level, true)).
// Closing: ui->DisAppear().
//
// Screens are held by generation-checked handles: a screen whose node was destroyed (a scene
// reload, DestroyUI) reads as absent, leaves the stack, and is made afresh on the next GetUI.
// Main thread only. Reached through XSingleton<UIManager>::Instance() (or Instance()).
#include <concepts>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/node_ref.h"
#include "game/core/x_singleton.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_params.h"

namespace eng {
class Node;
}

// A screen type names itself: static constexpr std::string_view kName = "UIStart";
template <class T>
concept ScreenType = std::is_base_of_v<UIBase, T> && requires {
    { T::kName } -> std::convertible_to<std::string_view>;
};

class UIManager {
public:
    static UIManager& Instance() { return XSingleton<UIManager>::Instance(); }

    UIManager();

    // The cached screen, or a new one made hidden from "Prefab/UI/" + key under the canvas
    // (its OnAwake has run). Null, logged, when the template is missing or its root has no
    // UIBase: openers check before calling Init/Appear.
    UIBase* GetUI(std::string_view key);
    template <ScreenType T>
    T* GetUI() {
        return As<T>(GetUI(T::kName));
    }
    // The cached screen or null; never creates.
    UIBase* TryGetUI(std::string_view key);
    template <ScreenType T>
    T* TryGetUI() {
        return As<T>(TryGetUI(T::kName));
    }
    // Destroys a cached screen's node and forgets it; its stack entry goes with it.
    void DestroyUI(std::string_view key);
    template <ScreenType T>
    void DestroyUI() {
        DestroyUI(T::kName);
    }

    // GetUI, Init (when params are given), Appear(true). Null when the screen could not be made.
    template <ScreenType T>
    T* ShowUI(const UIParams& params) {
        return ShowUI<T>(&params);
    }
    template <ScreenType T>
    T* ShowUI(const UIParams* params = nullptr) {
        T* ui = GetUI<T>();
        if (!ui) return nullptr;
        if (params) ui->Init(params);
        ui->Appear(true);
        return ui;
    }

    // --- the stack (UIBase::Appear and DisAppear drive it) ---
    // Pushes ui unless it already stands anywhere in the stack.
    void PushUI(UIBase* ui);
    // Removes and returns the top entry; null when empty.
    UIBase* PopUI();
    // The top entry, or null when empty.
    UIBase* PeekUI();
    // Takes ui's entry out wherever it stands. False when it was not in the stack.
    bool RemoveUI(const UIBase* ui);
    bool IsInStack(const UIBase* ui);
    int UIStackCount();
    // The shown screens, top first (tools and bots read the stack; they do not change it).
    std::vector<UIBase*> StackTopFirst();

    // Forgets the cached screens (the stack keeps its entries), creates the lobby hidden and,
    // with showDiagnostics (the controller's IsDebugMode), opens the diagnostics overlay.
    // The game controller calls it on its first frame.
    void Init(bool showDiagnostics = false);

    // The node screens are created under: "UICanvas", else the main canvas's node. Null (logged
    // once) when the scene has neither.
    eng::Node* Canvas();

    static constexpr std::string_view kTemplateFolder = "Prefab/UI/";
    static constexpr std::string_view kCanvasName = "UICanvas";
    static constexpr std::string_view kLobbyScreen = "UIStart";
    static constexpr std::string_view kDiagnosticsScreen = "UIDebug";

    // Only one gift box opens at a time.
    static inline bool IsOpenGiftBox = false;
    // The canvas node's local x scale when the manager was made (1 without a canvas).
    float mScaleX = 1.0f;

private:
    template <class T>
    static T* As(UIBase* ui) {
        if (!ui) return nullptr;
        T* t = dynamic_cast<T*>(ui);
        if (!t) WrongType(T::kName, ui);
        return t;
    }
    static void WrongType(std::string_view wanted, const UIBase* ui);
    static bool Alive(const UIBase* ui);
    void PruneStack();

    std::map<std::string, eng::Ref<UIBase>, std::less<>> mUIDict;
    std::vector<eng::Ref<UIBase>> mUIStack;  // bottom first
    eng::NodeRef mCanvas;
    bool mWarnedNoCanvas = false;
};
