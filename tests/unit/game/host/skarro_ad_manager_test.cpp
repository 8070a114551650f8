/*
 * Checks the ad policy between the game and the host: when an ad may be shown, when a failed load
 * is retried, and which ad events reach the game. Most tests post a host callback, run frames so
 * it is delivered and waiting routines advance, then compare the scripted host's call log and the
 * recorded adEvents. Both lists keep growing until a test clears them, so later expectations often
 * include earlier entries. Frame(seconds) makes the real clock jump for the interstitial gap,
 * while Run(seconds) steps game time for reload delays. The last test plays whole ads on a
 * simulated host instead.
 */
#include "game/host/skarro_ad_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/host/simulated_host.h"
#include "engine/ui/text.h"
#include "game/audio/audio_center.h"
#include "game/ui/ui_tip.h"
#include "host_test_support.h"
#include "support/test_guard.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds short views of the host's call log and a start that also records ad events.
class SkarroAdManagerTest : public hosttest::HostTest {
protected:
    // Listening begins after Start() has run the first frame, so adEvents holds only what the test
    // itself causes.
    void StartListening() {
        Start();
        ListenToAdEvents();
    }
    // Method names in call order, without arguments; comparing the whole list also catches extra
    // calls.
    std::vector<std::string> Methods() const {
        std::vector<std::string> out;
        for (const eng::HostCall& c : host->Calls()) out.push_back(c.method);
        return out;
    }
    // One list of models per maker; a model counts only under its own maker, as the gap test below
    // shows.
    static const char* DeviceInfoJson() {
        return R"({"VELDO_DeviceList": ["V10", "V20 Pro"],
                   "Pardel_DeviceList": ["P5"],
                   "Umbo_DeviceList": ["U1"]})";
    }
};

TEST_F(SkarroAdManagerTest, InterstitialGapCountsFromTheLastClose) {
    skytest::ExpectError expected(
        "### AudioCenter.BGM_Continue: no sound centre in the scene; skipped");
    StartListening();
    // The scripted answer stays in force until it is set again, here for two checks.
    host->SetBoolResult("isInterstitialLoaded", true);
    // Right after start the last close lies in the past (-30), so nothing holds the first one.
    EXPECT_EQ(policy->m_LastFullScreenAD_Time, -30.0f);
    EXPECT_TRUE(policy->IsInterstitialLoaded());
    EXPECT_THAT(Methods(), ElementsAre("isInterstitialLoaded"));

    // Closed at game-clock time 100.
    Post("InterstitialClose");
    // The frame lasts exactly what is missing to 100. The callback sees the clock after that step,
    // so the close is stamped 100, not the time before the frame.
    Frame(100.0 - eng::svc().time->realtimeSinceStartup());
    EXPECT_FLOAT_EQ(policy->m_LastFullScreenAD_Time, 100.0f);
    EXPECT_THAT(adEvents, ElementsAre("InterstitialClose"));

    host->ClearCalls();
    // The clock is now at 129.9, which is 29.9 after the close and still short of the 30 second
    // interval.
    Frame(29.9);
    EXPECT_FALSE(policy->IsInterstitialLoaded());
    EXPECT_THAT(Methods(), IsEmpty()) << "inside the gap the host is not even asked";
    Frame(0.1);
    EXPECT_TRUE(policy->IsInterstitialLoaded()) << "a gap of exactly the interval passes";
    EXPECT_THAT(Methods(), ElementsAre("isInterstitialLoaded"));

    // Not loaded: one load request, and no.
    host->ClearCalls();
    host->SetBoolResult("isInterstitialLoaded", false);
    // The refusal itself asks for the load, so a caller only has to check again later.
    EXPECT_FALSE(policy->IsInterstitialLoaded());
    EXPECT_THAT(Methods(), ElementsAre("isInterstitialLoaded", "loadInterstitialAd"));
}

