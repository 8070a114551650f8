/*
 * Checks a simulated phone host: ads and their overlays, the banner, splash, vibration, analytics
 * and memory figures, driven by method name through Call, CallBool and CallString. What happens is
 * queued as callbacks and seen only when Drain has them delivered, so each Drain returns what was
 * queued since the one before, in order. Time is moved by hand through Update, so a 15 second
 * video costs no waiting; one test moves eng::Time instead. Fixture and Quiet give a host with
 * fixed timings and its startup callbacks already taken. Tests that read the shared log clear its
 * recent lines first.
 */
#include "engine/host/simulated_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "support/test_guard.h"

namespace {

using eng::SimulatedHost;
using eng::SimulatedHostOptions;
using ::testing::ElementsAre;
using AdKind = SimulatedHost::AdKind;
using OverlayKind = SimulatedHost::OverlayKind;

// Callbacks as "Method" or "Method(arg)", all addressed to the expected node.
std::vector<std::string> Drain(SimulatedHost& host, const std::string& node = "SSPManager") {
    // A callback without an argument reads "Name" and one with an empty argument "Name()", so the
    // two stay distinct. Delivery also lets the host catch up with the application clock when it
    // follows one, so a drain can itself end a load.
    std::vector<std::string> out;
    host.DeliverQueued([&](const eng::HostCallback& c) {
        EXPECT_EQ(c.nodeName, node) << c.methodName;
        out.push_back(c.arg ? c.methodName + "(" + *c.arg + ")" : c.methodName);
    });
    return out;
}

SimulatedHostOptions Quiet(float fill = 1.0f) {
    SimulatedHostOptions o;
    // Without preloading, no ad is requested unless the test does it, so no stray callback gets
    // into the lists compared below.
    o.preload = false;
    o.fillRate = fill;
    // The tests below have these lengths written into their steps, such as 1.9 + 0.1 for a load
    // and 14.9 out of 15 for a video. Changing one here means changing those steps too.
    o.loadSeconds = 2.0;
    o.interstitialSeconds = 5.0;
    o.rewardedSeconds = 15.0;
    // Zero means the splash never leaves by itself: it stays until hideSplash, however much time
    // passes.
    o.splashSeconds = 0;
    return o;
}

// A host with nothing queued and, optionally, one ad of `kind` ready.
struct Fixture {
    // The drain throws away the startup callbacks, OnAndroidReady and CorvaneSDKLoadComplete. A
    // test that wants to see them has to build a SimulatedHost directly.
    explicit Fixture(SimulatedHostOptions o = Quiet()) : host(std::move(o)) { Drain(host); }
    // Loads an ad by running the host for exactly its load time. The final drain discards
    // everything queued so far, including a load failure, so this is for options with a fill rate
    // of 1.
    void Ready(const char* loadMethod) {
        host.Call(loadMethod);
        host.Update(host.options().loadSeconds);
        Drain(host);
    }
    SimulatedHost host;
};

TEST(SimulatedHostOptions, ReadsItemsAndNamesEveryBadOne) {
    skytest::ExpectError expected0("--ads: cannot read");
    skytest::ExpectError expected1("--ads: unknown option");
    struct Case {
        const char* text;
        float fill;
        double load;
        double video;
        bool vibrator;
        std::uint32_t seed;
        // The text must turn up both in the parse result and in an error line of the log.
        const char* error;  // nullptr: read cleanly
    };
    // Keys that a case leaves out are compared with a default-constructed object, so changing a
    // default does not mean editing the table.
    const SimulatedHostOptions d;
    // A bad item keeps its default and does not stop the others: in "fill=1.5,load=4s" the fill
    // stays as it was and the load time becomes 4. Times accept "s", "ms" or no unit, which counts
    // as seconds, so 500ms is 0.5 and 3 is 3.0.
    const Case cases[] = {
        {"", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, nullptr},
        {"fill=0.8,load=2s", 0.8f, 2.0, d.rewardedSeconds, true, d.seed, nullptr},
        {" fill = 0.25 , video=500ms, vibrator=off, seed=7 ", 0.25f, d.loadSeconds, 0.5, false, 7,
         nullptr},
        {"load=3", d.fillRate, 3.0, d.rewardedSeconds, true, d.seed, nullptr},
        {"fill=1.5,load=4s", d.fillRate, 4.0, d.rewardedSeconds, true, d.seed, "fill=1.5"},
        {"load=-1s", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, "load=-1s"},
        {"load=2h", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, "load=2h"},
        {"fill", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, "'fill'"},
        {"vibrator=maybe", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed,
         "vibrator=maybe"},
        {"seed=-3", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, "seed=-3"},
        {"seed=", d.fillRate, d.loadSeconds, d.rewardedSeconds, true, d.seed, "'seed='"},
        {"speed=9,fill=0.5", 0.5f, d.loadSeconds, d.rewardedSeconds, true, d.seed,
         "unknown option 'speed'"},
    };
    for (const Case& c : cases) {
        // The clean cases require an empty log, so lines from an earlier bad case must not be left
        // in it.
        eng::Log::ClearRecent();
        const eng::SimulatedHostOptionsParse parsed = eng::ParseSimulatedHostOptions(c.text);
        const SimulatedHostOptions& o = parsed.options;
        EXPECT_FLOAT_EQ(o.fillRate, c.fill) << c.text;
        EXPECT_DOUBLE_EQ(o.loadSeconds, c.load) << c.text;
        EXPECT_DOUBLE_EQ(o.rewardedSeconds, c.video) << c.text;
        EXPECT_EQ(o.hasVibrator, c.vibrator) << c.text;
        EXPECT_EQ(o.seed, c.seed) << c.text;
        if (c.error) {
            EXPECT_FALSE(parsed.ok()) << c.text;
            EXPECT_THAT(parsed.error, ::testing::HasSubstr(c.error)) << c.text;
            EXPECT_TRUE(eng::Log::Contains(c.error, eng::LogLevel::Error)) << c.text;
        } else {
            EXPECT_TRUE(parsed.ok()) << c.text << ": " << parsed.error;
            EXPECT_TRUE(eng::Log::Recent().empty()) << c.text;
        }
    }
    // Two bad items are both named; the outcome and the splash have keys too.
    const auto two = eng::ParseSimulatedHostOptions("fill=2,outcome=close,splash=0,load=x");
    EXPECT_THAT(two.error,
                ::testing::AllOf(::testing::HasSubstr("fill=2"), ::testing::HasSubstr("load=x")));
    // The outcome stands between two bad items and is still applied.
    EXPECT_EQ(two.options.outcome, eng::SimulatedAdOutcome::Close);
    EXPECT_DOUBLE_EQ(two.options.splashSeconds, 0.0);
    EXPECT_FALSE(eng::ParseSimulatedHostOptions("outcome=maybe").ok());
}

TEST(SimulatedHost, AnnouncesItselfAndPreloadsLikeAnAdSdk) {
    SimulatedHostOptions o = Quiet(1.0f);
    o.preload = true;
    SimulatedHost host(o);
    // Both callbacks are queued by the constructor, before any time has passed.
    EXPECT_THAT(Drain(host), ElementsAre("OnAndroidReady", "CorvaneSDKLoadComplete"));
    EXPECT_TRUE(host.IsLoading(AdKind::Interstitial));
    // Two seconds is the load time set by Quiet. The preloads run side by side, so that one wait
    // is enough for all four kinds.
    host.Update(2.0);
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
        EXPECT_TRUE(host.IsLoaded(kind)) << static_cast<int>(kind);
    // The banner shows itself as soon as it has loaded.
    EXPECT_TRUE(host.bannerShowing());
    // The other three kinds load without a callback; this one comes from the banner opening.
    EXPECT_THAT(Drain(host), ElementsAre("OpenBannerRefreshScreen"));
}

TEST(SimulatedHost, LoadTakesTheSetTimeAndFailsWhenUnfilled) {
    Fixture filled(Quiet(1.0f));
    filled.host.Call("loadInterstitialAd");
    // The load must still be pending at 1.9 s and complete once the total reaches 2.0 s.
    filled.host.Update(1.9);
    EXPECT_FALSE(filled.host.CallBool("isInterstitialLoaded"));
    filled.host.Update(0.1);
    EXPECT_TRUE(filled.host.CallBool("isInterstitialLoaded"));
    // A filled interstitial load is silent, so code that waits for it has to ask
    // isInterstitialLoaded.
    EXPECT_TRUE(Drain(filled.host).empty());

    struct Case {
        const char* load;
        const char* failure;
    };
    for (const Case c :
         {Case{"loadBannerAd", "BannerLoadFail"},
          Case{"loadInterstitialAd", "InterstitialLoadFail"},
          Case{"loadRewardAd", "RewardLoadFail"}, Case{"loadAppOpenAd", "AppOpenAdLoadFail"}}) {
        Fixture empty(Quiet(0.0f));
        empty.host.Call(c.load);
        empty.host.Call(c.load);  // a second request while one loads is not a second load
        empty.host.Update(2.0);
        // ElementsAre wants exactly one callback, so a second load started by the repeated request
        // would show up as a second failure.
        EXPECT_THAT(Drain(empty.host), ElementsAre(c.failure)) << c.load;
    }
}

TEST(SimulatedHost, FillRateIsSeededAndRoughlyKept) {
    auto outcomes = [](std::uint32_t seed) {
        SimulatedHostOptions o = Quiet(0.7f);
        o.seed = seed;
        SimulatedHost host(o);
        std::vector<bool> filled;
        for (int i = 0; i < 2000; ++i) {
            host.Call("loadRewardAd");
            host.Update(2.0);
            filled.push_back(host.IsLoaded(AdKind::Rewarded));
            // Showing and closing uses the ad up, so the next round is a new load with a new draw.
            // After an unfilled load there is nothing to show and nothing to close.
            host.Call("showRewardAd");
            host.CloseOverlay();
        }
        return filled;
    };
    const std::vector<bool> a = outcomes(11);
    EXPECT_EQ(a, outcomes(11));
    // With 2000 draws each, two seeds giving the same sequence by chance is out of the question.
    EXPECT_NE(a, outcomes(12));
    const double rate = static_cast<double>(std::count(a.begin(), a.end(), true)) / a.size();
    // The standard deviation is sqrt(0.7 * 0.3 / 2000), about 0.01, so the tolerance is some four
    // times that. As the seed is fixed, the result does not vary from run to run.
    EXPECT_NEAR(rate, 0.7, 0.04);
}

TEST(SimulatedHost, InterstitialCountsDownThenClosesInPhoneOrder) {
    Fixture f;
    f.Ready("loadInterstitialAd");
    f.host.Call("showInterstitialAd");
    // The argument is the number of activities open over the game: 1 now, and 0 when the ad has
    // gone.
    EXPECT_THAT(Drain(f.host), ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)"));
    ASSERT_TRUE(f.host.overlay());
    EXPECT_EQ(f.host.overlay()->kind, OverlayKind::Interstitial);
    EXPECT_FALSE(f.host.IsLoaded(AdKind::Interstitial));  // shown ads are used up
    f.host.Update(2.0);
    // 5 seconds in all, less the 2 that have passed.
    EXPECT_DOUBLE_EQ(f.host.overlay()->secondsLeft, 3.0);
    EXPECT_EQ(f.host.activityCount(), 1);
    f.host.Update(3.0);
    EXPECT_FALSE(f.host.overlay());
    // The order matters: the ad's own close arrives first, then the return to the game's activity,
    // and the resume last.
    EXPECT_THAT(Drain(f.host), ElementsAre("InterstitialClose", "OnReturnFromOtherActivity(0)",
                                           "OnRealAppResume"));
}

TEST(SimulatedHost, RewardedVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* how;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they must work on the host they are given.
        void (*act)(SimulatedHost&);
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"countdown ran out",
         [](SimulatedHost& h) { h.Update(15.0); },
         {"GetReward", "RewardClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"}},
        {"watched button",
         [](SimulatedHost& h) { h.WatchOverlay(); },
         {"GetReward", "RewardClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"}},
        {"closed early",
         [](SimulatedHost& h) {
             // A tenth of a second short of the 15 is still not watched, so closing here must
             // leave GetReward out.
             h.Update(14.9);
             h.CloseOverlay();
         },
         {"RewardClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"}},
    };
    for (const Case& c : cases) {
        // Each case has its own host, so an overlay or ad left by one cannot affect the next.
        Fixture f;
        f.Ready("loadRewardAd");
        f.host.Call("showRewardAd");
        EXPECT_THAT(Drain(f.host), ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)"))
            << c.how;
        ASSERT_TRUE(f.host.overlay()) << c.how;
        EXPECT_EQ(f.host.overlay()->kind, OverlayKind::Rewarded);
        c.act(f.host);
        EXPECT_FALSE(f.host.overlay()) << c.how;
        // The whole list is compared, so a reward paid twice, or paid after the close, fails as
        // well as a missing one.
        EXPECT_EQ(Drain(f.host), c.after) << c.how;
    }
}

