/*
 * Carries calls both ways between the game and the host activity. Outgoing methods pass through
 * HostReady and then call the host by method name, so without a host they do nothing or answer
 * false. Incoming callbacks are registered under this node's name and mostly end in a notification
 * slot, where the ad policy and other listeners pick them up. The bridge that claims the instance
 * slot in OnAwake is the one that registers callbacks, and OnStart then picks the analytics
 * channel from the build configuration and reports the launch.
 */
#include "game/host/ssp_manager.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/services.h"
#include "engine/host/host_channel.h"
#include "engine/host/host_receivers.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/data/util.h"
#include "game/fx/backdrop.h"
#include "game/host/gp_event.h"
#include "game/host/zeph_event.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace {

// HasPlatform logs this text for rewarded videos too, so its wording does not prove that an
// interstitial was requested.
constexpr const char* kNoPlatform = "ShowInterstitial 没有获取到平台参数";

// The activity count as the host sends it: plain decimal digits with an optional minus sign.
std::optional<std::int32_t> ParseCount(const SSPManager::Arg& arg, const char* callback) {
    // A missing argument, an empty one and one that ParseWhole rejects all reach the warning
    // below. The answer is then nullopt rather than 0, so listeners cannot mistake a bad message
    // for a real count of zero: "3" gives 3, "abc" gives nothing.
    if (arg && !arg->empty()) {
        std::int32_t value = 0;
        if (eng::ParseWhole(*arg, value)) return value;
    }
    eng::Log::Warning(eng::Cat(callback, ": activity count ",
                               arg ? "\"" + *arg + "\"" : std::string("(none)"),
                               " is not a 32-bit decimal number; callback ignored"));
    return std::nullopt;
}

}  // namespace

// UnregisterCallbacks walks this list, so it must name every callback that RegisterCallbacks adds.
// A name left out here would leave the receivers holding a handler that points to a destroyed
// bridge.
const std::vector<std::string>& SSPManager::CallbackNames() {
    static const std::vector<std::string> names = {
        "BannerLoadFail",
        "InterstitialLoadFail",
        "InterstitialClose",
        "RewardLoadNotFinish",
        "RewardLoadFail",
        "RewardShowFailed",
        "GetReward",
        "RewardClose",
        "OnAndroidReady",
        "OnOtherActivityStarted",
        "OnReturnFromOtherActivity",
        "OnRealAppResume",
        "OnMainActivityPaused",
        "StopApp",
        "CorvaneSDKLoadComplete",
        "CloseBannerRefreshScreen",
        "OpenBannerRefreshScreen",
        "AppOpenAdLoadFail",
        "AppOpenAdClose",
    };
    return names;
}

void SSPManager::OnAwake() {
    // Only the bridge that wins the slot outlives scene loads and receives host callbacks. A copy
    // that loses still fetches the host channel and backdrop below.
    if (mSlot.Claim()) {
        node().scene().DontDestroyOnLoad(&node());
        RegisterCallbacks();
    }
    GetAndroidJo();
    mBgScript = BgScript();
}

void SSPManager::OnStart() {
    // A second bridge (a reloaded scene's copy) would send game_start once more per reload.
    if (Instance != this) return;
    // Must come before the sends: it creates the channel they use. With no configuration, or with
    // a type that has no channel, the pointer stays null and both launch events are skipped.
    ChooseChannel();
    if (ChannelEvent) {
        ChannelEvent->SendEvent_AppStart();
        ChannelEvent->SendEvent_GameStart();
    }
}

void SSPManager::OnDestroy() {
    ChannelEvent.reset();
    for (auto* slot :
         {&BannerLoadFailCallback, &InterstitialLoadFailCallback, &InterstitialCloseCallback,
          &RewardLoadFailCallback, &RewardShowFailedCallback, &GetRewardCallback,
          &RewardCloseCallback, &AppOpenAdLoadFailCallback, &AppOpenAdCloseCallback,
          &OnRealAppResumeCallback})
        slot->Clear();
    OnOtherActivityStartedCallback.Clear();
    OnReturnFromOtherActivityCallback.Clear();
    // Tested before Release gives the slot up. A copy that never held it must not unregister,
    // because it may share its node name with the live bridge and would remove that bridge's
    // callbacks.
    if (mSlot.held()) UnregisterCallbacks();
    mSlot.Release();
}

