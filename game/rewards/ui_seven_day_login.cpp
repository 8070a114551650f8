/*
 * Runs the seven-day calendar: it marks each day against today's index, grants today's gift and
 * shows it in the gift box. OnAppear sets mCurDayIndex, on which the claim button and OnClickGet
 * depend. A claim is saved first, then the items, and only then come the boxes and the ad, linked
 * by close callbacks. The screen closes on the ad's close event, or at once when no ad is loaded.
 */
#include "game/rewards/ui_seven_day_login.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"
#include "game/host/skarro_ad_manager.h"
#include "game/rewards/ui_gift_box.h"
#include "game/ui/ui_manager.h"

namespace {

void Show(eng::NodeRef& node, bool on) {
    if (eng::Node* n = node.get()) n->SetActive(on);
}

void RecordItem(int id) {
    PlayerLocalData& local = PlayerLocalData::Instance();
    local.ItemData.InfoList.push_back({id, true});
    local.SaveItemLocalData();
}

}  // namespace

void DailyItem::Refresh(const DailyInfo* dailyInfo, int index) {
    mIndex = index;
    // The cell keeps a pointer into the saved day list, so the list's entries must stay in place
    // while the cell uses it.
    mDailyInfo = dailyInfo;
    if (!dailyInfo) {
        eng::Log::Error("七日信息为 Null");
        return;
    }
    switch (dailyInfo->CurDailyState) {
        case DailyState::Now:
            Show(ObjNow, true);
            Show(ObjNotNow, false);
            break;
        case DailyState::Next:
        case DailyState::Old:
            Show(ObjNow, false);
            Show(ObjNotNow, true);
            break;
        // Leaves both nodes as they were.
        case DailyState::None:
            break;
    }
    Show(ObjGet, dailyInfo->CurDailyRewardState == DailyRewardState::Get);
    UIBase::SetLocalized(TxtDay.get(), StrDay);
    if (TxtGift) UIBase::SetLocalized(TxtGift.get(), "Gift");
}

long long UISevenDayLogin::DayIndex() {
    const eng::Clock* clock = eng::svc().clock;
    const eng::DateTime now = clock ? clock->Now() : PlayerLocalData::BaseDateTime;
    return PlayerLocalData::Instance().SevenDayIndex(now);
}

void UISevenDayLogin::OnAwake() {
    Handler("OnClickGet", [this] { OnClickGet(); });
    Handler("OnClickReturn", [this] { OnClickReturn(); });
}

void UISevenDayLogin::OnAppear() {
    UIBase::OnAppear();
    XSingleton<EventManager>::Instance().AddListening(EventEnum::InterstitialClose, this,
                                                      [this](const EventParams*) { DisAppear(); });
    // Stays -1 when today's index is outside the list, which disables the claim button and makes
    // OnClickGet return.
    mCurDayIndex = -1;
    PlayerLocalData& local = PlayerLocalData::Instance();
    auto& days = local.SevenDayLocalInfo.DailyInfoList;
    const long long d = DayIndex();
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        // With index 2, days 0 and 1 become Old, day 2 Now and the later ones Next. An index past
        // the end makes the whole list Old.
        if (i == d) {
            days[i].CurDailyState = DailyState::Now;
            mCurDayIndex = i;
        } else if (i > d) {
            days[i].CurDailyState = DailyState::Next;
        } else {
            days[i].CurDailyState = DailyState::Old;
            // Only an unclaimed day turns into a missed one; a claimed day keeps Get.
            if (days[i].CurDailyRewardState == DailyRewardState::None) {
                days[i].CurDailyRewardState = DailyRewardState::NotGet;
            }
        }
    }
    local.SaveSevenDayInfo();
    RefreshItemShow();
    RefreshBtnGetState();
}

void UISevenDayLogin::DisAppear() {
    UIBase::DisAppear();
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::InterstitialClose, this);
}

void UISevenDayLogin::LanguageChangeShow() {
    SetLocalized(TxtDaily.get(), "DAILY");
    SetLocalized(TxtGet.get(), "GET!");
}

void UISevenDayLogin::RefreshItemShow() {
    const auto& days = PlayerLocalData::Instance().SevenDayLocalInfo.DailyInfoList;
    for (std::size_t i = 0; i < DailyItemList.size(); ++i) {
        if (DailyItem* cell = DailyItemList[i].get()) {
            cell->Refresh(i < days.size() ? &days[i] : nullptr, static_cast<int>(i));
        }
    }
}

