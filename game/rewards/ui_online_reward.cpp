/*
 * Shows and pays the next unclaimed online gift, then closes, after an interstitial ad if one is
 * loaded. A claim marks its gift in the player's local record before paying, and both ways out end
 * in OnInterstitialCloseCallback. The minutes online are not checked here.
 */
#include "game/rewards/ui_online_reward.h"

#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/online_time_manager.h"
#include "game/data/player_local_data.h"
#include "game/host/skarro_ad_manager.h"
#include "game/i18n/language_manager.h"
#include "game/rewards/reward_payout.h"

void UIOnlineReward::OnAwake() {
    Handler("OnClickGet", [this] { OnClickGet(); });
}

void UIOnlineReward::OnAppear() {
    UIBase::OnAppear();
    mWaitingForAd = false;
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::InterstitialClose, this,
        [this](const EventParams*) { OnInterstitialCloseCallback(); });
    const OnlineTimeLocalInfo& data = PlayerLocalData::Instance().OnlineTimeData;
    if (!TxtCoinCount) return;
    if (data.RewardState_6 == 0) {
        // This figure and the 30 below repeat kFirstGift and kSecondGift, which OnClickGet pays,
        // so they must change together.
        TxtCoinCount->text = "×" + LanguageManager::Number(10);
    } else if (data.RewardState_10 == 0) {
        TxtCoinCount->text = "×" + LanguageManager::Number(30);
    }
}

void UIOnlineReward::OnDisAppear() {
    UIBase::OnDisAppear();
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::InterstitialClose, this);
}

void UIOnlineReward::LanguageChangeShow() {
    SetLocalized(Title.get(), "Online reward");
    SetLocalized(TxtGet.get(), "GET!");
}

void UIOnlineReward::OnClickGet() {
    if (mWaitingForAd) return;  // the claim is done; the ad is on its way
    PlayerLocalData& local = PlayerLocalData::Instance();
    OnlineTimeLocalInfo& data = local.OnlineTimeData;
    int gift = 0;
    if (data.RewardState_6 == 0) {
        data.RewardState_6 = 1;
        gift = kFirstGift;
    } else if (data.RewardState_10 == 0) {
        data.RewardState_10 = 1;
        gift = kSecondGift;
    }
    local.SaveOnlineLocalInfo();
    PayDiamonds(gift);  // stores with a flush, which carries the record too
    if (OnClaimed) OnClaimed();

    SkarroAdManager* ads = SkarroAdManager::current;
    if (ads && ads->IsInterstitialLoaded()) {
        // Set before the ad is shown: if the close event came during the call, setting it
        // afterwards would leave the button blocked until the next OnAppear.
        mWaitingForAd = true;
        ads->ShowInterstitial();
        return;
    }
    OnInterstitialCloseCallback();
}

void UIOnlineReward::OnInterstitialCloseCallback() {
    // Makes a repeated close event harmless: once the screen is gone, neither DisAppear nor the
    // star burst runs a second time.
    if (!IsAppear()) return;
    mWaitingForAd = false;
    DisAppear();
    StartStarBurst();
}
