/*
 * Turns the saved player records and incoming events into the lobby's icons, marks and prices, and
 * its button presses into screen changes, purchases and settings. A visit runs through OnAppear,
 * which subscribes first, then redraws the icons and buttons from the records, and leaves the
 * calendar for last because that step can open another screen. The event callbacks reuse the same
 * refresh methods and read the records again instead of the event's parameters. The static hooks
 * have no instance of their own and find the lobby through Lobby(). The settings menu's state is
 * kept in mIsOpenSetMenu, which the toggle and the CloseSetMenu event both change.
 */
#include "game/screens/ui_start.h"

#include <cstdint>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/item_info.h"
#include "game/data/online_time_manager.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"
#include "game/fx/hand_hint.h"
#include "game/fx/timer_sys.h"
#include "game/gameplay/game_manager.h"
#include "game/host/channel_event_data.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/i18n/language_manager.h"
#include "game/i18n/screen_text.h"
#include "game/i18n/ui_language_panel.h"
#include "game/level/game_helper.h"
#include "game/level/upgrade_manager.h"
#include "game/rewards/ui_every_day.h"
#include "game/rewards/ui_online_reward.h"
#include "game/rewards/ui_seven_day_login.h"
#include "game/screens/ui_teach.h"
#include "game/screens/ui_teaching_gif.h"
#include "game/shop/shop_new_mark.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace {

EventManager& Bus() { return XSingleton<EventManager>::Instance(); }

// Captions the current layout may leave out (the score panels are not laid out).
void SetOptional(const eng::Ref<eng::Text>& text, std::string_view key) {
    if (eng::Text* t = text.get()) UIBase::SetLocalized(t, key);
}

// Shows or hides a node and does nothing when the reference is empty, so callers need no check of
// their own.
void SetShown(const eng::NodeRef& node, bool on) {
    if (eng::Node* n = node.get()) n->SetActive(on);
}

// The lobby of the running scene, if it was made.
UIStart* Lobby() { return UIManager::Instance().TryGetUI<UIStart>(); }

// A bar's share: the fill stays on its bar even when a stored record reads past its target.
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

}  // namespace

void UIStart::OnAwake() {
    // Read before the first swing moves the hand. StartHand begins from this value at each Appear,
    // so repeated visits do not shift the hand's path. Without an image the header's default
    // stays.
    if (eng::Image* hand = ImageHand.get()) mHandPosX = hand->node().localPosition().x;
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
    Handler("OnOpenRoleShop", [this] { OnOpenRoleShop(); });
    Handler("OnOpenPlatformShop", [this] { OnOpenPlatformShop(); });
    Handler("OnClickSevenDayLogin", [this] { OnClickSevenDayLogin(); });
    Handler("OnClickOnlineTime", [this] { OnClickOnlineTime(); });

    // The hooks look the lobby up when they run, so a lobby made again after a scene reload
    // is found and a destroyed one is never called.
    UILanguagePanel::OnClosed = [] {
        if (UIStart* lobby = Lobby()) lobby->CheckAppearEveryDay();
    };
    UIOnlineReward::OnClaimed = &UIStart::OnOnlineRewardClaimed;
}

// Also drops the listeners that DisAppear would have dropped, since the lobby can be destroyed
// while it is still shown. The callbacks capture this, so none may stay registered after this
// point.
void UIStart::OnDestroy() {
    Bus().RemoveListening(EventEnum::LanguageChange, this);
    Bus().RemoveListening(EventEnum::OpenSetMenu, this);
    Bus().RemoveListening(EventEnum::CloseSetMenu, this);
    StopListeningWhileShown();
}

void UIStart::Appear(bool isTop) {
    UIBase::Appear(isTop);
    ShowSevenDayIcon();
    StartHand();
}