// Walks device names through the startup check. A match needs the maker's exact prefix, a space
// and a listed model, and raises the interval from 30 to 120. A record without the maker's list
// logs an error and keeps 30, while a missing record keeps 30 without an error.
TEST_F(SkarroAdManagerTest, ListedDevicesGetTheLongerGap) {
    skytest::ExpectError expected("Infolist is Null");
    struct Case {
        const char* model;
        const char* record;  // nullptr: no Config/DeviceInfo at all
        float interval;
        const char* error;  // nullptr: nothing logged as an error
    };
    const Case cases[] = {
        {"VELDO MOBILE LIMITED VELDO V10", DeviceInfoJson(), 120, nullptr},
        {"VELDO MOBILE LIMITED VELDO V20 Pro", DeviceInfoJson(), 120, nullptr},
        {"PARDEL MOBILITY LIMITED Pardel P5", DeviceInfoJson(), 120, nullptr},
        {"umbo umbo U1", DeviceInfoJson(), 120, nullptr},
        {"veldo mobile limited veldo V10", DeviceInfoJson(), 30, nullptr},  // case counts
        {"VELDO MOBILE LIMITED VELDOV10", DeviceInfoJson(), 30, nullptr},
        {"PARDEL MOBILITY LIMITED Pardel V10", DeviceInfoJson(), 30, nullptr},  // wrong maker
        {"", DeviceInfoJson(), 30, nullptr},
        {"umbo umbo U1", R"({"VELDO_DeviceList": [], "Pardel_DeviceList": []})", 30,
         "Infolist is Null"},
        {"umbo umbo U1", nullptr, 30, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // Declared before the application is made and destroyed after app.reset(), so it outlives
        // the application that reads from it.
        hosttest::TempDir assets;
        if (c.record) assets.Write("Config/DeviceInfo.json", c.record);
        // Static, so it can be set before a policy exists; the check has run by the end of the
        // policy's first frame.
        SkarroAdManager::DeviceModel = c.model;
        eng::Log::ClearRecent();
        MakeApp(nullptr, assets.path());
        bridge = AddBridge();
        policy = AddPolicy();
        Frame();
        EXPECT_EQ(policy->m_FullScreenAD_Interval, c.interval);
        // Starting one interval in the past leaves the first interstitial free: with 120, the time
        // since the last close is already 120 at clock 0.
        EXPECT_EQ(policy->m_LastFullScreenAD_Time, -c.interval);
        EXPECT_FALSE(policy->mDeviceInfo) << "the record is held only during the check";
        if (c.error) {
            EXPECT_TRUE(eng::Log::Contains(c.error, eng::LogLevel::Error));
        } else {
            EXPECT_FALSE(eng::Log::Contains("", eng::LogLevel::Error))
                << eng::Log::Recent().back().text;
        }
        // MakeApp builds the new application before it replaces the old one, so without this reset
        // two would exist at once.
        app.reset();
    }
}

// A policy with no bridge reports the missing bridge once it starts, then answers no to checks and
// drops requests.
TEST_F(SkarroAdManagerTest, WithoutABridgeNothingIsSubscribedAndCallersGetNo) {
    skytest::ExpectError expected0("SSPManager is Null");
    skytest::ExpectError expected1(
        "### AudioCenter.BGM_Pause: no sound centre in the scene; skipped");
    // Start() would add a bridge, so the application and the policy are set up by hand.
    MakeApp();
    policy = AddPolicy();
    Frame();
    EXPECT_TRUE(eng::Log::Contains("SSPManager is Null", eng::LogLevel::Error));
    EXPECT_EQ(policy->m_FullScreenAD_Interval, 30.0f);
    EXPECT_EQ(policy->m_LastFullScreenAD_Time, -30.0f);
    EXPECT_FALSE(policy->IsInterstitialLoaded());
    EXPECT_FALSE(policy->IsReadyVedioAd());
    policy->ShowPrivacyAgreement();
    policy->HideSplash();
    policy->SendEvent_GameStart();
    policy->ShowVideoAd();
    // A show reaches the host one frame after the request, so checking without this frame would
    // prove nothing about ShowVideoAd.
    Frame();
    EXPECT_TRUE(host->Calls().empty());
}

// An interstitial's close can arrive while its activity is still in front. The policy then only
// notes it, and raises the event when the return callback comes.
TEST_F(SkarroAdManagerTest, InterstitialCloseIsRaisedOnceTheGameIsInFrontAgain) {
    skytest::ExpectError expected(
        "### AudioCenter.BGM_Continue: no sound centre in the scene; skipped");
    StartListening();
    Post("OnOtherActivityStarted", "1");
    Frame();
    EXPECT_TRUE(policy->mIsFromAd);
    Post("InterstitialClose");
    Frame();
    EXPECT_THAT(adEvents, IsEmpty()) << "the host still counts the ad's activity";
    EXPECT_TRUE(policy->mIsInterstitialColseCallback);
    // The pause and resume call is held back along with the event; both come with the return
    // below.
    EXPECT_EQ(host->CallCount("simulatePauseResume"), 0u);

    Post("OnReturnFromOtherActivity", "0");
    Frame();
    EXPECT_THAT(adEvents, ElementsAre("InterstitialClose"));
    EXPECT_EQ(host->CallCount("simulatePauseResume"), 1u);

    // A return with nothing pending raises nothing.
    Post("OnReturnFromOtherActivity", "0");
    Frame();
    // The first return used up the pending close, so the list and the call count stay as they
    // were.
    EXPECT_THAT(adEvents, ElementsAre("InterstitialClose"));
    EXPECT_EQ(host->CallCount("simulatePauseResume"), 1u);
}

// Uses a real AudioCenter, so the pause flag can be read. It has to be in the scene before shows
// and closes look for it, which is why Start() is not used.
TEST_F(SkarroAdManagerTest, ShowsWaitOneFrameWithTheMusicPaused) {
    MakeApp();
    auto* audio = scene().CreateNode("AudioCenter")->AddComponent<AudioCenter>();
    bridge = AddBridge();
    policy = AddPolicy();
    Frame();
    ListenToAdEvents();
    host->ClearCalls();

    struct Case {
        // A member pointer lets one loop drive the three show methods.
        void (SkarroAdManager::*show)();
        const char* method;
        bool pausesMusic;
    };
    const Case cases[] = {
        {&SkarroAdManager::ShowInterstitial, "showInterstitialAd", true},
        {&SkarroAdManager::ShowVideoAd, "showRewardAd", true},
        {&SkarroAdManager::ShowAppOpenAd, "showAppOpenAd", false},
    };
    for (const Case& c : cases) {
        host->ClearCalls();
        // Set by hand, so each case shows its own effect and not what the previous show left
        // behind.
        audio->mIsBgmPause = false;
        (policy->*c.show)();
        EXPECT_EQ(audio->mIsBgmPause, c.pausesMusic) << c.method;
        // The music is paused inside the show call itself, while the host hears nothing until the
        // next frame.
        EXPECT_THAT(Methods(), IsEmpty()) << c.method;
        Frame();
        EXPECT_THAT(Methods(), ElementsAre(c.method));
    }

    // The ends of a full-screen ad resume the music.
    struct End {
        const char* callback;
        // Expected entries as ListenToAdEvents writes them: the event name, then each integer
        // argument in parentheses, so a failed show gives Ad_Fail(0).
        std::vector<std::string> events;
    };
    const End ends[] = {
        {"InterstitialClose", {"InterstitialClose"}},
        {"RewardShowFailed", {"Ad_Fail(0)"}},
        {"RewardClose", {}},
    };
    for (const End& e : ends) {
        // No ad is running here; the flag is set directly so that the callback alone has to clear
        // it.
        audio->mIsBgmPause = true;
        adEvents.clear();
        Post(e.callback);
        Frame();
        EXPECT_FALSE(audio->mIsBgmPause) << e.callback;
        EXPECT_EQ(adEvents, e.events) << e.callback;
    }
    // The reward itself leaves the music to the close that follows.
    audio->mIsBgmPause = true;
    adEvents.clear();
    Post("GetReward");
    Frame();
    EXPECT_TRUE(audio->mIsBgmPause);
    EXPECT_THAT(adEvents, ElementsAre("Ad_Success"));
}

TEST_F(SkarroAdManagerTest, RewardedCheckAsksForALoadAndTellsThePlayer) {
    StartListening();
    host->SetBoolResult("isRewardLoaded", true);
    EXPECT_TRUE(policy->IsReadyVedioAd());
    EXPECT_THAT(Methods(), ElementsAre("isRewardLoaded"));
    // A ready video creates no tip, so the one found further down comes from the failed check.
    EXPECT_EQ(UIManager::Instance().TryGetUI<UITip>(), nullptr);

    host->ClearCalls();
    host->SetBoolResult("isRewardLoaded", false);
    EXPECT_FALSE(policy->IsReadyVedioAd());
    EXPECT_THAT(Methods(), ElementsAre("isRewardLoaded", "loadRewardAd"));
    auto* tip = UIManager::Instance().TryGetUI<UITip>();
    // ASSERT, because the lines below dereference the tip.
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->IsAppear());
    EXPECT_EQ(tip->m_Text->text, "video not ready");
}

