#pragma once
// Run-screen tests: the screen fixture (headless app, "UICanvas", taps through hit testing)
// with the run screens registered, the HUD from its template,
// and a dormant run controller: a GameManager on an inactive node, so its own start-up never
// runs, but the screens reach it as GameManager::instance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/host/scripted_host.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/text/font_library.h"
#include "game/art/game_pictures.h"
#include "game/core/event_manager.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_main.h"
#include "game/host/build_config.h"
#include "game/host/host_types.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/i18n/i18n_types.h"
#include "game/i18n/language_manager.h"
#include "game/scene/game_types.h"
#include "game/screens/screen_types.h"
#include "unit/game/ui/ui_test_support.h"

namespace screentest {

class RunScreenTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override {
        RegisterGameTypes();  // the shared components the layouts use (animated pictures ...)
        RegisterScreenTypes();
        RegisterHostTypes();
        RegisterI18nTypes();
    }

    void SetUp() override {
        uitest::ScreenTest::SetUp();
        Util::CanSound = true;
        Util::CanVibrate = true;
        // A returning player who chose a language and took today's daily gift, so the lobby
        // opens nothing over itself; tests of those offers set the two keys themselves.
        Util::IsLanguageInit = false;
        Prefs().SetInt("LanguageInit", 1);
        Prefs().SetString("LastEveryDayTime", eng::svc().clock->Now().ToStoredText());
        Prefs().Save();
    }

    void TearDown() override {
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::Revive, this);
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::Restart, this);
        uitest::ScreenTest::TearDown();
        GameManager::instance = nullptr;
        LaneController::current = nullptr;
        SSPManager::QuitHandler = nullptr;
        Util::CanSound = true;
        Util::CanVibrate = true;
        Util::IsLanguageInit = false;
    }

    // The game's generated pictures (countdown numbers, star, panels). Drawing them costs about
    // a second here, so only the tests that look at pictures ask for them, before they build.
    static void UsePictures() { RegisterGamePictures(*eng::svc().resources, Fonts()); }
    static eng::FontLibrary& Fonts() {
        static eng::FontLibrary fonts;
        return fonts;
    }

    // The HUD as the game scene holds it: "UICanvas/UIMain".
    UIMain* MakeHud() {
        eng::Node* n = eng::Templates::Instantiate("Prefab/UI/UIMain", canvas);
        return n ? n->GetComponent<UIMain>() : nullptr;
    }

    // A controller that never starts by itself; the screens find it through `instance`.
    GameManager* MakeController(UIMain* hud = nullptr) {
        eng::Node* n = scene().CreateNode("GameManager");
        n->SetActive(false);
        auto* game = n->AddComponent<GameManager>();
        GameManager::instance = game;
        LaneController::current = game;
        if (hud) game->uIMain = hud;
        return game;
    }

    // The host bridge (with an analytics channel) and the ad policy, started; the host's calls
    // so far forgotten. The host answers "not loaded" until a test scripts it.
    eng::ScriptedHost& MakeAds() {
        auto config = std::make_shared<BuildConfig>();
        config->ChannelType = ChannelEnum::ZEPH;
        scene().CreateNode("SSPManager")->AddComponent<SSPManager>()->BuildConfigAgent = config;
        scene().CreateNode("SkarroAdManager")->AddComponent<SkarroAdManager>();
        Step();
        eng::ScriptedHost& h = Host();
        h.ClearCalls();
        return h;
    }
    static eng::ScriptedHost& Host() { return dynamic_cast<eng::ScriptedHost&>(*eng::svc().host); }

    // The language manager with the game's tables; screens look texts up through it.
    LanguageManager* MakeLanguages() {
        return scene().CreateNode("LanguageManager")->AddComponent<LanguageManager>();
    }

    // Records Revive (with its AdResult) and Restart as they are raised: "Revive(2)", "Restart".
    void RecordRunEvents() {
        auto& bus = XSingleton<EventManager>::Instance();
        bus.AddListening(EventEnum::Revive, this, [this](const EventParams* p) {
            runEvents.push_back("Revive(" + std::to_string(p ? p->Get<int>(0) : -99) + ")");
        });
        bus.AddListening(EventEnum::Restart, this,
                         [this](const EventParams*) { runEvents.push_back("Restart"); });
    }
    static void Send(EventEnum e) { XSingleton<EventManager>::Instance().SendListening(e); }
    template <class T>
    static void Send(EventEnum e, T value) {
        EventParams p;
        p.Add(value);
        XSingleton<EventManager>::Instance().SendListening(e, p);
    }

    static eng::PrefStore& Prefs() { return *eng::svc().prefs; }
    static void SetInt(std::string_view key, int value) {
        Prefs().SetInt(key, value);
        Prefs().Save();
    }
    static int GetInt(std::string_view key, int fallback = 0) {
        return Prefs().GetInt(key, fallback);
    }

    // True when `node` and all its parents are active.
    static bool Shown(const eng::Node* node) { return node && node->activeInHierarchy(); }
    static bool Shown(const eng::NodeRef& ref) { return Shown(ref.get()); }
    template <class T>
    static bool Shown(const eng::Ref<T>& ref) {
        return ref && Shown(&ref->node());
    }

    static bool Logged(std::string_view text) {
        for (const auto& line : eng::Log::Recent())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> runEvents;
};

}  // namespace screentest