TEST(SimulatedHost, RewardedShowThatCannotHappenSaysWhy) {
    Fixture notLoaded;
    notLoaded.host.Call("showRewardAd");
    EXPECT_THAT(Drain(notLoaded.host), ElementsAre("RewardLoadNotFinish"));
    notLoaded.host.Call("loadRewardAd");
    // No Update has run since the request, so the load cannot have finished. The answer is the
    // same as when nothing was requested.
    notLoaded.host.Call("showRewardAd");  // still loading
    EXPECT_THAT(Drain(notLoaded.host), ElementsAre("RewardLoadNotFinish"));

    SimulatedHostOptions o = Quiet();
    // Every show now fails although the video is loaded. The callback is RewardShowFailed,
    // distinct from the RewardLoadNotFinish of a video that is not ready.
    o.showFailRate = 1.0f;
    Fixture failing(o);
    failing.Ready("loadRewardAd");
    failing.host.Call("showRewardAd");
    EXPECT_THAT(Drain(failing.host), ElementsAre("RewardShowFailed"));
    EXPECT_FALSE(failing.host.overlay());

    // A video asked for while another page is up cannot start, and stays loaded for later.
    Fixture busy;
    busy.Ready("loadRewardAd");
    busy.host.Call("openPrivacyAgreement");
    // Takes the callbacks of the privacy page opening, so the next drain holds only the answer to
    // the show request.
    Drain(busy.host);
    busy.host.Call("showRewardAd");
    EXPECT_THAT(Drain(busy.host), ElementsAre("RewardShowFailed"));
    EXPECT_TRUE(busy.host.IsLoaded(AdKind::Rewarded));
}

