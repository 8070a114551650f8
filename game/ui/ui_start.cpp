/*
 * Drives the lobby from three sides: button handlers registered by name, events on the shared
 * EventManager, and the show and hide calls of UIBase. OnAwake must run first, since it records
 * the hand position that StartHand restarts from and adds the listeners that OnDestroy removes.
 * The upgrade button's look is derived anew from UpgradeManager on each refresh, while the
 * settings menu is tracked by one flag that OnOpenSet flips and the CloseSetMenu event clears.
 * Looping tweens are killed and their targets reset before they start again, so repeated calls do
 * not stack.
 */
#include "game/ui/ui_start.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_center.h"
#include "game/data/util.h"
#include "game/fx/timer_sys.h"
#include "game/gameplay/game_manager.h"
#include "game/host/channel_event_data.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/level/game_helper.h"
#include "game/level/upgrade_manager.h"
#include "game/level/x_singleton.h"
#include "game/ui/event_manager.h"
#include "game/ui/screen_types.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_teach.h"
#include "game/ui/ui_teaching_gif.h"

namespace {

constexpr std::string_view kLanguagePanel = "UILanguagePanel";

EventManager& Bus() { return XSingleton<EventManager>::Instance(); }

// Captions the current layout may leave out (the shop and score panels come later).
void SetOptional(const eng::Ref<eng::Text>& text, std::string_view key) {
    // An unset reference is skipped here, so SetLocalized never gets null from this helper.
    if (eng::Text* t = text.get()) UIBase::SetLocalized(t, key);
}

}  // namespace

void UIStart::OnAwake() {
    // Read before any tween has moved the hand; later reads could catch it halfway and shift the
    // whole swipe.
    if (eng::Image* hand = ImageHand.get()) mHandPosX = hand->node().localPosition().x;
    // The callbacks capture this, so each one added here needs its RemoveListening in OnDestroy.
    Bus().AddListening(EventEnum::LanguageChange, this,
                       [this](const EventParams*) { LanguageChangeShow(); });
    Bus().AddListening(EventEnum::OpenSetMenu, this,
                       [this](const EventParams* p) { OpenSetMenuCallback(p); });
    Bus().AddListening(EventEnum::CloseSetMenu, this,
                       [this](const EventParams* p) { CloseSetMenuCallback(p); });

    Handler("OnBtnStart", [this] { OnBtnStart(); });
    Handler("OnOpenSet", [this] { OnOpenSet(); });
    Handler("OnCloseSet", [this] { OnCloseSet(); });
    Handler("OnBtnUpgrade", [this] { OnBtnUpgrade(); });
    Handler("OnBtnVibrate", [this] { OnBtnVibrate(); });
    Handler("OnBtnSound", [this] { OnBtnSound(); });
    Handler("OnBtnLanguageChange", [this] { OnBtnLanguageChange(); });
    Handler("BtnExit", [this] { BtnExit(); });
}

void UIStart::OnDestroy() {
    Bus().RemoveListening(EventEnum::LanguageChange, this);
    Bus().RemoveListening(EventEnum::OpenSetMenu, this);
    Bus().RemoveListening(EventEnum::CloseSetMenu, this);
    // Added in OnAppear rather than OnAwake, but removed here too, because the lobby can be
    // destroyed while still shown, without passing through DisAppear.
    Bus().RemoveListening(EventEnum::RefreshUpgrade, this);
}

void UIStart::Appear(bool isTop) {
    UIBase::Appear(isTop);
    StartHand();
}

