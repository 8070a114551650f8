/*
 * Builds a private asset folder for each test and gives the test tools to watch what its screens
 * do. The ScratchScreenTest constructor fills the folder before ScreenTest::SetUp runs, because
 * SetUp asks AssetRoot() for it and registers the two screen types. Templates are then loaded from
 * there by name when a test calls GetUI or Rec. RecScreen objects append their hooks to gHooks, a
 * log shared by the whole process, so tests clear it before the step they want to check.
 */
#pragma once
// Scratch screens for the framework's own tests: a copy of the built Prefab/UI folder plus
// screens of type RecScreen that write every hook they get into one shared log.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/type_registry.h"
#include "unit/game/ui/ui_test_support.h"

namespace uitest {

inline std::vector<std::string> gHooks;

class RecScreen : public UIBase {
public:
    static constexpr std::string_view kName = "RecScreen";
    void OnAwake() override { Note("Awake"); }
    void OnAppear() override {
        UIBase::OnAppear();
        Note("Appear");
    }
    void OnDisAppear() override {
        UIBase::OnDisAppear();
        Note("DisAppear");
    }
    void OnPause() override { Note("Pause"); }
    void OnResume() override { Note("Resume"); }
    void LanguageChangeShow() override { Note("Lang"); }

private:
    // An entry is the node name, a dot and the hook, so screens of this one type stay apart:
    // opening ScreenB over ScreenA gives ScreenA.Pause, ScreenB.Lang, ScreenB.Appear.
    void Note(const char* hook) { gHooks.push_back(node().name() + "." + hook); }
};

// Another screen type, for type checks.
class OtherScreen : public UIBase {
public:
    static constexpr std::string_view kName = "OtherScreen";
};

// A screen of type RecScreen named `name`: a full-screen root, a 400x400 panel at `panelY`
// (the pulse root unless `pulse` is false) holding a 200x100 button "BtnClose".
inline std::string RecScreenJson(const std::string& name, float panelY = 0.0f, bool pulse = true,
                                 bool withPanelRef = true) {
    std::string ui =
        std::string("{ \"type\": \"RecScreen\", \"IsAniOnAppear\": ") + (pulse ? "true" : "false");
    // Without the reference the Panel child is still in the template, so a test can find it and
    // check that it was not scaled.
    if (withPanelRef) ui += ", \"TransPanelRoot\": { \"ref\": \"Panel\" }";
    ui += " }";
    return "{ \"name\": \"" + name +
           "\", \"layer\": 5, \"position\": [0, 0, 0], \"components\": [" +
           "{ \"type\": \"RectTransform\", \"anchorMin\": [0, 0], \"anchorMax\": [1, 1], "
           "\"sizeDelta\": [0, 0] }, " +
           ui + "], \"children\": [ { \"name\": \"Panel\", \"position\": [0, " +
           std::to_string(panelY) +
           ", 0], \"components\": [ { \"type\": \"RectTransform\", \"sizeDelta\": [400, 400] }, "
           "{ \"type\": \"Image\" } ], \"children\": [ { \"name\": \"BtnClose\", \"components\": ["
           "{ \"type\": \"RectTransform\", \"sizeDelta\": [200, 100] }, { \"type\": \"Image\" }, "
           "{ \"type\": \"Button\" }, { \"type\": \"UIClick\" } ] } ] } ] }";
}

class ScratchScreenTest : public ScreenTest {
protected:
    ScratchScreenTest() {
        static std::atomic<int> counter{0};
        // The process id keeps test programs running at the same time apart, and the counter does
        // so for tests within one process: process 812 uses skyhop-ui-812-0, then skyhop-ui-812-1.
        mRoot = std::filesystem::temp_directory_path() /
                ("skyhop-ui-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // A process id can come round again, so a folder left by a run that died early may be in
        // the way.
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / "Prefab");
        std::filesystem::copy(std::filesystem::path(SKYHOP_ASSET_DIR) / "Prefab" / "UI",
                              mRoot / "Prefab" / "UI", std::filesystem::copy_options::recursive);
        for (const char* name : {"ScreenA", "ScreenB", "ScreenC"}) Write(name, RecScreenJson(name));
        Write("NoPulse", RecScreenJson("NoPulse", 0.0f, false));
        Write("NoPanelRef", RecScreenJson("NoPanelRef", 0.0f, true, false));
        Write("Other", R"({ "name": "Other", "components": [ { "type": "OtherScreen" } ] })");
        Write("NoScreen", R"({ "name": "NoScreen", "components": [ { "type": "Image" } ] })");
        Write("Stored", R"({ "name": "Stored", "active": false, "position": [12, -34, 0],
                             "components": [ { "type": "RecScreen" } ] })");
        // Written after the copy and with truncation, so these replace any copied template of the
        // same name. UIManager::Init makes UIStart.
        Write("UIStart", RecScreenJson("UIStart"));
        Write("UIDebug", RecScreenJson("UIDebug"));
        gHooks.clear();
    }
    ~ScratchScreenTest() override {
        std::error_code ec;
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the whole test program.
        std::filesystem::remove_all(mRoot, ec);
    }

    std::filesystem::path AssetRoot() const override { return mRoot; }
    void RegisterTypes() override {
        // SetUp calls this for every test, but the flag is shared by all fixtures in the process,
        // so the types are registered once.
        static bool done = false;
        if (done) return;
        done = true;
        eng::TypeRegistry::Get().Register<RecScreen>("RecScreen").Inherit("UIBase");
        eng::TypeRegistry::Get().Register<OtherScreen>("OtherScreen").Inherit("UIBase");
    }

    void Write(const std::string& screen, const std::string& json) const {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before the next GetUI reads it.
        std::ofstream(mRoot / "Prefab" / "UI" / (screen + ".json"), std::ios::trunc) << json;
    }

    static UIManager& Manager() { return UIManager::Instance(); }
    static RecScreen* Rec(std::string_view key) {
        // Null means either that GetUI failed or that the screen is of another type. GetUI makes
        // the screen if it is not cached yet.
        return dynamic_cast<RecScreen*>(Manager().GetUI(key));
    }

    // The stack from the bottom, by screen name, read without disturbing it.
    std::vector<std::string> Stack() {
        std::vector<UIBase*> popped;
        while (UIBase* ui = Manager().PopUI()) popped.push_back(ui);
        std::vector<std::string> names;
        // popped holds the top first, so walking it backwards pushes the bottom first: with
        // ScreenB over ScreenA it holds B, A and pushes A, B.
        for (auto it = popped.rbegin(); it != popped.rend(); ++it) {
            names.push_back((*it)->node().name());
            Manager().PushUI(*it);
        }
        return names;
    }

private:
    std::filesystem::path mRoot;
};

using Names = std::vector<std::string>;

}  // namespace uitest