TEST(SimulatedHost, ScriptedOutcomesDecideTheNextAdsInTurn) {
    Fixture f;
    // Scripts queue up and are used first in, first out, one for each show that finds an ad
    // loaded.
    f.host.ScriptNextAd(eng::SimulatedAdOutcome::Close);
    f.host.ScriptNextAd(eng::SimulatedAdOutcome::Fail);
    f.host.ScriptNextAd(eng::SimulatedAdOutcome::Finish);

    // A request that finds nothing loaded uses no script up.
    f.host.Call("showRewardAd");
    EXPECT_THAT(Drain(f.host), ElementsAre("RewardLoadNotFinish"));
    // All three are still waiting, so the first real ad below gets Close and not Fail.
    EXPECT_EQ(f.host.scriptedAds(), 3u);

    // Close: the simulated player presses close after closeAfterSeconds (1 s), no reward.
    f.Ready("loadRewardAd");
    f.host.Call("showRewardAd");
    // 0.9 s is just short of the one second wait, and the 0.1 s below completes it.
    f.host.Update(0.9);
    ASSERT_TRUE(f.host.overlay());
    f.host.Update(0.1);
    EXPECT_FALSE(f.host.overlay());
    EXPECT_THAT(Drain(f.host),
                ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)", "RewardClose",
                            "OnReturnFromOtherActivity(0)", "OnRealAppResume"));

    // Fail: nothing opens, and the video is used up.
    f.Ready("loadRewardAd");
    f.host.Call("showRewardAd");
    EXPECT_FALSE(f.host.overlay());
    // Here the failed show consumes the video, unlike a show refused because another page is open,
    // which leaves it loaded.
    EXPECT_FALSE(f.host.IsLoaded(AdKind::Rewarded));
    EXPECT_THAT(Drain(f.host), ElementsAre("RewardShowFailed"));

    // Finish: the whole countdown, then the reward.
    f.Ready("loadRewardAd");
    f.host.Call("showRewardAd");
    // Still open at 14 of 15 seconds, so the Close script used earlier does not linger. The last
    // second ends the countdown and pays the reward.
    f.host.Update(14.0);
    ASSERT_TRUE(f.host.overlay());
    f.host.Update(1.0);
    EXPECT_THAT(Drain(f.host),
                ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)", "GetReward",
                            "RewardClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"));
    EXPECT_EQ(f.host.scriptedAds(), 0u);
}

