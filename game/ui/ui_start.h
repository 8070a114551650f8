#pragma once
// The lobby, shown between runs: best score, current level (its caption bumps every 2.4 s),
// the start button (a new player sees the tutorial first), the upgrade button, and the
// settings menu (vibration, sound, language, exit) whose buttons slide out when it opens.
//
// Lifecycle: created hidden by UIManager::Init and kept for the scene.
//   OnAwake      takes the hand's resting x; listens to LanguageChange, OpenSetMenu and
//                CloseSetMenu for the lobby's whole life; registers the button handlers.
//   Appear       the base Appear, then starts the swipe hint hand.
//   OnAppear     texts, then listens to RefreshUpgrade, refreshes the upgrade button, shows
//                the start button, starts the caption pulse, hides the HUD's level caption.
//   DisAppear    the base DisAppear, then stops listening to RefreshUpgrade.
//   OnDisAppear  stops the caption pulse.
//   OnDestroy    stops the lifelong listeners.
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

    // Template.
    eng::Ref<eng::Text> BestScoreText;
    eng::Ref<eng::Text> TxtBestScore;
    eng::Ref<eng::Text> TxtTotalScore;
    eng::Ref<eng::Text> TxtShop;
    eng::Ref<eng::Text> TxtStart;
    eng::Ref<eng::Text> TxtUpdate;
    eng::Ref<eng::Text> TextLevel;  // "LEVEL n"; pulses
    eng::NodeRef ButonStart;        // the start button
    eng::Ref<eng::Button> ButtonUpgrade;
    eng::Ref<eng::Text> TextPrice;   // price of the next upgrade
    eng::NodeRef ObjUpdate;          // shown while the next upgrade is affordable
    eng::NodeRef TransUpgrade;       // pulses while affordable
    eng::Ref<eng::Image> ImageHand;  // swipe hint

    // State.
    float mHandPosX = -180.0f;
    bool mIsOpenSetMenu = false;
    eng::TweenRef tweenerBounce;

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
    // Buys the next scenery upgrade when affordable; the start button hides for 2 s meanwhile.
    void OnBtnUpgrade();
    void OnBtnVibrate();
    void OnBtnSound();
    void OnBtnLanguageChange();
    void BtnExit();

    // Opens the teaching animation and hands it `callback` to run when it closes.
    void ShowTeachingGif(std::function<void()> callback);

    // --- listeners ---
    void OpenSetMenuCallback(const EventParams* param);
    void CloseSetMenuCallback(const EventParams* param);
    void RefreshUpgradeStateCallback(const EventParams* param);

    // The best-score line: "swipe to move" until there is a best score.
    void RefreshBestScore();
    void RefreshUpgradeBtn();
    // The lobby's marks: for now the upgrade button's sold-out state.
    void RefreshShopNewState();
    // The level caption's pulse: after 2 s, four quick bumps, again and again.
    void DOAnimationBounce();

private:
    void StartHand();
    eng::Routine ShowStartLater(float seconds);
    eng::Routine RefreshUpgradeLater(float seconds);
};
