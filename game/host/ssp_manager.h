#pragma once
// The one bridge to the host activity: ads, splash, privacy page, vibration, memory figures,
// quitting and the analytics channel. Outgoing operations are one host call each; the host's
// callbacks, addressed to this node's name, fire the notification slots below (the ad policy
// subscribes) or act directly. It keeps no ad state and makes no decisions.
//
// Lifecycle: OnAwake — the first bridge becomes Instance, survives scene loads and takes the
// host's callbacks; every bridge obtains the host handle and finds the backdrop.
// OnStart — Instance chooses the analytics channel and sends app start, then game start.
// OnDestroy — channel dropped, slots emptied, callbacks released, Instance cleared.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/host/build_config.h"
#include "game/host/i_channel_event.h"
#include "game/host/notify_slot.h"

namespace eng {
class HostChannel;
}
class Backdrop;

class SSPManager : public eng::Component {
public:
    using Arg = std::optional<std::string>;

    std::shared_ptr<const BuildConfig> BuildConfigAgent;  // editor-set; null: no configuration
    static inline SSPManager* Instance = nullptr;
    eng::HostChannel* AndroidJo = nullptr;  // the host activity; null when there is none

    NotifySlot<> BannerLoadFailCallback;
    NotifySlot<> InterstitialLoadFailCallback;
    NotifySlot<> InterstitialCloseCallback;
    NotifySlot<> RewardLoadFailCallback;
    NotifySlot<> RewardShowFailedCallback;
    NotifySlot<> GetRewardCallback;
    NotifySlot<> RewardCloseCallback;
    NotifySlot<> AppOpenAdLoadFailCallback;                   // host callback "AppOpenAdLoadFail"
    NotifySlot<> AppOpenAdCloseCallback;                      // host callback "AppOpenAdClose"
    NotifySlot<std::int32_t> OnOtherActivityStartedCallback;  // the host's activity count
    NotifySlot<std::int32_t> OnReturnFromOtherActivityCallback;  // the host's activity count
    NotifySlot<> OnRealAppResumeCallback;

    eng::Ref<Backdrop> mBgScript;  // on the main camera; looked up again once it is gone
    std::unique_ptr<IChannelEvent> ChannelEvent;

    // What StopApp runs; the program installs it (the Application's Quit). Process-wide.
    static inline std::function<void()> QuitHandler;

    ~SSPManager() override;
    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // ---- outgoing: one call of the named host method; skipped while AndroidJo is null ----
    void LoadBanner();            // "loadBannerAd"
    void CloseBanner();           // "closeBannerAd"
    void LoadInterstitial();      // "loadInterstitialAd"
    bool IsInterstitialLoaded();  // "isInterstitialLoaded"
    void ShowInterstitial();      // "showInterstitialAd", only with a build configuration
    void LoadReward();            // "loadRewardAd"
    bool IsRewardLoaded();        // "isRewardLoaded"
    void ShowRewarded();          // "showRewardAd", only with a build configuration
    void LoadAppOpenAd();         // "loadAppOpenAd"
    bool IsAppOpenAdLoaded();     // "isAppOpenAdLoaded"
    void ShowAppOpenAd();         // "showAppOpenAd"
    void OpenPrivacyAgreement();  // "openPrivacyAgreement"
    void IsSDKInitialized();      // "isSDKInitialized", its answer ignored
    void SimulatePauseResume();   // "simulatePauseResume"
    void HideSplash();            // "hideSplash"
    bool HasVibrator();           // "hasVibrator"
    // With vibration on (Util::CanVibrate) and a vibrator: "vibrate"(int64 ms). Two host
    // calls, or none.
    void Vibrate(std::int64_t milliseconds);
    // Same guard: "vibrateRepeat"(int64[] ms, int32), values passed unchanged.
    void VibrateRepeat(const std::vector<std::int64_t>& pattern, std::int32_t repeatTime);
    void CancelVibrate();  // "cancel"
    // "getMemoryInfo" as four labelled lines, or "Error: no memory info" for an empty reply.
    std::string GetMemoryInfo();

    // ---- incoming: the host's callbacks, by these method names ----
    void BannerLoadFail();
    void InterstitialLoadFail();
    void InterstitialClose();
    void RewardLoadNotFinish();
    void RewardLoadFail();
    void RewardShowFailed();
    void GetReward();
    void RewardClose();
    void OnAndroidReady() {}
    // The argument is the host's activity count in decimal; anything else is logged and ignored.
    void OnOtherActivityStarted(const Arg& count);
    void OnReturnFromOtherActivity(const Arg& count);
    void OnRealAppResume();
    void OnMainActivityPaused() {}
    void StopApp();
    void CorvaneSDKLoadComplete() {}
    void CloseBannerRefreshScreen();
    void OpenBannerRefreshScreen();
    // The app-open ad's own two reports, so its reload and close event can work; a host
    // that never sends them leaves both slots silent.
    void AppOpenAdLoadFail();
    void AppOpenAdClose();

    // The host callback names this bridge answers to.
    static const std::vector<std::string>& CallbackNames();
    // The one-second tip with the text of key `info`, at the top, over every screen.
    static void ShowTopTip(std::string_view info);

private:
    void GetAndroidJo();
    Backdrop* BgScript();
    bool HostReady(const char* method);
    // False (logged once per bridge) without a build configuration: no ad may be shown.
    bool HasPlatform();
    void RegisterCallbacks();
    void UnregisterCallbacks();
    void ChooseChannel();

    std::string mReceiverNode;  // the node name the callbacks were registered under
    bool mWarnedNoHost = false;
    bool mWarnedNoPlatform = false;
};