void UIStart::ShowSevenDayIcon() {
    // Once the calendar is over there is nothing left to open it for: the icon stays hidden.
    SetShown(ObjSevenDayLogin, !IsSevenDayOver(PlayerLocalData::Instance().SevenDayLocalInfo));
}

void UIStart::StartHand() {
    eng::Image* hand = ImageHand.get();
    if (!hand) return;
    SwingHand(hand->node(), mHandPosX, kHandTravel, kHandSeconds);
}

void UIStart::DisAppear() {
    UIBase::DisAppear();
    StopListeningWhileShown();
}

void UIStart::ListenWhileShown() {
    // Removed first: a lobby shown again without having been hidden through DisAppear must not
    // end up with two listeners.
    StopListeningWhileShown();
    Bus().AddListening(EventEnum::RefreshOnlineTime, this,
                       [this](const EventParams* p) { RefreshOnlineTimeCallback(p); });
    Bus().AddListening(EventEnum::RefreshUpgrade, this,
                       [this](const EventParams* p) { RefreshUpgradeStateCallback(p); });
    // A gift box closing means a gift was taken, perhaps today's calendar gift.
    Bus().AddListening(EventEnum::RefreshTaskUI, this,
                       [this](const EventParams*) { RefreshSevenDayMark(); });
}

void UIStart::StopListeningWhileShown() {
    Bus().RemoveListening(EventEnum::RefreshOnlineTime, this);
    Bus().RemoveListening(EventEnum::RefreshUpgrade, this);
    Bus().RemoveListening(EventEnum::RefreshTaskUI, this);
}

void UIStart::OnAppear() {
    UIBase::OnAppear();
    // Subscribed before the redraws below, so a change announced while they run still reaches the
    // lobby.
    ListenWhileShown();
    // The pulse is reset before the icon is drawn, so a reward that is ready already pulses now
    // rather than from the next counted second.
    IsShowOnlineTimeReward = false;
    // The flag and the tween are reset together. With only the tween stopped,
    // RefreshOnlineTimeCallback would take the icon for pulsing already and return before starting
    // a new pulse.
    StopOnlinePulse();
    ShowOnlineIcon();

    // The first start offers the language choice; its panel runs the daily-gift check when it
    // closes. Every later visit checks at once.
    if (!Util::IsLanguageInit) Util::IsLanguageInit = Util::GetLanguageInit();
    if (Util::IsLanguageInit) {
        CheckAppearEveryDay();
    } else {
        // Marked as done and saved before the panel opens, so the offer is made once, whatever the
        // player then does with the panel.
        Util::IsLanguageInit = true;
        Util::SetLanguageInit();
        OnBtnLanguageChange();
        // If the panel could not be made, its close hook will never run, so the daily gift is
        // checked here instead.
        if (!UIManager::Instance().TryGetUI<UILanguagePanel>()) CheckAppearEveryDay();
    }

    RefreshShopNewState();
    RefreshUpgradeBtn();
    // Brings back a start button that an upgrade had hidden, even when the lobby is shown again
    // before ShowStartLater has finished its wait.
    if (ButonStart) ButonStart->SetActive(true);
    DOAnimationBounce();
    EventParams p;
    p.Add(false);
    Bus().SendListening(EventEnum::RefreshLevelUI, p);
    // Kept last because it may put the calendar on top, and by then the rest of the lobby is
    // already drawn.
    RefreshSevenDayRedPoint();
}

// ---- online icon ----

bool UIStart::IsAllOnlineRewardCollected() {
    // The result follows today's record, because asking the manager loads it. Callers use this to
    // decide whether the icon is shown at all, not whether it looks ready.
    OnlineTimeManager* manager = OnlineTimeManager::Instance;
    return manager && manager->IsGetAllRewardToday();
}