// The banner waits 60 seconds and the other three kinds 90. The runs stop half a second before and
// after each limit: 59.5 nothing, 60.5 the banner, 89.5 still only the banner, 90.5 the rest in
// the order their failures were posted.
TEST_F(SkarroAdManagerTest, FailedLoadsRetryOnceAfterTheirKindsDelay) {
    StartListening();
    // Every kind fails at the same moment; each waits on its own.
    Post("BannerLoadFail");
    Post("InterstitialLoadFail");
    Post("RewardLoadFail");
    Post("AppOpenAdLoadFail");
    Frame();
    Run(59.5);
    EXPECT_THAT(Methods(), IsEmpty());
    Run(1.0);
    EXPECT_THAT(Methods(), ElementsAre("loadBannerAd"));
    Run(29.0);
    EXPECT_THAT(Methods(), ElementsAre("loadBannerAd"));
    Run(1.0);
    EXPECT_THAT(Methods(),
                ElementsAre("loadBannerAd", "loadInterstitialAd", "loadRewardAd", "loadAppOpenAd"));
    // The handles are cleared once the reload has run, which lets a later failure start a new
    // wait.
    EXPECT_FALSE(policy->mLoadBanner);
    EXPECT_FALSE(policy->mLoadRewardAd);
}

// A failure reported during a wait neither restarts nor queues a reload. The second report comes
// about 10 seconds in: a restarted wait would miss the check at about 60.5 seconds, and a queued
// one would add a second load near 70, within the following 20 seconds.
TEST_F(SkarroAdManagerTest, FailuresWhileAReloadWaitsAreDropped) {
    StartListening();
    Post("BannerLoadFail");
    Frame();
    Run(10.0);
    Post("BannerLoadFail");  // dropped: one is waiting
    Frame();
    Run(50.5);
    EXPECT_EQ(host->CallCount("loadBannerAd"), 1u)
        << "a single reload, 60 s after the first report";
    Run(20.0);
    EXPECT_EQ(host->CallCount("loadBannerAd"), 1u);

    // Once it has run, the next report starts a new wait: no retry limit.
    Post("BannerLoadFail");
    Frame();
    Run(59.5);
    EXPECT_EQ(host->CallCount("loadBannerAd"), 1u);
    Run(1.0);
    EXPECT_EQ(host->CallCount("loadBannerAd"), 2u);
}

