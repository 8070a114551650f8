/*
 * Keeps two sets of weak handles: a cache of screens by name and a stack of those opened, bottom
 * first. GetUI fills the cache from templates, while UIBase's Appear and DisAppear change the
 * stack through PushUI and RemoveUI. Neither set owns a node, so lookups test Alive and most stack
 * operations prune first. Canvas supplies the parent for new screens and is searched for again
 * when its node goes.
 */
#include "game/ui/ui_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"

UIManager::UIManager() {
    if (eng::Node* canvas = Canvas()) mScaleX = canvas->localScale().x;
}

// The named node wins over the canvas service. Finding one resets the warning flag, so losing the
// canvas later is logged again; with no scene running nothing is logged.
eng::Node* UIManager::Canvas() {
    if (eng::Node* n = mCanvas.get(); n && !n->destroyPending()) return n;
    mCanvas = {};
    eng::Node* found = nullptr;
    if (eng::Scene* scene = eng::svc().scene) found = scene->Find(kCanvasName);
    if (!found && eng::svc().canvas) found = &eng::svc().canvas->node();
    if (found) {
        mCanvas = found;
        mWarnedNoCanvas = false;
    } else if (!mWarnedNoCanvas && eng::svc().scene) {
        mWarnedNoCanvas = true;
        eng::Log::Error(
            eng::Cat("UIManager: the scene has no node \"", kCanvasName,
                     "\" with a Canvas; screens are made at the root and cannot be hit"));
    }
    return found;
}

// Destruction happens at the end of the frame, so a handle can still resolve to a doomed screen;
// destroyPending makes it count as gone at once.
bool UIManager::Alive(const UIBase* ui) { return ui && !ui->node().destroyPending(); }

UIBase* UIManager::TryGetUI(std::string_view key) {
    auto it = mUIDict.find(key);
    if (it == mUIDict.end()) return nullptr;
    UIBase* ui = it->second.get();
    if (Alive(ui)) return ui;
    mUIDict.erase(it);  // its node went (a scene reload): the next GetUI makes it again
    return nullptr;
}

UIBase* UIManager::GetUI(std::string_view key) {
    if (UIBase* ui = TryGetUI(key)) return ui;
    eng::Scene* scene = eng::svc().scene;
    if (key.empty() || !scene) {
        eng::Log::Error(eng::Cat("UIManager::GetUI(\"", key,
                                 "\"): ", key.empty() ? "no screen name" : "no scene is running"));
        return nullptr;
    }
    const std::string path = std::string(kTemplateFolder) + std::string(key);
    // For "UIStart" the path is "Prefab/UI/UIStart".
    eng::Node* node = eng::Templates::Instantiate(path, Canvas());
    if (!node) {
        eng::Log::Error(eng::Cat("UIManager: screen template \"", path,
                                 "\" not found under the asset root (", "add assets/", path,
                                 ".json, or did the build copy assets?)"));
        return nullptr;
    }
    // The creation hook runs now even if the template root is stored inactive; then hidden.
    node->SetActive(true);
    node->SetActive(false);
    UIBase* ui = node->GetComponent<UIBase>();
    if (!ui) {
        eng::Log::Error(
            eng::Cat("UIManager: template \"", path,
                     "\" has no screen component (one deriving UIBase) on its root node"));
        scene->Destroy(node);
        return nullptr;
    }
    // Cached only after the component check, so a failed template leaves no entry and the next
    // GetUI tries again.
    mUIDict[std::string(key)] = ui;
    if (eng::Resources* res = eng::svc().resources) res->UnloadUnused();
    return ui;
}

void UIManager::DestroyUI(std::string_view key) {
    auto it = mUIDict.find(key);
    if (it == mUIDict.end()) return;
    if (UIBase* ui = it->second.get(); Alive(ui)) {
        RemoveUI(ui);  // a destroyed screen must never come back from PopUI
        ui->node().scene().Destroy(&ui->node());
    }
    mUIDict.erase(it);
}

// Reached from As when a cached or new screen is not the requested type; the typed caller then
// gets null.
void UIManager::WrongType(std::string_view wanted, const UIBase* ui) {
    eng::Log::Error(eng::Cat("UIManager: screen \"", ui->node().name(), "\" is a ",
                             ui->typeName().empty() ? "screen of another type" : ui->typeName(),
                             ", not ", wanted, "; check the root component of Prefab/UI/", wanted));
}

void UIManager::PruneStack() {
    std::erase_if(mUIStack, [](const eng::Ref<UIBase>& r) { return !Alive(r.get()); });
}

void UIManager::PushUI(UIBase* ui) {
    if (!Alive(ui)) {
        eng::Log::Warning("UIManager::PushUI: no screen (null or destroyed); nothing pushed");
        return;
    }
    // A screen already in the stack keeps its place; it is not moved to the top.
    if (IsInStack(ui)) return;
    mUIStack.emplace_back(ui);
}

UIBase* UIManager::PopUI() {
    PruneStack();
    if (mUIStack.empty()) return nullptr;
    // The pointer is taken before pop_back destroys the handle it is read from.
    UIBase* top = mUIStack.back().get();
    mUIStack.pop_back();
    return top;
}

UIBase* UIManager::PeekUI() {
    PruneStack();
    return mUIStack.empty() ? nullptr : mUIStack.back().get();
}

// Erases from any depth and keeps the order of the others, which lets a screen close while another
// stands above it.
bool UIManager::RemoveUI(const UIBase* ui) {
    auto it = std::find_if(mUIStack.begin(), mUIStack.end(),
                           [ui](const eng::Ref<UIBase>& r) { return r.get() == ui; });
    if (it == mUIStack.end()) return false;
    mUIStack.erase(it);
    return true;
}

bool UIManager::IsInStack(const UIBase* ui) {
    PruneStack();
    return std::any_of(mUIStack.begin(), mUIStack.end(),
                       [ui](const eng::Ref<UIBase>& r) { return r.get() == ui; });
}

int UIManager::UIStackCount() {
    PruneStack();
    return static_cast<int>(mUIStack.size());
}

void UIManager::Init(bool showDiagnostics) {
    mUIDict.clear();
    GetUI(kLobbyScreen);
    if (!showDiagnostics) return;
    // The overlay is opened through Appear, so it takes a stack entry like any other screen.
    if (UIBase* overlay = GetUI(kDiagnosticsScreen)) overlay->Appear(true);
}

// Walks the bottom-first vector backwards, so a stack of A, B, C gives C, B, A. The result is a
// separate list, so opening or closing screens while looping over it does not disturb the loop.
std::vector<UIBase*> UIManager::StackTopFirst() {
    PruneStack();
    std::vector<UIBase*> out;
    for (auto it = mUIStack.rbegin(); it != mUIStack.rend(); ++it)
        if (UIBase* ui = it->get()) out.push_back(ui);
    return out;
}