void UIStart::ShowOnlineIcon() {
    OnlineTimeManager* manager = OnlineTimeManager::Instance;
    // Asking the manager loads today's record.
    if (manager && manager->IsGetAllRewardToday()) {
        SetShown(ObjOnlineReward, false);
        return;
    }
    SetShown(ObjOnlineReward, true);
    if (manager) {
        // The callback ignores its parameter, so it can be called directly to draw the icon now
        // instead of waiting for the next RefreshOnlineTime event.
        RefreshOnlineTimeCallback(nullptr);
        return;
    }
    // Documented fallback (screens tried out on their own have no timer); the game scene holds one.
    eng::Log::Info(
        "UIStart: no OnlineTimeManager in the scene; the online reward icon stays locked "
        "(the game scene needs a node with it)");
    SetShown(ObjOnlineLock, true);
    SetShown(ObjOnlineOpen, false);
    if (TxtOnlineTime) TxtOnlineTime->text = "00:00:00";
    PlaceOnlineBar(0.0f);
}

void UIStart::PlaceOnlineBar(float share) {
    eng::Node* fill = TransOnlineBar.get();
    if (!fill) return;
    float width = 0.0f;
    if (eng::Image* bar = ImgOnlineBar.get())
        if (const auto* rect = bar->node().GetComponent<eng::RectTransform>())
            width = rect->size().x;
    glm::vec3 p = fill->localPosition();
    p.x = (Clamp01(share) - 1.0f) * width;
    fill->SetLocalPosition(p);
}

// Puts the scale back to 1 because the pulse can be cut off at any size. It leaves
// IsShowOnlineTimeReward alone: after a press on the icon the flag is still true, so the following
// refreshes do not start the pulse again.
void UIStart::StopOnlinePulse() {
    eng::Node* icon = TransOnlineTimeRewardIcon.get();
    if (!icon) return;
    eng::Tween::Kill(icon);
    icon->SetLocalScale(glm::vec3(1.0f));
}

// Draws the icon from the two reward states. A 0 means ready to collect, -1 means still counting,
// and other values are treated as collected. One ready reward is enough for the open look, even
// while the other still counts or is already taken.
void UIStart::RefreshOnlineTimeCallback(const EventParams*) {
    const OnlineTimeLocalInfo& data = PlayerLocalData::Instance().OnlineTimeData;
    if (TxtOnlineTime) {
        TxtOnlineTime->text = Util::GetTimeStr(data.OnlineTime);
        LanguageManager::LocalizeDigits(LanguageManager::Current(), TxtOnlineTime->text);
    }
    if (data.RewardState_6 != 0 && data.RewardState_10 != 0) {
        SetShown(ObjOnlineLock, true);
        SetShown(ObjOnlineOpen, false);
        int target = 0;
        // The bar measures progress to the first reward still counting, with RewardState_6 tested
        // before RewardState_10. If the first is collected and the second is -1, the target is
        // RewardTime_10.
        if (data.RewardState_6 == -1) {
            target = OnlineTimeManager::RewardTime_6();
        } else if (data.RewardState_10 == -1) {
            target = OnlineTimeManager::RewardTime_10();
        } else {
            return;  // both collected
        }
        // Both values are converted before dividing, since an integer division would give 0 until
        // the target is reached. For example, 150 of a target of 600 gives 0.25.
        PlaceOnlineBar(static_cast<float>(data.OnlineTime) / static_cast<float>(target));
        return;
    }
    PlaceOnlineBar(1.0f);
    SetShown(ObjOnlineLock, false);
    SetShown(ObjOnlineOpen, true);
    // This method runs again on each RefreshOnlineTime event. Without this check the pulse would
    // restart from scale 1 every time and never play through.
    if (IsShowOnlineTimeReward) return;
    IsShowOnlineTimeReward = true;
    if (eng::Node* icon = TransOnlineTimeRewardIcon.get()) {
        eng::Tween::Kill(icon);
        icon->SetLocalScale(glm::vec3(1.0f));
        eng::Tween::Scale(icon, kOnlinePulseScale, kOnlinePulseSeconds)
            .SetLoops(-1, eng::LoopType::Yoyo);
    }
}