// Deactivating the node kills the waiting routine but leaves its handle set. The next failure has
// to start a new wait anyway, or rewarded videos would not be reloaded again.
TEST_F(SkarroAdManagerTest, AReloadStoppedWithItsNodeDoesNotBlockTheNext) {
    StartListening();
    Post("RewardLoadFail");
    Frame();
    policy->node().SetActive(false);  // its routines stop; the handle field stays set
    Frame();
    policy->node().SetActive(true);
    Post("RewardLoadFail");
    Frame();
    // Just past the 90 second delay. A count of 1 also shows that the stopped wait did not resume
    // next to the new one.
    Run(91.0);
    EXPECT_EQ(host->CallCount("loadRewardAd"), 1u);
}

TEST_F(SkarroAdManagerTest, AppOpenAdOnlyWhenThePlayerComesBackByHand) {
    StartListening();
    // Back from an ad: a resume within 0.3 s of the return is the ad's, not the player's.
    Post("OnOtherActivityStarted", "1");
    Frame();
    Post("OnRealAppResume");  // while the ad is up
    Frame();
    Post("OnReturnFromOtherActivity", "0");
    Frame();
    // With the frames around it, the resume arrives roughly a quarter of a second after the
    // return, inside the 0.3 second window.
    Run(0.2);
    Post("OnRealAppResume");
    Frame();
    EXPECT_THAT(Methods(), IsEmpty());
    EXPECT_THAT(adEvents, IsEmpty());

    Run(0.5);
    // The window has run out, so the next resume counts as the player's own.
    EXPECT_FALSE(policy->mIsFromAd);
    Post("OnRealAppResume");
    Frame();
    // With no ad loaded the policy only asks; it sends no load request here.
    EXPECT_THAT(Methods(), ElementsAre("isAppOpenAdLoaded"));
    EXPECT_THAT(adEvents, ElementsAre("AppOpenAdClose")) << "nothing loaded: closed at once";

    // Loaded: shown on the next frame.
    host->ClearCalls();
    host->SetBoolResult("isAppOpenAdLoaded", true);
    Post("OnRealAppResume");
    Frame();
    // The show waits for the frame's routine pass, after every component has updated.
    EXPECT_THAT(Methods(), ElementsAre("isAppOpenAdLoaded", "showAppOpenAd"));
    Post("AppOpenAdClose");
    Frame();
    // The first entry is left over from the resume with nothing loaded, as adEvents was not
    // cleared; the second is this close.
    EXPECT_THAT(adEvents, ElementsAre("AppOpenAdClose", "AppOpenAdClose"));
}