void UIStart::StartHand() {
    eng::Image* hand = ImageHand.get();
    if (!hand) return;
    eng::Node* n = &hand->node();
    // The old tween would go on driving the same x. Killing it leaves the hand wherever it was, so
    // x is put back to the resting value while y and z are kept.
    eng::Tween::Kill(n);
    glm::vec3 p = n->localPosition();
    p.x = mHandPosX;
    n->SetLocalPosition(p);
    // From a resting x of -180 the hand glides to 390 in 1.5 s and back in another 1.5 s, without
    // end.
    eng::Tween::LocalMoveX(n, mHandPosX + kHandTravel, kHandSeconds)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void UIStart::DisAppear() {
    UIBase::DisAppear();
    Bus().RemoveListening(EventEnum::RefreshUpgrade, this);
}

void UIStart::OnAppear() {
    UIBase::OnAppear();
    // RemoveListening first: a lobby shown again without having been hidden through DisAppear
    // must not end up with two listeners.
    Bus().RemoveListening(EventEnum::RefreshUpgrade, this);
    Bus().AddListening(EventEnum::RefreshUpgrade, this,
                       [this](const EventParams* p) { RefreshUpgradeStateCallback(p); });
    RefreshShopNewState();
    RefreshUpgradeBtn();
    // OnBtnUpgrade may have left the button hidden, and OnBtnStart ignores presses while it is.
    // Showing it here means a fresh lobby does not depend on ShowStartLater having finished.
    if (ButonStart) ButonStart->SetActive(true);
    DOAnimationBounce();
    EventParams p;
    p.Add(false);
    Bus().SendListening(EventEnum::RefreshLevelUI, p);
}

void UIStart::OnDisAppear() {
    UIBase::OnDisAppear();
    tweenerBounce.Kill();
    tweenerBounce = {};
    // The kill can land in mid-bump, with the scale anywhere between 1 and 1.2.
    if (eng::Text* level = TextLevel.get()) level->node().SetLocalScale(glm::vec3(1.0f));
}

void UIStart::LanguageChangeShow() {
    SetLocalized(TxtUpdate.get(), "UPDATE");
    SetLocalized(TxtStart.get(), "Start");
    RefreshBestScore();
    ScreenText::SetMsg(TextLevel.get(), "LEVEL ", GameHelper::ENDLESS_LEVEL());
    SetOptional(TxtBestScore, "BEST SCORE");
    SetOptional(TxtTotalScore, "TOTAL  SCORE");
    SetOptional(TxtShop, "Shop");
}

void UIStart::RefreshBestScore() {
    eng::Text* line = BestScoreText.get();
    if (!line) return;
    const int best = Util::GetBestScore();
    // Zero or less counts as no score yet: 0 gives the swipe hint, 12 gives the score line with
    // 12.
    if (best <= 0) {
        SetLocalized(line, "swipe to move");
    } else {
        ScreenText::SetMsg(line, "best score:", best);
    }
}

// ---- buttons ----

void UIStart::OnBtnStart() {
    eng::Log::Info("OnBtnStart");
    // Sent before the check below, so the menu closes even when the press is otherwise ignored.
    // CloseSetMenuCallback then clears mIsOpenSetMenu.
    Bus().SendListening(EventEnum::CloseSetMenu);
    // Hidden for 2 s after an upgrade, while the camera shows the new piece.
    if (!ButonStart || !ButonStart->activeSelf()) return;
    DisAppear();
    GameManager* game = GameManager::instance;
    // The tutorial takes the place of the countdown here and opens even without a GameManager; the
    // countdown needs one.
    if (Util::IsShowTutorial()) {
        UIManager::Instance().ShowUI<UITeach>();
    } else if (game) {
        game->ShowGameStartCountDown();
    }
    if (game) {
        // Stamped at the press on both paths, tutorial and countdown alike.
        game->StartTime = XSingleton<TimerSys>::Instance().GetMilliSeconds();
    } else {
        eng::Log::Error("UIStart::OnBtnStart: no GameManager in the scene; the run cannot start");
    }
    ChannelEventData_LevelBegin record;
    record.SetLevel(GameHelper::ENDLESS_LEVEL());
    // The record is a local, so the pointer is good only during this call.
    if (SkarroAdManager* ads = SkarroAdManager::current) ads->SendEvent_LevelBegin(&record);
}

void UIStart::OnOpenSet() {
    // The old state picks the event, but the flag is flipped before sending, so a listener already
    // finds the new state. From closed: wasOpen is false, the flag becomes true and OpenSetMenu
    // goes out.
    const bool wasOpen = mIsOpenSetMenu;
    mIsOpenSetMenu = !mIsOpenSetMenu;
    Bus().SendListening(wasOpen ? EventEnum::CloseSetMenu : EventEnum::OpenSetMenu);
}

// A toggle as well: called while the menu is closed, it would open it. Callers check
// mIsOpenSetMenu first.
void UIStart::OnCloseSet() { OnOpenSet(); }

void UIStart::OnBtnUpgrade() {
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) {
        eng::Log::Error("UIStart::OnBtnUpgrade: no UpgradeManager in the scene");
        return;
    }
    // Must come before the start button is hidden, so that a press without enough money changes
    // nothing.
    if (!upgrades->CanUpgrade()) return;
    if (ButonStart) ButonStart->SetActive(false);
    StartRoutine(ShowStartLater(kStartHiddenAfterUpgradeSeconds));
    upgrades->DoUpgrade();
    // Price and pulse are refreshed 1 s after the purchase, or sooner if a RefreshUpgrade event
    // arrives. The start button returns later, at 2 s.
    StartRoutine(RefreshUpgradeLater(kUpgradeRefreshSeconds));
}

eng::Routine UIStart::ShowStartLater(float seconds) {
    co_await eng::WaitSeconds{seconds};
    // Tested after the wait, since the node may have gone in the meantime.
    if (ButonStart) ButonStart->SetActive(true);
}