TEST(SimulatedHost, StandingOutcomeAppliesToEveryKind) {
    struct Case {
        eng::SimulatedAdOutcome outcome;
        const char* load;
        const char* show;
        std::vector<std::string> callbacks;  // after 20 s
    };
    using O = eng::SimulatedAdOutcome;
    const std::vector<std::string> opened = {"OnMainActivityPaused", "OnOtherActivityStarted(1)"};
    // Puts the two opening callbacks before an ad's closing ones. The Fail rows do not use it,
    // since nothing opens there.
    auto with = [&](std::vector<std::string> tail) {
        std::vector<std::string> all = opened;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    const Case cases[] = {
        {O::Close, "loadInterstitialAd", "showInterstitialAd",
         with({"InterstitialClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"})},
        {O::Close, "loadAppOpenAd", "showAppOpenAd",
         with({"AppOpenAdClose", "OnReturnFromOtherActivity(0)", "OnRealAppResume"})},
        // An ad that cannot show still reports its close, with no activity around it.
        {O::Fail, "loadInterstitialAd", "showInterstitialAd", {"InterstitialClose"}},
        {O::Fail, "loadAppOpenAd", "showAppOpenAd", {"AppOpenAdClose"}},
    };
    for (const Case& c : cases) {
        SimulatedHostOptions o = Quiet();
        // Set in the options, the outcome holds for each ad shown without being scripted one by
        // one.
        o.outcome = c.outcome;
        Fixture f(o);
        f.Ready(c.load);
        f.host.Call(c.show);
        // Half a second is before the simulated player closes the ad at 1 s. A Close ad is still
        // up at this point, while a Fail ad never opened.
        f.host.Update(0.5);
        EXPECT_EQ(f.host.overlay().has_value(), c.outcome == O::Close) << c.show;
        f.host.Update(20.0);
        EXPECT_FALSE(f.host.overlay()) << c.show;
        // The first drain since Ready, so it holds everything from the show to the end.
        EXPECT_EQ(Drain(f.host), c.callbacks) << c.show;
        // Each activity that was opened has also been closed; with Fail the count was never
        // raised.
        EXPECT_EQ(f.host.activityCount(), 0) << c.show;
    }
}

TEST(SimulatedHost, FollowsTheApplicationsRealClock) {
    eng::Time time;
    eng::svc().time = &time;
    Fixture f;
    f.host.Call("loadBannerAd");
    // Only the application clock moves here. The host notices when Drain asks for delivery, as the
    // test never calls Update.
    time.Advance(1.0);
    EXPECT_TRUE(Drain(f.host).empty());
    // 1.0 + 1.5 makes 2.5 seconds, past the 2 second load.
    time.Advance(1.5);  // real time is not capped like a frame's delta
    // The load ends as this delivery starts, so its callback comes in the same frame.
    EXPECT_THAT(Drain(f.host), ElementsAre("OpenBannerRefreshScreen"));
    EXPECT_DOUBLE_EQ(f.host.now(), 2.5);
    EXPECT_TRUE(f.host.bannerShowing());

    SimulatedHostOptions manual = Quiet();
    // With this off only Update moves the host's clock, so 5 seconds of application time leave it
    // at zero.
    manual.followAppClock = false;
    Fixture g(manual);
    time.Advance(5.0);
    Drain(g.host);
    EXPECT_DOUBLE_EQ(g.host.now(), 0.0);
    // The service points at a local object, so it is cleared before that object goes. The checks
    // above are all EXPECTs, which do not return early; a failing ASSERT would leave this line out
    // and the pointer dangling.
    eng::svc().time = nullptr;
}

TEST(SimulatedHost, BannerOpensAndClosesTheBackdropStrip) {
    Fixture f;
    f.host.Call("loadBannerAd");
    f.host.Update(2.0);
    EXPECT_THAT(Drain(f.host), ElementsAre("OpenBannerRefreshScreen"));
    f.host.Call("closeBannerAd");
    f.host.Call("closeBannerAd");  // nothing left to close
    // Two requests, one callback: closing a banner that is not showing queues nothing.
    EXPECT_THAT(Drain(f.host), ElementsAre("CloseBannerRefreshScreen"));
    EXPECT_FALSE(f.host.bannerShowing());
}

TEST(SimulatedHost, AppOpenPrivacySplashAndAppSwitch) {
    Fixture f;
    f.Ready("loadAppOpenAd");
    EXPECT_TRUE(f.host.CallBool("isAppOpenAdLoaded"));
    f.host.Call("showAppOpenAd");
    // Quiet does not set the length of an app-open ad, so this step relies on the default being no
    // more than 4 seconds.
    f.host.Update(4.0);
    EXPECT_THAT(Drain(f.host),
                ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)", "AppOpenAdClose",
                            "OnReturnFromOtherActivity(0)", "OnRealAppResume"));

    // The privacy page has no countdown: it waits for the player.
    f.host.Call("openPrivacyAgreement");
    f.host.Update(600.0);
    ASSERT_TRUE(f.host.overlay());
    EXPECT_EQ(f.host.overlay()->kind, OverlayKind::Privacy);
    f.host.CloseOverlay();
    // The page reports only the activity callbacks. It is not an ad, so no close of its own comes
    // before them.
    EXPECT_THAT(Drain(f.host), ElementsAre("OnMainActivityPaused", "OnOtherActivityStarted(1)",
                                           "OnReturnFromOtherActivity(0)", "OnRealAppResume"));

    // More than 600 seconds have passed, and with splashSeconds at 0 the splash is still up.
    EXPECT_TRUE(f.host.splashShowing());
    f.host.Call("hideSplash");
    EXPECT_FALSE(f.host.splashShowing());

    // The call is counted but queues nothing; the pause and resume callbacks come from
    // SimulateAppSwitch below.
    f.host.Call("simulatePauseResume");
    EXPECT_EQ(f.host.pauseResumeCount(), 1);
    EXPECT_TRUE(Drain(f.host).empty());

    f.host.SimulateAppSwitch();
    f.host.RequestStop();
    // Switching apps pauses and resumes without the started and returned pair, because no activity
    // of the game's own opens over it.
    EXPECT_THAT(Drain(f.host), ElementsAre("OnMainActivityPaused", "OnRealAppResume", "StopApp"));
}

