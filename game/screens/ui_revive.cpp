/*
 * Offers a video to carry on or a way to end the run, and passes the answer on as an event.
 * OnAppear subscribes and then either shows an interstitial or reveals the content directly; both
 * paths meet in InterstitialCloseCallback. After that, Ad_Success is turned into Revive, and
 * GameRestart reports the run and raises Restart. Neither answer closes the screen here.
 */
#include "game/screens/ui_revive.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/fx/run_clock.h"
#include "game/gameplay/game_manager.h"
#include "game/host/ad_result.h"
#include "game/host/channel_event_data.h"
#include "game/host/skarro_ad_manager.h"
#include "game/level/game_helper.h"

void UIRevive::OnAwake() {
    Handler("OnBtnRevive", [this] { OnBtnRevive(); });
    Handler("OnBtnRestart", [this] { OnBtnRestart(); });
}

void UIRevive::OnAppear() {
    UIBase::OnAppear();
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.AddListening(EventEnum::Ad_Success, this,
                     [this](const EventParams* p) { OnVideoAdResult(p); });
    bus.AddListening(EventEnum::InterstitialClose, this,
                     [this](const EventParams* p) { InterstitialCloseCallback(p); });
    // Hidden before the ad is requested, so that a close event, however early, has the last word
    // on visibility.
    if (ObjRoot) ObjRoot->SetActive(false);
    SkarroAdManager* ads = SkarroAdManager::current;
    if (Util::GetPlayTimes() >= GameHelper::NoAdsTimes && ads && ads->IsInterstitialLoaded()) {
        ads->ShowInterstitial();
        return;
    }
    // Without an interstitial the reveal is called by hand; it ignores its parameter, so null will
    // do.
    InterstitialCloseCallback(nullptr);
}

void UIRevive::OnDisAppear() {
    UIBase::OnDisAppear();
    if (TransBtnRevive) {
        eng::Tween::Kill(TransBtnRevive.get());
        TransBtnRevive->SetLocalScale(glm::vec3(1.0f));
    }
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.RemoveListening(EventEnum::Ad_Success, this);
    bus.RemoveListening(EventEnum::InterstitialClose, this);
}

void UIRevive::LanguageChangeShow() {
    SetLocalized(TxtContinue.get(), "PICK WINNER");
    SetLocalized(TxtNoThanks.get(), "PICK LOSER");
    SetLocalized(TxtTitle.get(), "CHOOSE ONE");
    SetLocalized(TxtLoser.get(), "LOSER");
    SetLocalized(TxtWinner.get(), "WINNER");
}

// May run more than once while the screen is up, so it rebuilds the whole starting state: the
// loser choice is hidden again, and the old pulse is killed and the scale reset before a new pulse
// from 1.0 to 1.1 begins.
void UIRevive::InterstitialCloseCallback(const EventParams*) {
    if (ObjRoot) ObjRoot->SetActive(true);
    if (ObjWinner) ObjWinner->SetActive(true);
    if (ObjLoser) ObjLoser->SetActive(false);
    if (eng::Node* button = TransBtnRevive.get()) {
        eng::Tween::Kill(button);
        button->SetLocalScale(glm::vec3(1.0f));
        eng::Tween::Scale(button, kPulseScale, kPulseSeconds).SetLoops(-1, eng::LoopType::Yoyo);
    }
    // Real time: the game may still be slowed by the tutorial finger.
    const eng::NodeRef loser = ObjLoser;
    // Captures a reference to the node and not the screen, so the call does nothing if the node is
    // gone after the 3 s.
    eng::Tween::DelayedCall(kLoserDelaySeconds, [loser] {
        if (eng::Node* n = loser.get()) n->SetActive(true);
    }).SetUpdate(true);
}

void UIRevive::OnBtnRevive() {
    SkarroAdManager* ads = SkarroAdManager::current;
    if (!ads) {
        eng::Log::Error("UIRevive::OnBtnRevive: no ad manager in the scene; no video to show");
        return;
    }
    // Pressing the button does not revive by itself; that waits for Ad_Success.
    if (ads->IsReadyVedioAd()) ads->ShowVideoAd();
}

void UIRevive::OnVideoAdResult(const EventParams*) {
    EventParams p;
    p.Add(AdResult::Finished);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Revive, p);
}

// The record is filled and sent before Restart, because its duration and revive count belong to
// the run that a Restart listener may reset. Without a GameManager the duration is measured from
// 0.
void UIRevive::GameRestart() {
    const GameManager* game = GameManager::instance;
    ChannelEventData_LevelEnd record;
    record.SetLevel(GameHelper::ENDLESS_LEVEL())
        .SetLevelResult(LevelResultType::Fail)
        .SetTime(RunClock::MillisecondsSince(game ? game->StartTime : 0.0))
        .SetResurrectionTimes(GameManager::ReviveCount);
    if (SkarroAdManager* ads = SkarroAdManager::current) ads->SendEvent_LevelEnd(&record);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Restart);
}