// The hide is remembered outside the policy object, so a second call and a second policy both
// leave it alone.
TEST_F(SkarroAdManagerTest, SplashIsHiddenOncePerRunAndPrivacyGoesThrough) {
    StartListening();
    policy->HideSplash();
    policy->HideSplash();
    policy->ShowPrivacyAgreement();
    EXPECT_THAT(Methods(), ElementsAre("hideSplash", "openPrivacyAgreement"));

    // A reloaded scene's policy does not hide it again.
    scene().Destroy(&policy->node());
    Frame();
    policy = AddPolicy();
    Frame();
    policy->HideSplash();
    // The log was not cleared in between, so 1 is the count over both policies.
    EXPECT_EQ(host->CallCount("hideSplash"), 1u);
}

TEST_F(SkarroAdManagerTest, RemovalUnsubscribesEveryHandler) {
    StartListening();
    // Reads the bridge anew on each call, so the same list serves before and after the removal.
    auto counts = [&] {
        return std::vector<std::size_t>{bridge->BannerLoadFailCallback.Count(),
                                        bridge->InterstitialLoadFailCallback.Count(),
                                        bridge->InterstitialCloseCallback.Count(),
                                        bridge->RewardLoadFailCallback.Count(),
                                        bridge->RewardShowFailedCallback.Count(),
                                        bridge->GetRewardCallback.Count(),
                                        bridge->RewardCloseCallback.Count(),
                                        bridge->AppOpenAdLoadFailCallback.Count(),
                                        bridge->AppOpenAdCloseCallback.Count(),
                                        bridge->OnRealAppResumeCallback.Count(),
                                        bridge->OnOtherActivityStartedCallback.Count(),
                                        bridge->OnReturnFromOtherActivityCallback.Count()};
    };
    // Parentheses make twelve elements of value 1; braces would make a list of the two numbers 12
    // and 1.
    EXPECT_EQ(counts(), std::vector<std::size_t>(12, 1));
    EXPECT_EQ(SkarroAdManager::current, policy);
    scene().Destroy(&policy->node());
    // Runs a frame so the removal is complete. After it the policy pointer must not be used until
    // it is set again below.
    Frame();
    EXPECT_EQ(counts(), std::vector<std::size_t>(12, 0));
    // The next scene's policy takes over instead of a freed one staying current.
    EXPECT_EQ(SkarroAdManager::current, nullptr);
    policy = AddPolicy();
    // The new policy is current as soon as it is added, before its first frame, while its handlers
    // come later.
    EXPECT_EQ(SkarroAdManager::current, policy);
    Frame();  // it subscribes on its first frame
    Post("GetReward");
    Frame();
    EXPECT_THAT(adEvents, ElementsAre("Ad_Success")) << "one handler, not two";
}