TEST(SimulatedHost, SplashLeavesByItselfWhenTheGameNeverHidesIt) {
    SimulatedHostOptions o = Quiet();
    o.splashSeconds = 10;
    Fixture f(o);
    f.host.Update(9.9);
    EXPECT_TRUE(f.host.splashShowing());
    // Cleared just before the last step, so the warning found below belongs to the moment the
    // splash leaves at 10 s.
    eng::Log::ClearRecent();
    f.host.Update(0.1);
    EXPECT_FALSE(f.host.splashShowing());
    EXPECT_TRUE(eng::Log::Contains("hideSplash", eng::LogLevel::Warning));
}

TEST(SimulatedHost, VibrationIsRecordedShakesAndEnds) {
    Fixture f;
    EXPECT_EQ(f.host.ShakeOffset(), glm::vec2(0.0f));
    EXPECT_TRUE(f.host.CallBool("hasVibrator"));
    f.host.Call("vibrate", {std::int64_t{150}});
    EXPECT_TRUE(f.host.vibrating());
    bool moved = false;
    // Eight steps of 16 ms come to 128 ms, inside the 150 ms vibration, so the shake is sampled
    // while it is running. One sample may happen to be zero, so it is enough that some step moved.
    for (int i = 0; i < 8; ++i) {
        f.host.Update(0.016);
        const glm::vec2 shake = f.host.ShakeOffset(8.0f);
        EXPECT_LE(std::abs(shake.x), 8.0f);
        EXPECT_LE(std::abs(shake.y), 8.0f);
        moved = moved || shake != glm::vec2(0.0f);
    }
    EXPECT_TRUE(moved);
    // Brings the total to 149 ms, one short of the end. The 2 ms step below then passes 150.
    f.host.Update(0.149 - 8 * 0.016);
    EXPECT_TRUE(f.host.vibrating());
    f.host.Update(0.002);
    EXPECT_FALSE(f.host.vibrating());

    // A repeating pattern runs until cancelled; a one-shot one for its total length.
    f.host.Call("vibrateRepeat", {std::vector<std::int64_t>{0, 100, 50}, std::int32_t{0}});
    f.host.Update(60.0);
    EXPECT_TRUE(f.host.vibrating());
    f.host.Call("cancel");
    EXPECT_FALSE(f.host.vibrating());
    f.host.Call("vibrateRepeat", {std::vector<std::int64_t>{0, 100, 50}, std::int32_t{-1}});
    f.host.Update(0.2);
    EXPECT_FALSE(f.host.vibrating());

    // One vibrate and two vibrateRepeat calls were made; cancelling adds no entry.
    ASSERT_EQ(f.host.vibrations().size(), 3u);
    EXPECT_EQ(f.host.vibrations()[0].milliseconds, 150);
    EXPECT_EQ(f.host.vibrations()[1].pattern, (std::vector<std::int64_t>{0, 100, 50}));
    EXPECT_EQ(f.host.vibrations()[1].repeat, 0);

    SimulatedHostOptions none = Quiet();
    none.hasVibrator = false;
    Fixture g(none);
    EXPECT_FALSE(g.host.CallBool("hasVibrator"));
    // Without a vibrator the call is accepted but leaves no record.
    g.host.Call("vibrate", {std::int64_t{50}});
    EXPECT_TRUE(g.host.vibrations().empty());
}