void UIStart::OnOnlineRewardClaimed() {
    UIStart* lobby = Lobby();
    if (!lobby) return;
    // Cleared so that a second reward that is already waiting starts its own pulse in the refresh
    // below.
    lobby->IsShowOnlineTimeReward = false;
    // With both rewards taken the icon goes: left up it would keep its ready look, and a press
    // would only say "not ready".
    if (IsAllOnlineRewardCollected()) {
        SetShown(lobby->ObjOnlineReward, false);
        return;
    }
    SetShown(lobby->ObjOnlineReward, true);
    // A hidden lobby is left as it is, because OnAppear redraws the icon from the record on the
    // next visit.
    if (lobby->IsAppear()) lobby->RefreshOnlineTimeCallback(nullptr);
}

void UIStart::OnClickOnlineTime() {
    const OnlineTimeLocalInfo& data = PlayerLocalData::Instance().OnlineTimeData;
    // The same test that picks the locked look in RefreshOnlineTimeCallback. The two must stay in
    // step, or an icon that looks ready would answer with the tip.
    if (data.RewardState_6 != 0 && data.RewardState_10 != 0) {
        if (UITip* tip = UIManager::Instance().GetUI<UITip>()) {
            tip->Appear(true);
            tip->Show("not ready", TipType::Top);
        }
        return;
    }
    if (UIOnlineReward* reward = UIManager::Instance().GetUI<UIOnlineReward>()) {
        reward->Init(nullptr);
        reward->Appear(true);
    }
    StopOnlinePulse();
}

// ---- daily gift and calendar ----

void UIStart::CheckAppearEveryDay() {
    // Runs from OnAppear and again from the language panel's close hook, so repeated calls on one
    // day must do no harm. This test ends the call when no gift is due.
    if (!UIEveryDay::ShouldOpen(eng::Now())) return;
    UIManager& ui = UIManager::Instance();
    // Must come before the DestroyUI below, which would otherwise take away a gift the player is
    // looking at.
    if (UIEveryDay* shown = ui.TryGetUI<UIEveryDay>(); shown && shown->IsAppear()) return;
    // The gift fixes its streak day and its one claim when it is made: a screen kept from an
    // earlier day would offer the wrong day and pay nothing, so each day gets a fresh one.
    ui.DestroyUI<UIEveryDay>();
    ui.ShowUI<UIEveryDay>();
}

// Looks only at the last entry, because the days pass in order. The list must not be empty, since
// back() needs an element.
bool UIStart::IsSevenDayOver(const SevenDayInfo& info) {
    const DailyInfo& last = info.DailyInfoList.back();
    return last.CurDailyState == DailyState::Old ||
           last.CurDailyRewardState == DailyRewardState::Get;
}

// Has two outcomes on different visits. The first visit of a new day places the days, sets
// IsNewDay and returns without opening anything. A later visit opens the calendar once
// IsPlayOneTurn is 1.
void UIStart::RefreshSevenDayRedPoint() {
    PlayerLocalData& local = PlayerLocalData::Instance();
    SevenDayInfo& calendar = local.SevenDayLocalInfo;
    RefreshSevenDayMark();
    if (IsSevenDayOver(calendar)) {
        SetShown(ObjSevenDayLogin, false);
        return;
    }
    SetShown(ObjSevenDayLogin, true);
    const eng::DateTime now = eng::Now();
    if (local.IsNewDailyDay(now)) {
        IsNewDay = true;
        // With index 2 of 7, entries 0 and 1 become Old, entry 2 becomes Now and entries 3 to 6
        // become Next. An index of 7 or more makes all of them Old, which ends the calendar. A
        // negative index makes all of them Next.
        const std::int64_t d = local.SevenDayIndex(now);
        for (int i = 0; i < static_cast<int>(calendar.DailyInfoList.size()); ++i) {
            DailyInfo& day = calendar.DailyInfoList[i];
            if (i == d) {
                day.CurDailyState = DailyState::Now;
            } else if (i > d) {
                day.CurDailyState = DailyState::Next;
            } else {
                day.CurDailyState = DailyState::Old;
                // Only an undecided day turns into NotGet, so a gift that was taken keeps its
                // state. Placing the days twice for the same index gives the same result.
                if (day.CurDailyRewardState == DailyRewardState::None)
                    day.CurDailyRewardState = DailyRewardState::NotGet;
            }
        }
        local.SaveSevenDayInfo();
        local.SaveDailyFirstOpenTime(now);
        RefreshSevenDayMark();
        // Tested again because the placement above may just have made the last day Old.
        if (IsSevenDayOver(calendar)) SetShown(ObjSevenDayLogin, false);
        return;
    }
    const GameManager* game = GameManager::instance;
    if (game && game->IsPlayOneTurn == 1 && IsNewDay) {
        // Cleared before opening, so the calendar comes up by itself only once for this day.
        IsNewDay = false;
        OnClickSevenDayLogin();
    }
}

