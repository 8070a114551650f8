/*
 * Prepares the process for the game scene and gives the host program its controls over it. The
 * constructor registers the component types and picture generators that the scene relies on, so it
 * runs before LoadGameScene, and ApplyStart belongs between the two. The debug and query calls
 * work through the live GameManager and UIManager and cope with having no GameManager.
 */
#include "game/scene/game_boot.h"

#include "engine/core/services.h"
#include "engine/mesh/mesh_registration.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_registration.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/text/font_library.h"
#include "game/art/game_pictures.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/game_scene.h"
#include "game/gameplay/gameplay_registration.h"
#include "game/gameplay/ui_main.h"
#include "game/host/ssp_manager.h"
#include "game/i18n/language_pictures.h"
#include "game/level/game_helper.h"
#include "game/level/lane_controller.h"
#include "game/scene/game_registration.h"
#include "game/scene/screen_opener.h"
#include "game/screens/screen_registration.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

GameBoot::GameBoot(eng::Application& app)
    : mApp(app), mFonts(std::make_unique<eng::FontLibrary>()) {
    eng::RegisterEngineTypes();
    eng::RegisterMeshTypes();
    RegisterGameTypes();
    RegisterScreenTypes();
    RegisterGameplayTypes();
    eng::Resources& resources = *app.services().resources;
    RegisterGamePictures(resources, *mFonts);
    RegisterLanguagePictures(resources, *mFonts);
    SSPManager::QuitHandler = [&app] { app.Quit(); };
}

// The handler is static and holds a reference to the Application, so it must not outlive this
// object.
GameBoot::~GameBoot() { SSPManager::QuitHandler = nullptr; }

bool GameBoot::LoadGameScene() { return GameScene::Load() > 0; }

void GameBoot::ApplyStart(const StartOptions& start) {
    eng::PrefStore* prefs = mApp.services().prefs;
    if (!prefs) return;
    if (start.level > 0) prefs->SetInt("ENDLESS_LEVEL", start.level);
    // 0 is a real language here, so the unset mark is -1 and the test is >= 0, unlike the level
    // above, where 0 means unset.
    if (start.language >= 0) {
        prefs->SetInt("LanguageType", start.language);
        prefs->SetInt("LanguageInit", 1);
    }
}

void GameBoot::OpenScreen(std::string_view request) {
    eng::Scene& scene = *mApp.services().scene;
    eng::Node* n = scene.CreateNode("ScreenOpener");
    // Keeps the opener alive across a scene load, so its request is not lost with the old scene.
    scene.DontDestroyOnLoad(n);
    n->AddComponent<ScreenOpener>()->screen = std::string(request);
}

bool GameBoot::DebugAction(std::string_view key) {
    GameManager* gm = GameManager::instance;
    if (!gm) return false;
    if (key == "D") {
        gm->diamond += 100;
        Util::SetDiamond(gm->diamond);
        gm->RefreshDiamondText();
        return true;
    }
    // The diamond key above works in the lobby too; the keys below end a run, so they need one
    // that has started and is not over.
    if (!gm->gameIsStarted || gm->isGameOver) return false;
    if (key == "P") {
        gm->SuccessRace();
        return true;
    }
    if (key == "F") {
        // The cause is set first so that it is already in place when GameOver runs.
        gm->lastEndCause = RunEndCause::Fell;
        gm->GameOver();
        return true;
    }
    return false;
}

std::string GameBoot::TopScreen() {
    // The stack is asked first, so a screen opened over the running HUD is reported instead of the
    // HUD.
    if (UIBase* top = UIManager::Instance().PeekUI()) return top->node().name();
    const GameManager* gm = GameManager::instance;
    if (gm && gm->uIMain && gm->uIMain->node().activeInHierarchy())
        return std::string(UIMain::kName);
    return "none";
}