// Hours of headless play vibrate every bounce; the record keeps the recent ones, in order.
TEST(SimulatedHost, TheVibrationRecordKeepsTheMostRecentOnly) {
    Fixture f;
    // Well over the limit, and 7 past a multiple of it, so the run does not end exactly where a
    // full record would.
    const std::int64_t count = 3 * static_cast<std::int64_t>(SimulatedHost::kMaxVibrations) + 7;
    // The length doubles as a serial number: call 1 lasts 1 ms, call 2 lasts 2 ms. Gaps and wrong
    // order then show in the values themselves.
    for (std::int64_t ms = 1; ms <= count; ++ms) f.host.Call("vibrate", {ms});
    const auto& kept = f.host.vibrations();
    ASSERT_FALSE(kept.empty());
    // Only an upper bound, so the host is free to drop old entries in blocks instead of one at a
    // time.
    EXPECT_LE(kept.size(), SimulatedHost::kMaxVibrations);
    EXPECT_EQ(kept.back().milliseconds, count);
    for (std::size_t i = 1; i < kept.size(); ++i)
        ASSERT_EQ(kept[i].milliseconds, kept[i - 1].milliseconds + 1) << "at " << i;
}

TEST(SimulatedHost, CallsWithTheWrongSignatureAreLoggedAndIgnored) {
    struct Case {
        const char* method;
        std::vector<eng::HostArg> args;
    };
    // The rows cover a wrong integer width, missing and surplus arguments, values out of range and
    // an unknown name. RecordCorvaneEvent takes three strings, so two are refused, and an index of
    // 3 lies outside a pattern with one entry.
    const Case cases[] = {
        {"vibrate", {std::int32_t{150}}},  // a 32-bit int is another signature on a phone
        {"vibrate", {}},
        {"vibrate", {std::int64_t{-5}}},
        {"vibrateRepeat",
         {std::vector<std::int64_t>{100}, std::int32_t{3}}},  // repeat past the end
        {"vibrateRepeat", {std::vector<std::int64_t>{}, std::int32_t{-1}}},
        {"RecordCorvaneEvent", {std::string("level_begin"), std::string("{}")}},
        {"loadBannerAd", {std::int64_t{1}}},
        {"noSuchMethod", {}},
    };
    for (const Case& c : cases) {
        Fixture f;
        eng::Log::ClearRecent();
        f.host.Call(c.method, c.args);
        EXPECT_TRUE(eng::Log::Contains("SimulatedHost", eng::LogLevel::Warning)) << c.method;
        // A refused call must leave no trace: no vibration, no analytics line and no load under
        // way.
        EXPECT_TRUE(f.host.vibrations().empty()) << c.method;
        EXPECT_TRUE(f.host.analyticsLines().empty()) << c.method;
        EXPECT_FALSE(f.host.IsLoading(AdKind::Banner)) << c.method;
    }
    // Asking a plain method for a boolean reads false rather than guessing.
    Fixture f;
    eng::Log::ClearRecent();
    EXPECT_FALSE(f.host.CallBool("loadRewardAd"));
    EXPECT_TRUE(eng::Log::Contains("does not answer a boolean", eng::LogLevel::Warning));
}