void SSPManager::GetAndroidJo() {
    // A channel already found is kept. HostReady does not search again, so a host installed after
    // this ran goes unnoticed until this is called once more.
    if (AndroidJo) return;
    AndroidJo = eng::svc().host;
    if (!AndroidJo)
        eng::Log::Warning(
            "Error: no host activity channel (svc().host is null); "
            "ads, vibration and analytics are off");
}

Backdrop* SSPManager::BgScript() {
    // The remembered backdrop is used while its reference still resolves; otherwise the current
    // main camera is searched again. Callers must accept null, since there may be no camera yet.
    if (Backdrop* b = mBgScript.get()) return b;
    // The camera may come after this node in the scene, or be replaced by a reload.
    if (eng::Camera* cam = eng::Camera::main()) {
        mBgScript = cam->node().GetComponent<Backdrop>();
        return mBgScript.get();
    }
    return nullptr;
}

void SSPManager::ChooseChannel() {
    // Dropping the old channel first means that every path that picks none ends with null, not
    // with the previous channel.
    ChannelEvent.reset();
    if (!BuildConfigAgent) return;
    switch (BuildConfigAgent->ChannelType) {
        case ChannelEnum::ZEPH:
            ChannelEvent = std::make_unique<ZEPHEvent>();
            break;
        case ChannelEnum::GP:
            ChannelEvent = std::make_unique<GPEvent>();
            break;
        default:
            break;
    }
}

void SSPManager::RegisterCallbacks() {
    eng::HostReceivers* receivers = eng::svc().hostReceivers;
    // Leaving here keeps mReceiverNode empty, which later tells UnregisterCallbacks that there is
    // nothing to remove.
    if (!receivers) {
        eng::Log::Warning(
            "SSPManager: no host receivers (svc().hostReceivers); the host's "
            "callbacks cannot reach the bridge");
        return;
    }
    // The name is stored because unregistering needs the same key, even if the node is renamed in
    // between.
    mReceiverNode = node().name();
    auto on = [&](const char* name, std::function<void(const Arg&)> fn) {
        receivers->Register(mReceiverNode, name, std::move(fn));
    };
    // Each handler captures `this`, so it must be removed before the bridge is gone. The two
    // activity callbacks are the only ones that pass the host's argument on; the others drop it.
    on("BannerLoadFail", [this](const Arg&) { BannerLoadFail(); });
    on("InterstitialLoadFail", [this](const Arg&) { InterstitialLoadFail(); });
    on("InterstitialClose", [this](const Arg&) { InterstitialClose(); });
    on("RewardLoadNotFinish", [this](const Arg&) { RewardLoadNotFinish(); });
    on("RewardLoadFail", [this](const Arg&) { RewardLoadFail(); });
    on("RewardShowFailed", [this](const Arg&) { RewardShowFailed(); });
    on("GetReward", [this](const Arg&) { GetReward(); });
    on("RewardClose", [this](const Arg&) { RewardClose(); });
    on("OnAndroidReady", [this](const Arg&) { OnAndroidReady(); });
    on("OnOtherActivityStarted", [this](const Arg& a) { OnOtherActivityStarted(a); });
    on("OnReturnFromOtherActivity", [this](const Arg& a) { OnReturnFromOtherActivity(a); });
    on("OnRealAppResume", [this](const Arg&) { OnRealAppResume(); });
    on("OnMainActivityPaused", [this](const Arg&) { OnMainActivityPaused(); });
    on("StopApp", [this](const Arg&) { StopApp(); });
    on("CorvaneSDKLoadComplete", [this](const Arg&) { CorvaneSDKLoadComplete(); });
    on("CloseBannerRefreshScreen", [this](const Arg&) { CloseBannerRefreshScreen(); });
    on("OpenBannerRefreshScreen", [this](const Arg&) { OpenBannerRefreshScreen(); });
    on("AppOpenAdLoadFail", [this](const Arg&) { AppOpenAdLoadFail(); });
    on("AppOpenAdClose", [this](const Arg&) { AppOpenAdClose(); });
}

