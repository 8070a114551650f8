// The one list of the game's process state. Every mutable static of the game is set back here,
// under its owner, to what a fresh process starts with; the session tool's relaunch, the test
// fixtures and the fuzz targets all call this, so a static added to the game is added here.
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/online_time_manager.h"
#include "game/data/platform_form.h"
#include "game/data/player_local_data.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/fx/timer_sys.h"
#include "game/gameplay/game_manager.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_manager.h"
#include "game/i18n/ui_language_panel.h"
#include "game/level/game_helper.h"
#include "game/level/lane_controller.h"
#include "game/level/level_form.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/obj_role_manager.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"
#include "game/level/smooth_camera_2d.h"
#include "game/level/upgrade_manager.h"
#include "game/scene/game_boot.h"
#include "game/ui/ui_manager.h"

// Left alone on purpose: the `done` flags of the Register*Types functions (the engine's type
// registry is filled once per process) and the say-it-once flags of log lines (Util's save and
// clock warnings, AudioCenter's missing audio service, LanguageManager's missing manager,
// UIBase's text hooks' warning): a process says each once.
void GameBoot::ResetProcessState() {
    // Scene-held managers (game/core/scene_instance.h). Their holders clear them when
    // destroyed; with no scene left none may remain, whoever set it.
    GameManager::instance = nullptr;
    LaneController::current = nullptr;
    SSPManager::Instance = nullptr;
    SkarroAdManager::current = nullptr;
    AudioCenter::instance = nullptr;
    UpgradeManager::instance = nullptr;
    SmoothCamera2D::instance = nullptr;
    SmallPool::Instance = nullptr;
    ObjPlatformManager::Instance = nullptr;
    ObjEffectManager::Instance = nullptr;
    ObjRoleManager::Instance = nullptr;
    OnlineTimeManager::Instance = nullptr;
    LanguageManager::Instance = nullptr;
    LanguageImgManager::Instance = nullptr;

    // Plain single instances, made again on first use.
    XSingleton<UIManager>::Destroy();
    XSingleton<EventManager>::Destroy();
    XSingleton<PlayerLocalData>::Destroy();
    XSingleton<TimerSys>::Destroy();

    // GameManager: what carries over from run to run within one process.
    GameManager::mIsFirstOpen = true;
    GameManager::mReviveTimes = 0;
    GameManager::ReviveCount = 0;
    GameManager::IsPlayerFirstPlay = false;
    GameManager::CurRoleKey.clear();

    // LaneController: the controller's run counters, read by the level code.
    LaneController::ResetStatics();

    // Platform: the next main platform's index, and the unknown stored skin already warned of.
    Platform::Index = 1;
    Platform::sUnknownSkinReported = 0;

    // GameHelper: limits the tutorial changes per level, and the praise-word rotation.
    GameHelper::ComboMax = 8;
    GameHelper::AutoJumpStepMax = 10;
    GameHelper::NoAdsTimes = 3;
    GameHelper::CountOfStr = 0;

    // SkarroAdManager: the splash is hidden once per app run.
    SkarroAdManager::mIsHideSplash = false;
    SkarroAdManager::DeviceModel.clear();

    // SSPManager: the quit hook GameBoot installs.
    SSPManager::QuitHandler = nullptr;

    // AudioCenter: effect ids, filled again by the controller's AudioInit.
    for (int* id :
         {&AudioCenter::SoundDiamond, &AudioCenter::SoundPerfect, &AudioCenter::SoundResize,
          &AudioCenter::SoundJump, &AudioCenter::SoundRelive, &AudioCenter::SoundAutoJump,
          &AudioCenter::SoundBigSize, &AudioCenter::SoundShield, &AudioCenter::SoundShieldOver,
          &AudioCenter::SoundSpeed, &AudioCenter::SoundSlow, &AudioCenter::SoundNewRecrod,
          &AudioCenter::SoundGetGift, &AudioCenter::SoundOpenGift, &AudioCenter::SoundCountDown})
        *id = 0;

    // Util: the settings switches (read from the store at start) and the language check.
    Util::CanSound = true;
    Util::CanVibrate = true;
    Util::IsLanguageInit = false;

    // UIManager: a gift box is open.
    UIManager::IsOpenGiftBox = false;

    // UILanguagePanel: what the lobby runs when the panel closes.
    UILanguagePanel::OnClosed = nullptr;

    // LevelForm, RoleForm, PlatformForm: tables read from the assets, read again by the
    // controller when it is created.
    LevelForm::mLevelDict.clear();
    RoleForm::Clear();
    PlatformForm::Clear();
}