eng::Routine UIStart::RefreshUpgradeLater(float seconds) {
    co_await eng::WaitRealSeconds{seconds};
    RefreshUpgradeBtn();
    UpgradeManager* upgrades = UpgradeManager::instance;
    // The purchase may have been the last one; this hides the button without waiting for the next
    // OnAppear.
    if (upgrades && upgrades->sold_out())
        if (eng::Button* button = ButtonUpgrade.get()) button->node().SetActive(false);
}

void UIStart::OnBtnVibrate() {
    // Flip, save, then announce: listeners that read the setting on RefreshSetMenu find the new
    // value.
    Util::CanVibrate = !Util::CanVibrate;
    Util::SavePlayerSet();
    Bus().SendListening(EventEnum::RefreshSetMenu);
}

void UIStart::OnBtnSound() {
    Util::CanSound = !Util::CanSound;
    Util::SavePlayerSet();
    Bus().SendListening(EventEnum::RefreshSetMenu);
    // Comes after the flip, so the music change runs with the new CanSound in place.
    AudioCenter::ChangeBGMState();
}

void UIStart::OnBtnLanguageChange() {
    // The check is needed because OnCloseSet toggles and would open a closed menu.
    if (mIsOpenSetMenu) OnCloseSet();
    UIBase* panel = UIManager::Instance().GetUI(kLanguagePanel);
    if (!panel) return;
    panel->Init(nullptr);
    panel->Appear(true);
}

void UIStart::BtnExit() {
    if (SSPManager* bridge = SSPManager::Instance) {
        bridge->StopApp();
    } else {
        eng::Log::Error("UIStart::BtnExit: no host bridge in the scene; cannot quit");
    }
}

void UIStart::ShowTeachingGif(std::function<void()> callback) {
    // Without the screen the callback is dropped and never runs. Otherwise it is registered before
    // Appear, so it is in place by the time the animation can close.
    UITeachingGif* gif = UIManager::Instance().GetUI<UITeachingGif>();
    if (!gif) return;
    gif->RegisterCloseCallback(std::move(callback));
    gif->Appear(true);
}

// ---- listeners ----

void UIStart::OpenSetMenuCallback(const EventParams*) {
    // The calendar and online-reward icons hide here once the lobby carries them.
}

// Covers closes that did not come from OnOpenSet, such as the one OnBtnStart sends. With a stale
// true, the next OnOpenSet would send a second close instead of opening the menu.
void UIStart::CloseSetMenuCallback(const EventParams*) { mIsOpenSetMenu = false; }

void UIStart::RefreshUpgradeStateCallback(const EventParams*) { RefreshUpgradeBtn(); }

void UIStart::RefreshShopNewState() {
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) return;
    if (upgrades->sold_out()) {
        // Nothing in this class shows the upgrade button again once it is hidden.
        if (eng::Button* button = ButtonUpgrade.get()) button->node().SetActive(false);
    } else if (eng::Text* price = TextPrice.get()) {
        price->text = std::to_string(upgrades->price());
    }
}

void UIStart::RefreshUpgradeBtn() {
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) return;
    if (eng::Text* price = TextPrice.get()) price->text = std::to_string(upgrades->price());
    const bool affordable = upgrades->CanUpgrade();
    if (ObjUpdate) ObjUpdate->SetActive(affordable);
    eng::Node* icon = TransUpgrade.get();
    if (!icon) return;
    // Runs whether or not the upgrade is affordable: it stops a pulse that no longer applies at
    // scale 1 and keeps repeated refreshes from stacking pulses.
    eng::Tween::Kill(icon);
    icon->SetLocalScale(glm::vec3(1.0f));
    if (affordable)
        eng::Tween::Scale(icon, kUpgradePulseScale, kUpgradePulseSeconds)
            .SetLoops(-1, eng::LoopType::Yoyo);
}

void UIStart::DOAnimationBounce() {
    tweenerBounce.Kill();
    eng::Text* level = TextLevel.get();
    if (!level) return;
    eng::Node* caption = &level->node();
    caption->SetLocalScale(glm::vec3(1.0f));
    // The callback holds a reference it can test, not a bare this, because the tween may complete
    // after the lobby is gone.
    const eng::Ref<UIStart> self(this);
    // Eight legs of 0.05 s make four bumps in 0.4 s, and with the 2 s delay one round takes 2.4 s.
    // The loop count must stay even, or the caption would end at 1.2. Each round is started anew
    // from OnComplete so that the delay comes back before every group of bumps.
    tweenerBounce = eng::Tween::Scale(caption, kBounceScale, kBounceSeconds)
                        .SetDelay(kBounceDelaySeconds)
                        .SetLoops(kBounceLoops, eng::LoopType::Yoyo)
                        .OnComplete([self] {
                            if (UIStart* lobby = self.get()) lobby->DOAnimationBounce();
                        });
}