void UIStart::RefreshSevenDayMark() {
    if (!ObjSevenDayRedPoint) return;
    const PlayerLocalData& local = PlayerLocalData::Instance();
    const auto& days = local.SevenDayLocalInfo.DailyInfoList;
    // The index comes from the clock and can lie outside the list, before the first day or after
    // the last. The range check has to stand before the lookup. With seven entries, an index of 7
    // simply hides the mark.
    const std::int64_t d = local.SevenDayIndex(eng::Now());
    const bool waiting =
        d >= 0 && d < static_cast<std::int64_t>(days.size()) &&
        days[static_cast<std::size_t>(d)].CurDailyRewardState == DailyRewardState::None;
    SetShown(ObjSevenDayRedPoint, waiting);
}

void UIStart::OnClickSevenDayLogin() {
    if (UISevenDayLogin* calendar = UIManager::Instance().GetUI<UISevenDayLogin>()) {
        calendar->Init(nullptr);
        calendar->Appear(true);
    }
}

// The caption's pulse starts itself again from its completion callback, so it would go on behind
// other screens unless it is killed here. The scale is reset because the kill can come in the
// middle of a bump.
void UIStart::OnDisAppear() {
    UIBase::OnDisAppear();
    tweenerBounce.Kill();
    tweenerBounce = {};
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
    SetOptional(TxtShopPlatform, "Shop");
    // Numbers follow the language's digits too.
    if (GameManager* game = GameManager::instance) game->RefreshDiamondText();
    RefreshShopNewState();
}

// A score of 0 or less counts as no score yet, and the line then serves as a hint on how to play.
void UIStart::RefreshBestScore() {
    eng::Text* line = BestScoreText.get();
    if (!line) return;
    const int best = Util::GetBestScore();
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
    // CloseSetMenuCallback then clears mIsOpenSetMenu and restores the icons.
    Bus().SendListening(EventEnum::CloseSetMenu);
    // Hidden for 2 s after an upgrade, while the camera shows the new piece.
    if (!ButonStart || !ButonStart->activeSelf()) return;
    DisAppear();
    GameManager* game = GameManager::instance;
    // A player who still needs the tutorial gets it in place of the countdown, which is not
    // started here in that case.
    if (Util::IsShowTutorial()) {
        UIManager::Instance().ShowUI<UITeach>();
    } else if (game) {
        game->ShowGameStartCountDown();
    }
    if (game) {
        // Stored on both paths, so in the tutorial case the time counts from this press.
        game->StartTime = XSingleton<TimerSys>::Instance().GetMilliSeconds();
    } else {
        eng::Log::Error("UIStart::OnBtnStart: no GameManager in the scene; the run cannot start");
    }
    ChannelEventData_LevelBegin record;
    record.SetLevel(GameHelper::ENDLESS_LEVEL());
    if (SkarroAdManager* ads = SkarroAdManager::current) ads->SendEvent_LevelBegin(&record);
}