// The policy and the bridge against the simulated ad network, through whole ads.
TEST_F(SkarroAdManagerTest, WholeAdsAgainstTheSimulatedNetwork) {
    skytest::ExpectError expected0(
        "### AudioCenter.BGM_Pause: no sound centre in the scene; skipped");
    skytest::ExpectError expected1(
        "### AudioCenter.BGM_Continue: no sound centre in the scene; skipped");
    // The limits are short and fixed so that each Run below can outlast them: 2 seconds to load, 5
    // for an interstitial, 3 for a video, 2 for an app-open ad.
    eng::SimulatedHostOptions o;
    o.fillRate = 1.0f;
    o.loadSeconds = 2.0;
    o.interstitialSeconds = 5.0;
    o.rewardedSeconds = 3.0;
    o.appOpenSeconds = 2.0;
    o.splashSeconds = 0;
    auto owned = std::make_unique<eng::SimulatedHost>(o);
    // Taken before ownership moves to the application. MakeApp sets the fixture's host pointer
    // only for a host it creates, so host and Methods() cannot be used in this test, and neither
    // can Start().
    eng::SimulatedHost* sim = owned.get();
    MakeApp(std::move(owned));
    bridge = AddBridge();
    policy = AddPolicy();
    Frame();
    ListenToAdEvents();
    int resumes = 0;
    // The address of resumes serves as the key for unsubscribing. The handler holds a reference to
    // this local, so it has to be removed before the test returns.
    bridge->OnRealAppResumeCallback.Subscribe(&resumes, [&resumes] { ++resumes; });
    Run(2.5);  // the host preloads every kind

    ASSERT_TRUE(policy->IsInterstitialLoaded());
    policy->ShowInterstitial();
    Frame();
    ASSERT_TRUE(sim->overlay());
    Run(6.0);
    // The game is told it is in front again, as on a phone, and shows no app-open ad for it.
    EXPECT_EQ(resumes, 1);
    EXPECT_FALSE(sim->overlay());
    EXPECT_THAT(adEvents, ElementsAre("InterstitialClose"));
    EXPECT_EQ(sim->pauseResumeCount(), 1);
    EXPECT_FALSE(policy->IsInterstitialLoaded()) << "the gap holds the next one back";

    struct Case {
        eng::SimulatedAdOutcome outcome;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {eng::SimulatedAdOutcome::Finish, {"Ad_Success"}},
        {eng::SimulatedAdOutcome::Close, {}},
        {eng::SimulatedAdOutcome::Fail, {"Ad_Fail(0)"}},
    };
    for (const Case& c : cases) {
        adEvents.clear();
        // The check requests the missing load itself, and 2.5 seconds covers the 2 second load
        // time.
        if (!policy->IsReadyVedioAd()) Run(2.5);  // asked for a load
        ASSERT_TRUE(policy->IsReadyVedioAd());
        // Has to be set before the show, as it decides how the next ad ends.
        sim->ScriptNextAd(c.outcome);
        policy->ShowVideoAd();
        // Covers the one-frame wait and the 3 second video.
        Run(4.0);
        EXPECT_FALSE(sim->overlay());
        // A video closed early raises no event at all, so the game hears only of a reward or a
        // failed show.
        EXPECT_EQ(adEvents, c.events);
    }
    // One from the interstitial and one each from the finished and the closed video.
    EXPECT_EQ(resumes, 3) << "a video that fails to show never leaves the game";

    // The player switches away and back: an app-open ad, and only its own close is raised.
    adEvents.clear();
    Run(1.0);
    sim->SimulateAppSwitch();
    Frame();
    Frame();
    ASSERT_TRUE(sim->overlay());
    EXPECT_EQ(sim->overlay()->kind, eng::SimulatedHost::OverlayKind::AppOpen);
    // Longer than the 2 second app-open ad, so it ends on its own.
    Run(3.0);
    EXPECT_FALSE(sim->overlay());
    EXPECT_THAT(adEvents, ElementsAre("AppOpenAdClose"));
    EXPECT_EQ(resumes, 5) << "the switch back and the app-open ad's own return";
    // The fixture tears the application down after this function returns, when resumes no longer
    // exists.
    bridge->OnRealAppResumeCallback.Unsubscribe(&resumes);
}

}  // namespace
