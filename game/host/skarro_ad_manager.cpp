/*
 * Stands between the game and SSPManager and decides when ads are loaded, retried and shown. Game
 * code asks whether an ad is ready and then calls the matching show method, which reaches the
 * bridge one frame later. In the other direction the bridge's slots call the handlers below, which
 * resume the music, update the state and raise bus events, or start a delayed reload. The bridge
 * is looked up again at each use, so calls made while there is none are skipped.
 */
#include "game/host/skarro_ad_manager.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/host/ad_result.h"
#include "game/host/ssp_manager.h"

namespace {

// For events without a payload; Ad_Fail is sent separately because it carries an AdResult.
void Raise(EventEnum event) { XSingleton<EventManager>::Instance().SendListening(event); }

}  // namespace

// Covers destruction without a prior OnDestroy. The comparison keeps a second instance from
// clearing the first one's pointer.
SkarroAdManager::~SkarroAdManager() {
    if (current == this) current = nullptr;
}

void SkarroAdManager::OnAwake() {
    if (!current) current = this;
}

// CheckDevice may raise the interval from 30 to 120, so the starting time is derived after it: -30
// or -120.
void SkarroAdManager::OnStart() {
    if (SSPManager* bridge = SSPManager::Instance) {
        Subscribe(*bridge);
        CheckDevice();
    } else {
        eng::Log::Error("SSPManager is Null");
    }
    // Negative, so the first interstitial is never held back by the gap.
    m_LastFullScreenAD_Time = -m_FullScreenAD_Interval;
}

// The stored pointer is compared with the live bridge before it is used, since the bridge may have
// been destroyed first.
void SkarroAdManager::OnDestroy() {
    // Only a bridge that is still the live one can hold our handlers.
    if (mSubscribedTo && mSubscribedTo == SSPManager::Instance) Unsubscribe(*mSubscribedTo);
    mSubscribedTo = nullptr;
    // Left set, `current` would point at a freed component after a scene reload.
    if (current == this) current = nullptr;
}

// The handlers capture `this` without owning it, so they must be gone before the component is
// freed. A slot added here needs its counterpart in Unsubscribe.
void SkarroAdManager::Subscribe(SSPManager& b) {
    mSubscribedTo = &b;
    b.BannerLoadFailCallback.Subscribe(this, [this] {
        // The handle, the delay and the load call must all belong to the same ad kind.
        StartReload(&SkarroAdManager::mLoadBanner, mDelayReloadTime_Banner,
                    &SSPManager::LoadBanner);
    });
    b.InterstitialLoadFailCallback.Subscribe(this, [this] {
        StartReload(&SkarroAdManager::mLoadInterstitialAd, mDelayReloadTime_Interstitial,
                    &SSPManager::LoadInterstitial);
    });
    b.InterstitialCloseCallback.Subscribe(this, [this] { OnInterstitialClose(); });
    b.RewardLoadFailCallback.Subscribe(this, [this] {
        StartReload(&SkarroAdManager::mLoadRewardAd, mDelayReloadTime_RewardVideo,
                    &SSPManager::LoadReward);
    });
    b.RewardShowFailedCallback.Subscribe(this, [this] { OnRewardShowFailed(); });
    b.GetRewardCallback.Subscribe(this, [this] { OnGetReward(); });
    b.RewardCloseCallback.Subscribe(this, [this] { OnRewardClose(); });
    b.AppOpenAdLoadFailCallback.Subscribe(this, [this] {
        StartReload(&SkarroAdManager::mLoadAppOpenAd, mDelayReloadTime_AppOpenAd,
                    &SSPManager::LoadAppOpenAd);
    });
    b.AppOpenAdCloseCallback.Subscribe(this, [this] { OnAppOpenAdClose(); });
    b.OnRealAppResumeCallback.Subscribe(this, [this] { OnRealAppResume(); });
    b.OnReturnFromOtherActivityCallback.Subscribe(
        this, [this](std::int32_t n) { OnReturnFromOtherActivity(n); });
    b.OnOtherActivityStartedCallback.Subscribe(
        this, [this](std::int32_t n) { OnOtherActivityStarted(n); });
}

void SkarroAdManager::Unsubscribe(SSPManager& b) {
    b.BannerLoadFailCallback.Unsubscribe(this);
    b.InterstitialLoadFailCallback.Unsubscribe(this);
    b.InterstitialCloseCallback.Unsubscribe(this);
    b.RewardLoadFailCallback.Unsubscribe(this);
    b.RewardShowFailedCallback.Unsubscribe(this);
    b.GetRewardCallback.Unsubscribe(this);
    b.RewardCloseCallback.Unsubscribe(this);
    b.AppOpenAdLoadFailCallback.Unsubscribe(this);
    b.AppOpenAdCloseCallback.Unsubscribe(this);
    b.OnRealAppResumeCallback.Unsubscribe(this);
    b.OnReturnFromOtherActivityCallback.Unsubscribe(this);
    b.OnOtherActivityStartedCallback.Unsubscribe(this);
}

