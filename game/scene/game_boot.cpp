/*
 * Prepares a process for the game's scene: component types first, then the picture generators,
 * then the quit hook, and only after that the scene itself, since its nodes are built from the
 * registered types.
 */
#include "game/scene/game_boot.h"

#include "engine/core/services.h"
#include "engine/mesh/mesh_types.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_types.h"
#include "engine/resources/resources.h"
#include "engine/text/font_library.h"
#include "game/art/game_pictures.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/game_scene.h"
#include "game/gameplay/gameplay_types.h"
#include "game/host/ssp_manager.h"
#include "game/i18n/language_pictures.h"
#include "game/level/game_helper.h"
#include "game/level/lane_controller.h"
#include "game/scene/game_types.h"
#include "game/screens/screen_types.h"
#include "game/ui/ui_manager.h"

// The font library is made in the initializer list because the generators installed below take a
// reference to it.
GameBoot::GameBoot(eng::Application& app) : mFonts(std::make_unique<eng::FontLibrary>()) {
    eng::RegisterEngineTypes();
    eng::RegisterMeshTypes();
    RegisterGameTypes();
    RegisterScreenTypes();
    RegisterGameplayTypes();
    eng::Resources& resources = *app.services().resources;
    RegisterGamePictures(resources, *mFonts);
    RegisterLanguagePictures(resources, *mFonts);
    // The hook holds the application by reference, so it must not outlive it; the destructor takes
    // it down.
    SSPManager::QuitHandler = [&app] { app.Quit(); };
}

GameBoot::~GameBoot() { SSPManager::QuitHandler = nullptr; }

// One loaded piece is enough for success: a count of 1 gives true, 0 gives false.
bool GameBoot::LoadGameScene() { return GameScene::Load() > 0; }

void GameBoot::ResetProcessState() {
    GameManager::mIsFirstOpen = true;
    GameManager::mReviveTimes = 0;
    GameManager::ReviveCount = 0;
    GameManager::IsPlayerFirstPlay = false;
    GameManager::CurRoleKey.clear();
    LaneController::mNextResizeItemStep = 0;
    LaneController::mAutoJumpSteps = 0;
    GameHelper::CountOfStr = 0;
    Util::IsLanguageInit = false;
    XSingleton<UIManager>::Destroy();
    XSingleton<EventManager>::Destroy();
}