TEST(SimulatedHost, MemoryInfoComesFromProc) {
    const std::string meminfo =
        "MemTotal:       16384000 kB\nMemFree:  1 kB\nMemAvailable:    8192000 kB\n";
    const std::string status = "Name:\tskyhop\nVmSize:\t  204800 kB\nVmRSS:\t   51200 kB\n";
    // The figures are total, available, resident and virtual memory, from kB divided by 1024:
    // 16384000 gives 16000.0 and 51200 gives 50.0. MemFree is there to be passed over in favour of
    // MemAvailable.
    EXPECT_EQ(eng::MemoryInfoText(meminfo, status), "16000.0MB_8000.0MB_50.0MB_200.0MB");
    // One missing figure empties the whole text, so a reader never gets a partial one with its
    // parts shifted.
    EXPECT_EQ(eng::MemoryInfoText(meminfo, "Name:\tskyhop\n"), "");
    EXPECT_EQ(eng::MemoryInfoText("", status), "");

    // This process, read for real: four '_'-separated figures.
    Fixture f;
    const std::string reply = f.host.CallString("getMemoryInfo");
    EXPECT_THAT(reply, ::testing::MatchesRegex("[0-9.]+MB_[0-9.]+MB_[0-9.]+MB_[0-9.]+MB"));
}