// Lengthens the gap to 120 s when DeviceModel equals a listed text exactly, letter case included.
// If the record or one of its three lists is absent, the gap stays as it was.
void SkarroAdManager::CheckDevice() {
    eng::Resources* res = eng::svc().resources;
    const auto json = res ? res->LoadJson("Config/DeviceInfo") : nullptr;
    if (!json) return;
    mDeviceInfo = std::make_shared<const DeviceInfo>(DeviceInfo::FromJson(*json));
    if (!mDeviceInfo->VELDO_DeviceList || !mDeviceInfo->Pardel_DeviceList ||
        !mDeviceInfo->Umbo_DeviceList) {
        eng::Log::Error("Infolist is Null");
        mDeviceInfo.reset();
        return;
    }
    for (const std::string& model : mDeviceInfo->ModelTexts()) {
        if (model == DeviceModel) {
            m_FullScreenAD_Interval = 120;
            break;
        }
    }
    mDeviceInfo.reset();
    res->UnloadUnused();
}

// Without a time service this is 0, which IsInterstitialLoaded takes as no earlier interstitial.
float SkarroAdManager::GameClock() const {
    const eng::Time* time = eng::svc().time;
    return time ? static_cast<float>(time->realtimeSinceStartup()) : 0.0f;
}

bool SkarroAdManager::Waiting(eng::RoutineHandle handle) const {
    // A routine stopped with its node leaves its handle set; it must not block reloads forever.
    const eng::RoutineScheduler* routines = eng::svc().routines;
    return handle && routines && routines->IsRunning(handle);
}

// ---- caller-facing ----

bool SkarroAdManager::IsInterstitialLoaded() {
    // Zero or less means none has closed yet. With a close at 100 s and a gap of 30, a call at 120
    // s is refused, and one at 130 s goes on to the host.
    if (m_LastFullScreenAD_Time > 0 &&
        GameClock() - m_LastFullScreenAD_Time < m_FullScreenAD_Interval)
        return false;
    SSPManager* bridge = SSPManager::Instance;
    if (!bridge) return false;
    if (bridge->IsInterstitialLoaded()) return true;
    // The answer stays false even if this load succeeds, so the caller has to ask again later.
    bridge->LoadInterstitial();
    return false;
}

// Does not check readiness or the gap; that is IsInterstitialLoaded's part. The music is resumed
// in OnInterstitialClose.
void SkarroAdManager::ShowInterstitial() {
    AudioCenter::BGM_Pause();
    StartRoutine(ShowNextFrame(&SSPManager::ShowInterstitial));
}

bool SkarroAdManager::IsReadyVedioAd() {
    SSPManager* bridge = SSPManager::Instance;
    if (bridge && bridge->IsRewardLoaded()) return true;
    if (bridge) bridge->LoadReward();
    // Without a bridge the player still learns why the button did nothing.
    SSPManager::ShowTopTip("video not ready");
    return false;
}

// The music comes back in OnRewardClose or, when the show fails, in OnRewardShowFailed.
void SkarroAdManager::ShowVideoAd() {
    AudioCenter::BGM_Pause();
    StartRoutine(ShowNextFrame(&SSPManager::ShowRewarded));
}

bool SkarroAdManager::IsAppOpenAdLoaded() {
    SSPManager* bridge = SSPManager::Instance;
    return bridge && bridge->IsAppOpenAdLoaded();
}

// Listeners get AppOpenAdClose here too when no ad is shown, so they can wait for that one event
// in both cases.
void SkarroAdManager::TryShowAppOpenAd() {
    if (IsAppOpenAdLoaded())
        ShowAppOpenAd();
    else
        Raise(EventEnum::AppOpenAdClose);
}

// Leaves the music alone, and OnAppOpenAdClose accordingly does not resume it.
void SkarroAdManager::ShowAppOpenAd() { StartRoutine(ShowNextFrame(&SSPManager::ShowAppOpenAd)); }

void SkarroAdManager::ShowPrivacyAgreement() {
    if (SSPManager* bridge = SSPManager::Instance) bridge->OpenPrivacyAgreement();
}

void SkarroAdManager::HideSplash() {
    if (mIsHideSplash) return;
    // Static, so a new instance after a scene reload does not send the call again.
    mIsHideSplash = true;
    if (SSPManager* bridge = SSPManager::Instance) bridge->HideSplash();
}

// ---- analytics ----

namespace {

// The pointer is borrowed from the bridge, which may reset its channel, so use it at once and do
// not keep it. Null when there is no bridge or no channel was chosen.
IChannelEvent* Channel() {
    SSPManager* bridge = SSPManager::Instance;
    return bridge ? bridge->ChannelEvent.get() : nullptr;
}

}  // namespace