// The flag is flipped before the event goes out, so listeners see the new state.
// OpenSetMenuCallback does not set the flag, so this toggle is the only place that records the
// menu as open. Closing is also recorded by CloseSetMenuCallback, which covers the close event
// sent by OnBtnStart.
void UIStart::OnOpenSet() {
    const bool wasOpen = mIsOpenSetMenu;
    mIsOpenSetMenu = !mIsOpenSetMenu;
    Bus().SendListening(wasOpen ? EventEnum::CloseSetMenu : EventEnum::OpenSetMenu);
}

// A toggle as well, not a plain close: called with the menu closed, it would open it. That is why
// the other methods test mIsOpenSetMenu before calling it.
void UIStart::OnCloseSet() { OnOpenSet(); }

void UIStart::OnOpenRoleShop() {
    // The menu is closed first, as the start button does, so the lobby comes back tidy.
    if (mIsOpenSetMenu) OnCloseSet();
    DisAppear();
    if (UIRoleShop* shop = UIManager::Instance().GetUI<UIRoleShop>()) {
        shop->Init(nullptr);
        shop->Appear(true);
    }
}

void UIStart::OnOpenPlatformShop() {
    if (mIsOpenSetMenu) OnCloseSet();
    DisAppear();
    if (UIPlatformShop* shop = UIManager::Instance().GetUI<UIPlatformShop>()) {
        shop->Init(nullptr);
        shop->Appear(true);
    }
}

void UIStart::OnBtnUpgrade() {
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) {
        eng::Log::Error("UIStart::OnBtnUpgrade: no UpgradeManager in the scene");
        return;
    }
    // The button can be pressed while the price is out of reach, so affordability is checked again
    // here before anything is hidden or bought.
    if (!upgrades->CanUpgrade()) return;
    if (ButonStart) ButonStart->SetActive(false);
    StartRoutine(ShowStartLater(kStartHiddenAfterUpgradeSeconds));
    upgrades->DoUpgrade();
    StartRoutine(RefreshUpgradeLater(kUpgradeRefreshSeconds));
}

// The start button's reference is tested after the wait, not before, because the node may be gone
// by the time the routine resumes.
eng::Routine UIStart::ShowStartLater(float seconds) {
    co_await eng::WaitSeconds{seconds};
    if (ButonStart) ButonStart->SetActive(true);
}

// Waits in real seconds, unlike ShowStartLater. It draws the next price and pulse first and hides
// the button last, so a sold-out upgrade ends up hidden whatever RefreshUpgradeBtn has drawn.
eng::Routine UIStart::RefreshUpgradeLater(float seconds) {
    co_await eng::WaitRealSeconds{seconds};
    RefreshUpgradeBtn();
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (upgrades && upgrades->sold_out())
        if (eng::Button* button = ButtonUpgrade.get()) button->node().SetActive(false);
}

// The new value is saved before RefreshSetMenu is sent, so the menu redraws from the setting that
// was stored.
void UIStart::OnBtnVibrate() {
    Util::CanVibrate = !Util::CanVibrate;
    Util::SavePlayerSet();
    Bus().SendListening(EventEnum::RefreshSetMenu);
}

void UIStart::OnBtnSound() {
    Util::CanSound = !Util::CanSound;
    Util::SavePlayerSet();
    Bus().SendListening(EventEnum::RefreshSetMenu);
    // Called after CanSound has been flipped, so the background music can follow the new setting
    // at once.
    AudioCenter::ChangeBGMState();
}