void SSPManager::UnregisterCallbacks() {
    eng::HostReceivers* receivers = eng::svc().hostReceivers;
    // The receivers are fetched afresh and may be gone by now. Clearing the name at the end turns
    // a repeated call into a no-op.
    if (!receivers || mReceiverNode.empty()) return;
    for (const std::string& name : CallbackNames()) receivers->Unregister(mReceiverNode, name);
    mReceiverNode.clear();
}

bool SSPManager::HostReady(const char* method) {
    if (AndroidJo) return true;
    // The warning names the first method that was skipped; later calls fail silently so that
    // frequent queries do not flood the log.
    if (!mWarnedNoHost) {
        mWarnedNoHost = true;
        eng::Log::Warning(eng::Cat("SSPManager: no host activity; \"", method,
                                   "\" and later host calls are skipped"));
    }
    return false;
}

// ---- outgoing ----

void SSPManager::LoadBanner() {
    if (HostReady("loadBannerAd")) AndroidJo->Call("loadBannerAd");
}

void SSPManager::CloseBanner() {
    if (HostReady("closeBannerAd")) AndroidJo->Call("closeBannerAd");
}

void SSPManager::LoadInterstitial() {
    if (HostReady("loadInterstitialAd")) AndroidJo->Call("loadInterstitialAd");
}

bool SSPManager::IsInterstitialLoaded() {
    // The && stops before AndroidJo is used when there is no host, so a missing host reads as "not
    // loaded". The other yes/no queries work the same way.
    return HostReady("isInterstitialLoaded") && AndroidJo->CallBool("isInterstitialLoaded");
}

bool SSPManager::HasPlatform() {
    if (BuildConfigAgent) return true;
    // Said once: every ad screen asks again, and the reason stays the same.
    if (!mWarnedNoPlatform) eng::Log::Error(kNoPlatform);
    mWarnedNoPlatform = true;
    return false;
}

void SSPManager::ShowInterstitial() {
    // A missing build configuration blocks interstitials and rewarded videos at this point, before
    // the host is considered. Loading ads and showing the app-open ad do not depend on it.
    if (!HasPlatform()) return;
    if (HostReady("showInterstitialAd")) AndroidJo->Call("showInterstitialAd");
}

void SSPManager::LoadReward() {
    if (HostReady("loadRewardAd")) AndroidJo->Call("loadRewardAd");
}

bool SSPManager::IsRewardLoaded() {
    return HostReady("isRewardLoaded") && AndroidJo->CallBool("isRewardLoaded");
}

void SSPManager::ShowRewarded() {
    if (!HasPlatform()) return;
    if (HostReady("showRewardAd")) AndroidJo->Call("showRewardAd");
}

void SSPManager::LoadAppOpenAd() {
    if (HostReady("loadAppOpenAd")) AndroidJo->Call("loadAppOpenAd");
}

bool SSPManager::IsAppOpenAdLoaded() {
    return HostReady("isAppOpenAdLoaded") && AndroidJo->CallBool("isAppOpenAdLoaded");
}

void SSPManager::ShowAppOpenAd() {
    if (HostReady("showAppOpenAd")) AndroidJo->Call("showAppOpenAd");
}

void SSPManager::OpenPrivacyAgreement() {
    if (HostReady("openPrivacyAgreement")) AndroidJo->Call("openPrivacyAgreement");
}

void SSPManager::IsSDKInitialized() {
    if (HostReady("isSDKInitialized")) AndroidJo->Call("isSDKInitialized");
}

void SSPManager::SimulatePauseResume() {
    if (HostReady("simulatePauseResume")) AndroidJo->Call("simulatePauseResume");
}

void SSPManager::HideSplash() {
    if (HostReady("hideSplash")) AndroidJo->Call("hideSplash");
}

bool SSPManager::HasVibrator() {
    return HostReady("hasVibrator") && AndroidJo->CallBool("hasVibrator");
}

void SSPManager::Vibrate(std::int64_t milliseconds) {
    // With vibration switched off the host is not even asked. A true HasVibrator also proves that
    // AndroidJo is set, which is why the call below needs no HostReady.
    if (!Util::CanVibrate || !HasVibrator()) return;
    AndroidJo->Call("vibrate", {milliseconds});
}

void SSPManager::VibrateRepeat(const std::vector<std::int64_t>& pattern, std::int32_t repeatTime) {
    if (!Util::CanVibrate || !HasVibrator()) return;
    AndroidJo->Call("vibrateRepeat", {pattern, repeatTime});
}

