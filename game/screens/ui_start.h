#pragma once
// The lobby, shown between runs: best score, current level (its caption bumps every 2.4 s),
// the start button (a new player sees the tutorial first), the upgrade button, the two shop
// buttons with their new-item marks, the seven-day calendar and online-reward icons, the two
// task tracks, and the settings menu (vibration, sound, language, exit) whose buttons slide
// out when it opens. It offers the language panel on the very first start and the daily gift
// once per calendar day, and places the calendar's days when a new day begins.
//
// Lifecycle: created hidden by UIManager::Init and kept for the scene.
//   OnAwake      takes the hand's resting x; listens to LanguageChange, OpenSetMenu and
//                CloseSetMenu for the lobby's whole life; registers the button handlers and
//                installs the language panel's and online reward's close hooks.
//   Appear       the base Appear, then shows the calendar icon (until the calendar is over)
//                and starts the swipe hint hand.
//   OnAppear     texts; listens to RefreshOnlineTime, RefreshUpgrade and RefreshTaskUI; the
//                online icon; the language offer or the daily gift; the marks; the upgrade
//                button; the start button; the caption pulse; hides the HUD's level caption;
//                the calendar's placement (which may open the calendar).
//   DisAppear    the base DisAppear, then stops listening to those three events.
//   OnDisAppear  stops the caption pulse.
//   OnDestroy    stops every listener.
#include <functional>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/tween/tween_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class EventParams;
struct SevenDayInfo;

class UIStart : public UIBase {
public:
    static constexpr std::string_view kName = "UIStart";
    static constexpr float kHandTravel = 570.0f;
    static constexpr float kHandSeconds = 1.5f;
    static constexpr float kBounceDelaySeconds = 2.0f;
    static constexpr float kBounceScale = 1.2f;
    static constexpr float kBounceSeconds = 0.05f;
    static constexpr int kBounceLoops = 8;
    static constexpr float kUpgradePulseScale = 1.1f;
    static constexpr float kUpgradePulseSeconds = 0.5f;
    static constexpr float kStartHiddenAfterUpgradeSeconds = 2.0f;
    static constexpr float kUpgradeRefreshSeconds = 1.0f;
    static constexpr float kOnlinePulseScale = 1.1f;
    static constexpr float kOnlinePulseSeconds = 0.5f;

    // Template.
    eng::Ref<eng::Text> BestScoreText;
    eng::Ref<eng::Text> TxtBestScore;
    eng::Ref<eng::Text> TxtTotalScore;
    eng::Ref<eng::Text> TxtShop;          // the role shop button's caption
    eng::Ref<eng::Text> TxtShopPlatform;  // the platform shop button's caption (optional)
    eng::Ref<eng::Text> TxtStart;
    eng::Ref<eng::Text> TxtUpdate;
    eng::Ref<eng::Text> TextLevel;          // "LEVEL n"; pulses
    eng::Ref<eng::Image> ImageNewRole;      // new-item mark on the role shop button
    eng::Ref<eng::Image> ImageNewPlatform;  // new-item mark on the platform shop button
    eng::NodeRef ButonStart;                // the start button
    eng::Ref<eng::Button> ButtonUpgrade;
    eng::Ref<eng::Text> TextPrice;   // price of the next upgrade
    eng::NodeRef ObjUpdate;          // shown while the next upgrade is affordable
    eng::NodeRef TransUpgrade;       // pulses while affordable
    eng::Ref<eng::Image> ImageHand;  // swipe hint
    eng::NodeRef ObjSevenDayLogin;   // the calendar icon
    eng::Ref<eng::Button> BtnSevenDayLogin;
    eng::NodeRef ObjSevenDayRedPoint;  // on the calendar icon while today's gift waits (optional)
    eng::NodeRef ObjOnlineReward;      // the online-reward icon group
    eng::Ref<eng::Button> BtnOnlineTime;
    eng::NodeRef ObjOnlineLock;              // the icon's counting look
    eng::NodeRef ObjOnlineOpen;              // its reward-ready look
    eng::Ref<eng::Text> TxtOnlineTime;       // today's online time, hh:mm:ss
    eng::NodeRef TransOnlineBar;             // the bar's fill, moved along x: 0 full, -width empty
    eng::Ref<eng::Image> ImgOnlineBar;       // the bar; its width is the fill's travel
    eng::NodeRef TransOnlineTimeRewardIcon;  // pulses while a reward is ready

    // State.
    float mHandPosX = -180.0f;
    bool mIsOpenSetMenu = false;
    eng::TweenRef tweenerBounce;
    // A new day was found at this start and the calendar has not been shown for it yet.
    bool IsNewDay = false;
    // The online icon is pulsing.
    bool IsShowOnlineTimeReward = false;

    void OnAwake() override;
    void OnDestroy() override;
    // Ignores its parameters.
    void Init(const UIParams*) override {}
    void Appear(bool isTop) override;
    void DisAppear() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    // --- buttons ---
    // Closes the settings menu; when the start button is shown, hides the lobby and starts the
    // tutorial (first run) or the countdown, records the start time and reports the level.
    void OnBtnStart();
    // Both toggle the settings menu.
    void OnOpenSet();
    void OnCloseSet();
    // Hide the lobby and open that shop; the shop shows the lobby again when it closes.
    void OnOpenRoleShop();
    void OnOpenPlatformShop();
    // Buys the next scenery upgrade when affordable; the start button hides for 2 s meanwhile.
    void OnBtnUpgrade();
    void OnBtnVibrate();
    void OnBtnSound();
    void OnBtnLanguageChange();
    void BtnExit();
    void OnClickSevenDayLogin();
    // Opens the online reward once one is ready; before that only the tip "not ready".
    void OnClickOnlineTime();

    // Opens the teaching animation and hands it `callback` to run when it closes.
    void ShowTeachingGif(std::function<void()> callback);

    // --- listeners ---
    void OpenSetMenuCallback(const EventParams* param);
    void CloseSetMenuCallback(const EventParams* param);
    void RefreshUpgradeStateCallback(const EventParams* param);
    // The online icon from today's record: time text, bar, counting or ready look, pulse.
    void RefreshOnlineTimeCallback(const EventParams* param);

    // The best-score line: "swipe to move" until there is a best score.
    void RefreshBestScore();
    void RefreshUpgradeBtn();
    // The shop buttons' new-item marks, then the upgrade button's sold-out state and price.
    void RefreshShopNewState();
    // The level caption's pulse: after 2 s, four quick bumps, again and again.
    void DOAnimationBounce();
    // Opens the daily gift when it was not claimed today (nor on a later day than the clock's).
    void CheckAppearEveryDay();
    // Places the calendar's days once per new day, and opens the calendar when the player
    // comes back from the first run of that day.
    void RefreshSevenDayRedPoint();

    // The calendar is over: its 7th day is past or its gift taken. The icon stays hidden then.
    static bool IsSevenDayOver(const SevenDayInfo& info);
    // Both of today's online rewards are collected (false without an OnlineTimeManager).
    static bool IsAllOnlineRewardCollected();
    // What the online reward screen runs after a claim: the lobby's flag and icon.
    static void OnOnlineRewardClaimed();

private:
    void StartHand();
    void ShowSevenDayIcon();
    void RefreshSevenDayMark();
    void ShowOnlineIcon();
    void StopOnlinePulse();
    // The fill at `share` (0 empty .. 1 full) of the bar's width.
    void PlaceOnlineBar(float share);
    void ListenWhileShown();
    void StopListeningWhileShown();
    eng::Routine ShowStartLater(float seconds);
    eng::Routine RefreshUpgradeLater(float seconds);
};