// Serves both the menu's button and the first-start offer in OnAppear. It may return without
// opening a panel, which OnAppear checks for.
void UIStart::OnBtnLanguageChange() {
    if (mIsOpenSetMenu) OnCloseSet();
    UIBase* panel = UIManager::Instance().GetUI<UILanguagePanel>();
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

// The callback is registered before the screen appears, so it is in place however soon the player
// closes it. If the screen cannot be made, the callback is dropped without being run.
void UIStart::ShowTeachingGif(std::function<void()> callback) {
    UITeachingGif* gif = UIManager::Instance().GetUI<UITeachingGif>();
    if (!gif) return;
    gif->RegisterCloseCallback(std::move(callback));
    gif->Appear(true);
}

// ---- listeners ----

void UIStart::OpenSetMenuCallback(const EventParams*) {
    // The menu slides down over the icons' column.
    SetShown(ObjSevenDayLogin, false);
    SetShown(ObjOnlineReward, false);
}

// Works out again whether each icon belongs on screen instead of just showing both, because a
// finished calendar or fully collected rewards must stay hidden. It also runs when the menu was
// not open, since OnBtnStart always sends the event.
void UIStart::CloseSetMenuCallback(const EventParams*) {
    ShowSevenDayIcon();
    SetShown(ObjOnlineReward, !IsAllOnlineRewardCollected());
    mIsOpenSetMenu = false;
}

void UIStart::RefreshUpgradeStateCallback(const EventParams*) { RefreshUpgradeBtn(); }

// Also called on a language change, to write the price in the new digits. A sold-out upgrade hides
// its button and leaves the price text alone. Without an UpgradeManager only the shop marks are
// updated.
void UIStart::RefreshShopNewState() {
    if (eng::Image* mark = ImageNewRole.get())
        mark->node().SetActive(HasNewShopItem(ShopItemType::Role));
    if (eng::Image* mark = ImageNewPlatform.get())
        mark->node().SetActive(HasNewShopItem(ShopItemType::Platform));
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) return;
    if (upgrades->sold_out()) {
        if (eng::Button* button = ButtonUpgrade.get()) button->node().SetActive(false);
    } else if (eng::Text* price = TextPrice.get()) {
        LanguageManager::SetNumber(price, upgrades->price());
    }
}

void UIStart::RefreshUpgradeBtn() {
    UpgradeManager* upgrades = UpgradeManager::instance;
    if (!upgrades) return;
    LanguageManager::SetNumber(TextPrice.get(), upgrades->price());
    const bool affordable = upgrades->CanUpgrade();
    if (ObjUpdate) ObjUpdate->SetActive(affordable);
    eng::Node* icon = TransUpgrade.get();
    if (!icon) return;
    // The old pulse is removed and the scale reset before a new one may start. Otherwise repeated
    // refreshes would stack tweens on the icon, and one that is no longer affordable would keep
    // pulsing.
    eng::Tween::Kill(icon);
    icon->SetLocalScale(glm::vec3(1.0f));
    if (affordable)
        eng::Tween::Scale(icon, kUpgradePulseScale, kUpgradePulseSeconds)
            .SetLoops(-1, eng::LoopType::Yoyo);
}

// One round is a 2 s delay plus 8 loops of 0.05 s, 2.4 s in all, after which the completion
// callback starts the next. The loop count must stay even: each pair goes up to 1.2 and back, so
// the caption ends at scale 1.
void UIStart::DOAnimationBounce() {
    tweenerBounce.Kill();
    eng::Text* level = TextLevel.get();
    if (!level) return;
    eng::Node* caption = &level->node();
    caption->SetLocalScale(glm::vec3(1.0f));
    // The callback holds a reference it can test instead of the bare this pointer, so a round that
    // ends after the lobby is gone does not start another.
    const eng::Ref<UIStart> self(this);
    tweenerBounce = eng::Tween::Scale(caption, kBounceScale, kBounceSeconds)
                        .SetDelay(kBounceDelaySeconds)
                        .SetLoops(kBounceLoops, eng::LoopType::Yoyo)
                        .OnComplete([self] {
                            if (UIStart* lobby = self.get()) lobby->DOAnimationBounce();
                        });
}
