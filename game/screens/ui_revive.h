#pragma once
// Offered after a fall while the run may still go on: "CHOOSE ONE" between the winner choice,
// which continues after a rewarded video, and the loser choice, which ends the run and shows up
// only 3 s (real time) after the content is revealed. An interstitial may play first; the
// content stays hidden until it closes. The screen only asks for ads and raises Revive or
// Restart; the controller revives or restarts and closes it.
//
// Lifecycle: OnAwake — registers OnBtnRevive and OnBtnRestart. OnAppear — listens to
// Ad_Success and InterstitialClose, then reveals or waits for the interstitial. OnDisAppear —
// stops the pulse and listening.
#include <string_view>

#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class EventParams;

class UIRevive : public UIBase {
public:
    static constexpr std::string_view kName = "UIRevive";
    static constexpr float kLoserDelaySeconds = 3.0f;
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseSeconds = 0.5f;

    // Template.
    eng::NodeRef ObjBtnRevive;
    eng::NodeRef ObjBtnClose;
    eng::NodeRef ObjRoot;         // everything the player sees
    eng::NodeRef ObjWinner;       // continue by video
    eng::NodeRef ObjLoser;        // end the run
    eng::NodeRef TransBtnRevive;  // pulses
    eng::Ref<eng::Text> TxtContinue;
    eng::Ref<eng::Text> TxtNoThanks;
    eng::Ref<eng::Text> TxtTitle;
    eng::Ref<eng::Text> TxtLoser;
    eng::Ref<eng::Text> TxtWinner;

    void OnAwake() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    // The continue choice: shows a rewarded video when one is ready; otherwise the ad policy
    // has shown "video not ready" and the screen stays.
    void OnBtnRevive();
    // The ending choice.
    void OnBtnRestart() { GameRestart(); }
    // Sends one level-end record (result Fail), then raises Restart.
    void GameRestart();

    // Ad_Success: raises Revive with Finished.
    void OnVideoAdResult(const EventParams* param);
    // The reveal; also run on every InterstitialClose while shown.
    void InterstitialCloseCallback(const EventParams* param);
};