void UISevenDayLogin::RefreshBtnGetState() {
    const auto& days = PlayerLocalData::Instance().SevenDayLocalInfo.DailyInfoList;
    const bool can = mCurDayIndex >= 0 && mCurDayIndex < static_cast<int>(days.size()) &&
                     days[mCurDayIndex].CurDailyRewardState == DailyRewardState::None;
    if (BtnGet) BtnGet->SetInteractable(can);
}

void UISevenDayLogin::OnClickGet() {
    // The index comes from a walk over DailyInfoList, so this adds the bound for kDayRoles, which
    // is a separate table.
    if (mCurDayIndex < 0 || mCurDayIndex >= static_cast<int>(kDayRoles.size())) return;
    PlayerLocalData& local = PlayerLocalData::Instance();
    DailyInfo& today = local.SevenDayLocalInfo.DailyInfoList[mCurDayIndex];
    // A second tap finds Get here and only refreshes the display, so the gift is granted once.
    if (today.CurDailyRewardState == DailyRewardState::None) {
        today.CurDailyRewardState = DailyRewardState::Get;
        local.SaveSevenDayInfo();
        const int role = kDayRoles[mCurDayIndex];
        Util::SetRoleBuyByID(role);
        RecordItem(role);
        const bool lastDay = mCurDayIndex == static_cast<int>(kDayRoles.size()) - 1;
        if (lastDay) {
            // Both day-7 gifts are stored before any box shows: the claim is already saved, so
            // a relaunch or a box closed some other way must not cost the platform skin.
            Util::SetPlatBuyByID(kDaySevenPlatform);
            RecordItem(kDaySevenPlatform);
        }
        // On the last day the role box's close callback opens the platform box, and that one's
        // callback leads to the ad. On other days the ad follows the first box.
        ShowGetRewardPanel(false, role, [this, lastDay] {
            if (lastDay) {
                ShowGetRewardPanel(true, kDaySevenPlatform, [this] { ShowInterstitial(); });
            } else {
                ShowInterstitial();
            }
        });
    }
    RefreshItemShow();
    RefreshBtnGetState();
}

// Presentation only, as the items are granted before it is called. The callback also runs when
// there is no box, so the chain still reaches the ad or the close.
void UISevenDayLogin::ShowGetRewardPanel(bool platform, int id, std::function<void()> callback) {
    UIGiftBox* box = UIManager::Instance().GetUI<UIGiftBox>();
    if (!box) {
        if (callback) callback();  // the grant is stored; carry on without the presentation
        return;
    }
    if (box->IsAppear()) {
        // A task track's box is up: reusing it now would drop its close and ours.
        StartRoutine(ShowWhenBoxIsFree(platform, id, std::move(callback)));
        return;
    }
    UIManager::IsOpenGiftBox = true;  // keeps the task tracks from taking the box over
    UIParams params(platform, id);
    box->Init(&params);
    // Without this, Finish would take the calendar's item for a task reward and set the track to
    // its id plus 1. It has to follow Init, which clears the flag, as does the callback below.
    box->NoNext();
    box->RegisterCloseCallback(std::move(callback));
    box->Appear(true);
}

eng::Routine UISevenDayLogin::ShowWhenBoxIsFree(bool platform, int id,
                                                std::function<void()> callback) {
    for (;;) {
        co_await eng::NextFrame();
        // Looked up again each frame instead of being held across the wait. A box that no longer
        // exists counts as free.
        const UIGiftBox* box = UIManager::Instance().TryGetUI<UIGiftBox>();
        if (!box || !box->IsAppear()) break;
    }
    // Goes back through the full check, so if something else has taken the box by now, the wait
    // starts over.
    ShowGetRewardPanel(platform, id, std::move(callback));
}

// When an ad is shown, the listener added in OnAppear closes the screen later; closing it here
// would remove that listener.
void UISevenDayLogin::ShowInterstitial() {
    SkarroAdManager* ads = SkarroAdManager::current;
    if (ads && ads->IsInterstitialLoaded()) {
        ads->ShowInterstitial();
        return;
    }
    DisAppear();
}

void UISevenDayLogin::OnClickReturn() { DisAppear(); }