void SkarroAdManager::SendEvent_GameStart() {
    if (IChannelEvent* c = Channel()) c->SendEvent_GameStart();
}
// A null record is passed on as it is, since the channel is the one that logs it.
void SkarroAdManager::SendEvent_LevelBegin(const ChannelEventData_LevelBegin* eventData) {
    if (IChannelEvent* c = Channel()) c->SendEvent_LevelBegin(eventData);
}
void SkarroAdManager::SendEvent_LevelEnd(const ChannelEventData_LevelEnd* eventData) {
    if (IChannelEvent* c = Channel()) c->SendEvent_LevelEnd(eventData);
}
void SkarroAdManager::SendEvent_TutorialBegin(const ChannelEventData_TutorialBegin* eventData) {
    if (IChannelEvent* c = Channel()) c->SendEvent_TutorialBegin(eventData);
}
void SkarroAdManager::SendEvent_TutorialEnd(const ChannelEventData_TutorialEnd* eventData) {
    if (IChannelEvent* c = Channel()) c->SendEvent_TutorialEnd(eventData);
}
void SkarroAdManager::SendEvent_PropsChange(const ChannelEventData_PropsChange* eventData) {
    if (IChannelEvent* c = Channel()) c->SendEvent_PropsChange(eventData);
}

// ---- slot handlers ----

void SkarroAdManager::StartReload(eng::RoutineHandle SkarroAdManager::*field, float seconds,
                                  LoadCall load) {
    // Each ad kind has its own handle, so a waiting banner does not hold back a rewarded video. A
    // reward failure at 10 s reloads at 100 s, and another at 40 s changes nothing.
    if (Waiting(this->*field)) return;  // reports while one waits are dropped
    this->*field = StartRoutine(Reload(field, seconds, load));
}

eng::Routine SkarroAdManager::Reload(eng::RoutineHandle SkarroAdManager::*field, float seconds,
                                     LoadCall load) {
    co_await eng::WaitSeconds{seconds};
    // Looked up after the wait, because the bridge may have gone in the meantime.
    if (SSPManager* bridge = SSPManager::Instance) (bridge->*load)();
    // Empties the handle so that the next failure can start a new wait.
    this->*field = {};
}

// `show` is passed by value and so survives the suspension; the bridge is fetched only after the
// frame has passed.
eng::Routine SkarroAdManager::ShowNextFrame(LoadCall show) {
    co_await eng::NextFrame();
    if (SSPManager* bridge = SSPManager::Instance) (bridge->*show)();
}

// The flag outlives the return by 0.3 s, so a resume callback that arrives just after an ad does
// not open an app-open ad.
eng::Routine SkarroAdManager::ResetFromAd() {
    co_await eng::WaitSeconds{0.3f};
    mIsFromAd = false;
}

// Needs both the close callback and an activity count of 0, in either order. With count 1, a close
// only sets the flag and the later return with 0 raises the event; if the return comes first, the
// close raises it.
void SkarroAdManager::TryRaiseInterstitialClose() {
    if (!mIsInterstitialColseCallback || mActivityCount != 0) return;
    // Cleared before the calls below, so a callback arriving during them cannot raise the event
    // twice.
    mIsInterstitialColseCallback = false;
    if (SSPManager* bridge = SSPManager::Instance) bridge->SimulatePauseResume();
    Raise(EventEnum::InterstitialClose);
}

void SkarroAdManager::OnInterstitialClose() {
    AudioCenter::BGM_Continue();
    // The gap runs from the close, not the show, and is set before listeners hear of the close.
    m_LastFullScreenAD_Time = GameClock();
    mIsInterstitialColseCallback = true;
    TryRaiseInterstitialClose();
}

void SkarroAdManager::OnRewardShowFailed() {
    AudioCenter::BGM_Continue();
    EventParams params;
    params.Add(AdResult::Failed);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Ad_Fail, params);
}

// The reward is granted by this callback alone; closing the video only resumes the music.
void SkarroAdManager::OnGetReward() { Raise(EventEnum::Ad_Success); }

void SkarroAdManager::OnRewardClose() { AudioCenter::BGM_Continue(); }

void SkarroAdManager::OnAppOpenAdClose() { Raise(EventEnum::AppOpenAdClose); }

void SkarroAdManager::OnRealAppResume() {
    if (!mIsFromAd) TryShowAppOpenAd();
}

void SkarroAdManager::OnReturnFromOtherActivity(std::int32_t count) {
    // Stored first, because TryRaiseInterstitialClose tests it.
    mActivityCount = count;
    TryRaiseInterstitialClose();
    StartRoutine(ResetFromAd());
}

void SkarroAdManager::OnOtherActivityStarted(std::int32_t count) {
    mActivityCount = count;
    // Set at once, while clearing it goes through ResetFromAd's delay.
    mIsFromAd = true;
}
