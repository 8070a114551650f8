// The one list of the process state. Every mutable static of the game is set back here, under
// its owner, to what a fresh process starts with, and the engine's through its own list; the
// session tool's relaunch, the test fixtures and the fuzz targets all call this, so a static
// added to the game or the engine is added here or there.
#include "engine/platform/process_state.h"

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
#include "game/level/global_form.h"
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
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

// The roll: process_state_test holds every mutable static of game/ and engine/ to this file and
// engine/platform/process_state.cpp, by name (Owner::name, or file:name for one inside a .cpp),
// and GlobalForm's to GlobalForm::Keys(). Reset below by their owners' calls:
//   game/level/lane_controller.cpp:spare         LaneController::ResetRun (the run state read
//                                                with no controller)
//   XSingleton::sInstance                         XSingleton<T>::Destroy, for each T
//   game/level/global_form.cpp:entries            GlobalForm::Restore (the constants and the
//                                                 tools' Set values it puts back)
//   game/ui/ui_base.cpp:hooks                     UIBase::SetTextLookup
//   RoleForm::mRoleDict, RoleForm::RoleList, RoleForm::LastTaskID, RoleForm::sRetired,
//   PlatformForm::mPlatformDict, PlatformForm::PlatformList, PlatformForm::LastTaskID,
//   PlatformForm::sRetired                        RoleForm::Clear, PlatformForm::Clear
// Kept on purpose: the engine's type registry is filled once per process, so are the `done`
// flags of the Register*Types functions; a process says each say-once line once; the sessions
// count themselves; and a title picture's size for a text is the same in every game of the
// process (its fonts are the process's), so later games skip painting it.
//   game/ui/ui_registration.cpp:done, game/level/level_registration.cpp:done,
//   game/scene/game_registration.cpp:done, game/audio/audio_registration.cpp:done,
//   game/rewards/reward_registration.cpp:done, game/gameplay/gameplay_registration.cpp:done,
//   game/shop/shop_registration.cpp:done, game/host/host_registration.cpp:done,
//   game/diagnostics/diagnostics_registration.cpp:done, game/screens/screen_registration.cpp:done,
//   game/i18n/i18n_registration.cpp:done
//   game/audio/audio_center.cpp:warned, game/data/pref_keys.cpp:full, game/data/util.cpp:failing
//   PlaySession::sLive
//   game/i18n/language_pictures.cpp:mutex, game/i18n/language_pictures.cpp:sizes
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

    // LaneController: the spare run state the level code reads with no controller.
    LaneController::ResetRun();

    // Platform: the next main platform's index, and the unknown stored skin already warned of.
    Platform::Index = 1;
    Platform::sUnknownSkinReported = 0;

    // GameHelper: limits the tutorial changes per level, and the praise-word rotation.
    GameHelper::ComboMax = 8;
    GameHelper::AutoJumpStepMax = 10;
    GameHelper::NoAdsTimes = 3;
    GameHelper::CountOfStr = 0;
    GameHelper::BadLevelReported = 1;

    // GlobalForm: the tuning constants, as built in or as a tool Set them.
    GlobalForm::Restore();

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

    // UIBase: the text lookup and font the language manager installs.
    UIBase::SetTextLookup({}, {});

    // LevelForm, RoleForm, PlatformForm: tables read from the assets, read again by the
    // controller when it is created.
    LevelForm::mLevelDict.clear();
    RoleForm::Clear();
    PlatformForm::Clear();

    // The engine's own: render settings, shared materials.
    eng::ResetProcessState();
}