TEST(SimulatedHost, AnalyticsAppendJsonLinesToTheDataFolder) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("skyhop-simhost-" + std::to_string(getpid()));
    // The host appends, so a file left by an earlier run with the same id would add lines to the
    // count.
    std::filesystem::remove_all(dir);
    SimulatedHostOptions o = Quiet();
    // Nothing in the test creates this folder or its parent, so the host has to make both.
    o.dataDir = dir / "data";
    Fixture f(o);
    // Sets the host's clock, which is the "t" written in the first line.
    f.host.Update(1.5);
    f.host.Call("RecordCorvaneEvent",
                {std::string("game_start"), std::string(""), std::string("")});
    f.host.Call("RecordCorvaneEvent",
                {std::string("level_begin"), std::string("{\"level\":3}"), std::string("")});

    std::ifstream in(f.host.analyticsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // The host is still alive while the file is read, so each line must have reached the disk by
    // the end of its call.
    EXPECT_EQ(lines, f.host.analyticsLines());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"t":1.5,"event":"game_start","param1":"","param2":""})");
    // The parameter is JSON text carried as a string. Its quotes are escaped in the file, and
    // parsing the line gives back the exact text passed in.
    EXPECT_EQ(nlohmann::json::parse(lines[1])["param1"], "{\"level\":3}");
    std::filesystem::remove_all(dir);

    // An unwritable folder: logged once, the lines stay in memory.
    SimulatedHostOptions bad = Quiet();
    // No folder can be made under /proc, even by root, so the failure does not depend on who runs
    // the test.
    bad.dataDir = "/proc/skyhop-cannot-write-here";
    Fixture g(bad);
    eng::Log::ClearRecent();
    g.host.Call("RecordCorvaneEvent", {std::string("a"), std::string(""), std::string("")});
    // The second write fails too, but must add no second warning.
    g.host.Call("RecordCorvaneEvent", {std::string("b"), std::string(""), std::string("")});
    EXPECT_EQ(g.host.analyticsLines().size(), 2u);
    int warnings = 0;
    for (const eng::LogLine& l : eng::Log::Recent())
        warnings += l.text.find("cannot append") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

TEST(SimulatedHost, CallbacksGoToTheConfiguredNode) {
    SimulatedHostOptions o = Quiet();
    o.callbackNode = "Bridge";
    // Built without Fixture, whose own drain expects the default node name and would report these
    // callbacks as misdirected.
    SimulatedHost host(o);
    EXPECT_THAT(Drain(host, "Bridge"), ElementsAre("OnAndroidReady", "CorvaneSDKLoadComplete"));
}

}  // namespace