void SSPManager::CancelVibrate() {
    // Not tied to Util::CanVibrate, so a vibration already running can still be stopped after the
    // switch is turned off.
    if (HostReady("cancel")) AndroidJo->Call("cancel");
}

std::string SSPManager::GetMemoryInfo() {
    const std::string reply =
        HostReady("getMemoryInfo") ? AndroidJo->CallString("getMemoryInfo") : "";
    // Covers both a missing host and a host that answers with nothing.
    if (reply.empty()) return "Error: no memory info";
    std::vector<std::string> fields;
    std::size_t start = 0;
    // Splits at each underscore and keeps empty pieces. For "a_b" the first pass cuts at 1 and
    // stores "a", the second starts at 2, finds no further underscore, stores "b" and stops.
    for (;;) {
        const std::size_t cut = reply.find('_', start);
        fields.push_back(
            reply.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    // The text below reads indexes 0 to 3, so a short reply is padded: "2048_512" fills the first
    // two lines and leaves the last two blank. Fields past the fourth are ignored.
    if (fields.size() < 4) {
        eng::Log::Warning(eng::Cat("GetMemoryInfo: reply \"", reply, "\" has ", fields.size(),
                                   " of 4 '_'-separated fields; the missing ones are left blank"));
        fields.resize(4);
    }
    return "系统内存：" + fields[0] + "\n" + "可用内存：" + fields[1] + "\n" + "app 占用内存：" +
           fields[2] + "\n" + "总内存：" + fields[3];
}

// ---- incoming ----

void SSPManager::BannerLoadFail() { BannerLoadFailCallback.Fire(); }
void SSPManager::InterstitialLoadFail() { InterstitialLoadFailCallback.Fire(); }
void SSPManager::InterstitialClose() { InterstitialCloseCallback.Fire(); }

// Ends in a tip on screen instead of a slot, so slot listeners are not told.
void SSPManager::RewardLoadNotFinish() { ShowTopTip("video not ready"); }

void SSPManager::ShowTopTip(std::string_view info) {
    // Opened on top first, so the text lands on a tip that is already shown.
    if (UITip* tip = UIManager::Instance().GetUI<UITip>()) {
        tip->Appear(true);
        tip->Show(info, TipType::Top);
    }
}

void SSPManager::RewardLoadFail() { RewardLoadFailCallback.Fire(); }
void SSPManager::RewardShowFailed() { RewardShowFailedCallback.Fire(); }
void SSPManager::GetReward() { GetRewardCallback.Fire(); }
void SSPManager::RewardClose() { RewardCloseCallback.Fire(); }

void SSPManager::OnOtherActivityStarted(const Arg& count) {
    // A count that cannot be parsed fires nothing, so listeners keep the state they had.
    if (const auto n = ParseCount(count, "OnOtherActivityStarted"))
        OnOtherActivityStartedCallback.Fire(*n);
}

void SSPManager::OnReturnFromOtherActivity(const Arg& count) {
    if (const auto n = ParseCount(count, "OnReturnFromOtherActivity"))
        OnReturnFromOtherActivityCallback.Fire(*n);
}

void SSPManager::OnRealAppResume() { OnRealAppResumeCallback.Fire(); }
void SSPManager::AppOpenAdLoadFail() { AppOpenAdLoadFailCallback.Fire(); }
void SSPManager::AppOpenAdClose() { AppOpenAdCloseCallback.Fire(); }

void SSPManager::StopApp() {
    // The bridge does not end the program itself; without a handler the request is only logged and
    // the game keeps running.
    if (QuitHandler) {
        QuitHandler();
        return;
    }
    eng::Log::Warning(
        "SSPManager::StopApp: no quit handler installed; the program should set "
        "SSPManager::QuitHandler (e.g. to Application::Quit)");
}

void SSPManager::CloseBannerRefreshScreen() {
    // The backdrop is resolved on each request rather than taken once, so after a scene reload the
    // new camera's backdrop is the one refreshed. Without one the request is dropped.
    if (Backdrop* bg = BgScript()) bg->RefreshInitScreenBg();
}

void SSPManager::OpenBannerRefreshScreen() {
    if (Backdrop* bg = BgScript()) bg->OpenBannerRefreshScreen();
}
