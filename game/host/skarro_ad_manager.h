#pragma once
// The ad policy: when ads are requested, retried and shown, and which bus events the host's ad
// callbacks become (Ad_Success, Ad_Fail, InterstitialClose, AppOpenAdClose). Rules: a gap of
// 30 s between interstitials (120 s on listed devices), one delayed reload per failure and ad
// kind, a one-frame delay before any full-screen show, and an app-open ad when the player
// returns to the app by hand (not from an ad). Gaps run on the game clock (real seconds since
// the app started); reloads on scaled game time.
//
// Lifecycle: OnAwake — the first one becomes `current`. OnStart — subscribes to the bridge's
// slots and reads the device list. OnDestroy — unsubscribes; `current` cleared if it is this.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/core/scene_instance.h"
#include "game/host/channel_event_data.h"
#include "game/host/device_info.h"

class SSPManager;

class SkarroAdManager : public eng::Component {
public:
    static inline SkarroAdManager* current = nullptr;

    float m_LastFullScreenAD_Time = 0;  // game clock when the last interstitial closed
    float m_FullScreenAD_Interval = 30;
    float mDelayReloadTime_Banner = 60;
    float mDelayReloadTime_Interstitial = 90;
    float mDelayReloadTime_RewardVideo = 90;
    float mDelayReloadTime_AppOpenAd = 90;
    bool mIsFromAd = false;  // an ad is over the game, or returned from less than 0.3 s ago
    std::shared_ptr<const DeviceInfo> mDeviceInfo;  // held only during the device check
    eng::RoutineHandle mLoadBanner;
    eng::RoutineHandle mLoadInterstitialAd;
    bool mIsInterstitialColseCallback = false;  // closed, its close event not raised yet
    eng::RoutineHandle mLoadRewardAd;
    eng::RoutineHandle mLoadAppOpenAd;
    std::int32_t mActivityCount = 0;
    static inline bool mIsHideSplash = false;  // per app run

    // The platform's device model text ("<maker> <model>"), compared with the device list.
    // Set by the program before the scene starts; empty matches nothing.
    static inline std::string DeviceModel;

    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // May an interstitial be shown now? Inside the gap: false without asking the host. Not
    // loaded: requests a load, false. Callers follow a true with ShowInterstitial().
    bool IsInterstitialLoaded();
    void ShowInterstitial();
    // Is a rewarded video ready? If not, requests a load and answers false.
    bool IsReadyVedioAd();
    void ShowVideoAd();
    bool IsAppOpenAdLoaded();
    // Shows the app-open ad if one is loaded; otherwise raises AppOpenAdClose at once.
    void TryShowAppOpenAd();
    void ShowAppOpenAd();
    void ShowPrivacyAgreement();
    // Sends "hideSplash" once per app run.
    void HideSplash();

    // Analytics, forwarded to the bridge's channel when there is one.
    void SendEvent_GameStart();
    void SendEvent_LevelBegin(const ChannelEventData_LevelBegin* eventData);
    void SendEvent_LevelEnd(const ChannelEventData_LevelEnd* eventData);
    void SendEvent_TutorialBegin(const ChannelEventData_TutorialBegin* eventData);
    void SendEvent_TutorialEnd(const ChannelEventData_TutorialEnd* eventData);
    void SendEvent_PropsChange(const ChannelEventData_PropsChange* eventData);

private:
    SceneInstance<SkarroAdManager> mSlot{current, this};
    using LoadCall = void (SSPManager::*)();

    void Subscribe(SSPManager& bridge);
    void Unsubscribe(SSPManager& bridge);
    void CheckDevice();
    float GameClock() const;
    bool Waiting(eng::RoutineHandle handle) const;
    void StartReload(eng::RoutineHandle SkarroAdManager::*field, float seconds, LoadCall load);
    void TryRaiseInterstitialClose();

    // Handlers of the bridge's slots.
    void OnInterstitialClose();
    void OnRewardShowFailed();
    void OnGetReward();
    void OnRewardClose();
    void OnAppOpenAdClose();
    void OnRealAppResume();
    void OnReturnFromOtherActivity(std::int32_t count);
    void OnOtherActivityStarted(std::int32_t count);

    eng::Routine Reload(eng::RoutineHandle SkarroAdManager::*field, float seconds, LoadCall load);
    eng::Routine ShowNextFrame(LoadCall show);
    eng::Routine ResetFromAd();

    SSPManager* mSubscribedTo = nullptr;
};
