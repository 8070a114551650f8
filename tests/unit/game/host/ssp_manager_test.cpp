/*
 * Tests the bridge between the game and its host in both directions, with a host object that
 * records the calls it gets. Outgoing operations are called on `bridge` and read back from
 * `host->Calls()`. Incoming callbacks are queued with `Post`, and the tests run a `Frame` before
 * they look at slots, log or screens. Tests that need control over start-up build the app with
 * `MakeApp` and `AddBridge` instead of `StartBridge`. The log and the call list gather over time,
 * so a check that counts entries clears them first.
 */
#include "game/host/ssp_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "game/fx/backdrop.h"
#include "game/ui/ui_tip.h"
#include "host_test_support.h"
#include "support/test_guard.h"

namespace {

using ::testing::ElementsAre;
using Kind = eng::HostCallKind;

// Adds a record of slot firings to the shared host fixture. The listeners capture `this` and write
// into the fixture, and GoogleTest builds a new fixture for each test, so `fired` starts out
// empty.
class SSPManagerTest : public hosttest::HostTest {
protected:
    // Every slot of the bridge writes its name (and argument) into `fired`.
    void RecordSlots() {
        // Only the slots without an argument fit this table. The two slots that carry a count have
        // another type and are subscribed one by one below.
        const std::pair<NotifySlot<>*, const char*> plain[] = {
            {&bridge->BannerLoadFailCallback, "BannerLoadFail"},
            {&bridge->InterstitialLoadFailCallback, "InterstitialLoadFail"},
            {&bridge->InterstitialCloseCallback, "InterstitialClose"},
            {&bridge->RewardLoadFailCallback, "RewardLoadFail"},
            {&bridge->RewardShowFailedCallback, "RewardShowFailed"},
            {&bridge->GetRewardCallback, "GetReward"},
            {&bridge->RewardCloseCallback, "RewardClose"},
            {&bridge->AppOpenAdLoadFailCallback, "AppOpenAdLoadFail"},
            {&bridge->AppOpenAdCloseCallback, "AppOpenAdClose"},
            {&bridge->OnRealAppResumeCallback, "OnRealAppResume"},
        };
        for (const auto& [slot, name] : plain) {
            // The copy gives the lambda a string of its own to capture by value; the loop's
            // bindings are gone by the time a slot fires.
            const std::string label = name;
            slot->Subscribe(this, [this, label] { fired.push_back(label); });
        }
        // The count becomes part of the entry, so a wrong value fails as clearly as a wrong slot:
        // 2 is recorded as "OnOtherActivityStarted(2)".
        bridge->OnOtherActivityStartedCallback.Subscribe(this, [this](std::int32_t n) {
            fired.push_back("OnOtherActivityStarted(" + std::to_string(n) + ")");
        });
        bridge->OnReturnFromOtherActivityCallback.Subscribe(this, [this](std::int32_t n) {
            fired.push_back("OnReturnFromOtherActivity(" + std::to_string(n) + ")");
        });
    }

    // The bridge on its own: no ad policy reacting to its slots.
    void StartBridge(std::shared_ptr<const BuildConfig> config = Config(ChannelEnum::ZEPH)) {
        // A null `config` is a legal argument and starts the bridge without a build configuration.
        Start(std::move(config), /*withPolicy=*/false);
    }

    // Entries stand in firing order. Tests that run several cases clear it between them.
    std::vector<std::string> fired;
};

// Runs every operation twice, with the host answering false and then true, and checks the host
// method's name, the kind of call, the empty argument list and, for yes/no questions, the answer
// handed back.
TEST_F(SSPManagerTest, EachOperationIsOneCallOfItsHostMethod) {
    StartBridge();
    struct Case {
        const char* method;
        Kind kind;
        std::function<void(SSPManager&)> op;
    };
    // Shared by the yes/no rows, whose lambdas capture it by reference; it has to be declared
    // before the table and outlive it.
    bool answer = false;
    const Case cases[] = {
        {"loadBannerAd", Kind::Plain, [](SSPManager& b) { b.LoadBanner(); }},
        {"closeBannerAd", Kind::Plain, [](SSPManager& b) { b.CloseBanner(); }},
        {"loadInterstitialAd", Kind::Plain, [](SSPManager& b) { b.LoadInterstitial(); }},
        {"isInterstitialLoaded", Kind::Bool,
         [&](SSPManager& b) { answer = b.IsInterstitialLoaded(); }},
        {"showInterstitialAd", Kind::Plain, [](SSPManager& b) { b.ShowInterstitial(); }},
        {"loadRewardAd", Kind::Plain, [](SSPManager& b) { b.LoadReward(); }},
        {"isRewardLoaded", Kind::Bool, [&](SSPManager& b) { answer = b.IsRewardLoaded(); }},
        {"showRewardAd", Kind::Plain, [](SSPManager& b) { b.ShowRewarded(); }},
        {"loadAppOpenAd", Kind::Plain, [](SSPManager& b) { b.LoadAppOpenAd(); }},
        {"isAppOpenAdLoaded", Kind::Bool, [&](SSPManager& b) { answer = b.IsAppOpenAdLoaded(); }},
        {"showAppOpenAd", Kind::Plain, [](SSPManager& b) { b.ShowAppOpenAd(); }},
        {"openPrivacyAgreement", Kind::Plain, [](SSPManager& b) { b.OpenPrivacyAgreement(); }},
        {"isSDKInitialized", Kind::Plain, [](SSPManager& b) { b.IsSDKInitialized(); }},
        {"simulatePauseResume", Kind::Plain, [](SSPManager& b) { b.SimulatePauseResume(); }},
        {"hideSplash", Kind::Plain, [](SSPManager& b) { b.HideSplash(); }},
        {"hasVibrator", Kind::Bool, [&](SSPManager& b) { answer = b.HasVibrator(); }},
        {"cancel", Kind::Plain, [](SSPManager& b) { b.CancelVibrate(); }},
        {"getMemoryInfo", Kind::String, [](SSPManager& b) { b.GetMemoryInfo(); }},
    };
    for (const Case& c : cases) {
        // Cleared once per operation and not once per answer, so both passes of the inner loop add
        // to the same list.
        host->ClearCalls();
        for (bool hostSays : {false, true}) {
            host->SetBoolResult(c.method, hostSays);
            // Starts as the opposite of the host's answer, so an operation that returned a fixed
            // value would fail in one of the two passes.
            answer = !hostSays;
            c.op(*bridge);
            if (c.kind == Kind::Bool) {
                EXPECT_EQ(answer, hostSays) << c.method;
            }
        }
        // One call for each of the two answers. An operation that made an extra call would give
        // more, and the assertion has to stop the test before the indexing below when the list is
        // empty.
        ASSERT_EQ(host->Calls().size(), 2u) << c.method;
        EXPECT_EQ(host->Calls()[0].method, c.method);
        EXPECT_EQ(host->Calls()[0].kind, c.kind) << c.method;
        EXPECT_TRUE(host->Calls()[0].args.empty()) << c.method;
    }
}

// The player's setting is checked before the host is asked anything, and the host's answer then
// decides whether the vibration itself is sent. Both vibration methods have to keep this order.
TEST_F(SSPManagerTest, VibrationAsksForAVibratorOnlyWhenThePlayerAllowsIt) {
    StartBridge();
    struct Case {
        bool canVibrate;
        bool hasVibrator;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {false, true, {}},  // not even "hasVibrator"
        {true, false, {"hasVibrator"}},
        {true, true, {"hasVibrator", "vibrate"}},
    };
    for (const Case& c : cases) {
        // This setting lives outside the fixture, so each case sets it and relies on no earlier
        // value.
        Util::CanVibrate = c.canVibrate;
        host->SetBoolResult("hasVibrator", c.hasVibrator);
        for (bool repeat : {false, true}) {
            host->ClearCalls();
            if (repeat)
                bridge->VibrateRepeat({0, 100, 50, 200}, 2);
            else
                bridge->Vibrate(150);
            std::vector<std::string> want = c.calls;
            // The table names the single vibration. A list of two means the request got through,
            // and only its last entry differs for the repeating form: {"hasVibrator", "vibrate"}
            // becomes {"hasVibrator", "vibrateRepeat"}.
            if (repeat && want.size() == 2) want[1] = "vibrateRepeat";
            std::vector<std::string> got;
            for (const eng::HostCall& call : host->Calls()) got.push_back(call.method);
            EXPECT_EQ(got, want) << "canVibrate " << c.canVibrate << " hasVibrator "
                                 << c.hasVibrator;
        }
    }
    // The values go over unchanged, with the wire types the host methods take.
    Util::CanVibrate = true;
    // The last case left the host answering true for "hasVibrator", which lets both requests below
    // through.
    host->ClearCalls();
    bridge->Vibrate(150);
    bridge->VibrateRepeat({0, 100, 50, 200}, 2);
    ASSERT_TRUE(host->LastCall("vibrate"));
    EXPECT_THAT(host->LastCall("vibrate")->args, ElementsAre(eng::HostArg(std::int64_t{150})));
    EXPECT_THAT(host->LastCall("vibrateRepeat")->args,
                ElementsAre(eng::HostArg(std::vector<std::int64_t>{0, 100, 50, 200}),
                            eng::HostArg(std::int32_t{2})));
}

// Lines of the recent log that contain `needle`.
int LinesWith(std::string_view needle) {
    // Counts lines, not matches: a line that holds the text twice still adds one. The whole recent
    // log is searched, so callers clear it before the step they measure.
    int n = 0;
    for (const eng::LogLine& line : eng::Log::Recent())
        n += line.text.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

TEST_F(SSPManagerTest, ShowsNeedABuildConfigurationAndSaySoOnce) {
    // Names the error that this test provokes on purpose, and stays in scope until the test ends.
    skytest::ExpectError expected("ShowInterstitial 没有获取到平台参数");
    StartBridge(nullptr);
    // Cleared after start-up, so the count below covers the show attempts alone.
    eng::Log::ClearRecent();
    // An ad screen asks again and again while it waits; the reason is one line, not one a try.
    for (int i = 0; i < 5; ++i) {
        bridge->ShowRewarded();
        bridge->ShowInterstitial();
    }
    // Five tries leave one line, so the bridge has to remember that it has already given the
    // reason.
    EXPECT_EQ(LinesWith("ShowInterstitial 没有获取到平台参数"), 1);
    EXPECT_TRUE(eng::Log::Contains("ShowInterstitial 没有获取到平台参数", eng::LogLevel::Error));
    // Without a configuration neither show method reaches the host, not even to ask whether an ad
    // is loaded.
    EXPECT_TRUE(host->Calls().empty());
}

// Runs without the app fixture: loading needs only the resource service, which each case swaps in
// by hand.
TEST(BuildConfigFile, EachBadFileSaysOnceWhatIsWrong) {
    skytest::ExpectError expected("BuildConfig");
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    struct Case {
        std::optional<std::string> bytes;  // none: no file
        const char* said;
    };
    const Case cases[] = {
        {std::nullopt, "not found under the asset root"},
        {"", "is empty"},
        {"garbage{{ \x01", "is not valid JSON"},
        {"[1, 2]", "expected an object"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the file of one case from being found by the next.
        hosttest::TempDir dir;
        // No bytes and empty bytes are different faults: the first writes no file and is reported
        // as not found, the second writes a file of length zero and is reported as empty.
        if (c.bytes) dir.Write("Config/BuildConfig.json", *c.bytes);
        eng::Resources resources(dir.path());
        // `resources` is a local of this pass, so the service pointer has to be put back before
        // the pass ends or it would dangle.
        eng::Resources* const before = eng::svc().resources;
        eng::svc().resources = &resources;
        eng::Log::ClearRecent();
        // The path is given without its extension; the file written above is
        // Config/BuildConfig.json.
        const auto config = LoadBuildConfig("Config/BuildConfig");
        eng::svc().resources = before;
        EXPECT_FALSE(config) << c.said;
        // A bad file gives exactly one line that mentions the configuration, and the next check
        // makes sure that it names the right fault.
        EXPECT_EQ(LinesWith("BuildConfig"), 1) << c.said;
        EXPECT_TRUE(eng::Log::Contains(c.said, eng::LogLevel::Error)) << c.said;
    }
}

TEST_F(SSPManagerTest, CallbacksFireTheirSlots) {
    StartBridge();
    RecordSlots();
    struct Case {
        const char* callback;
        // No value posts the callback without an argument, which is not the same as posting an
        // empty string. For the count callbacks both are refused.
        std::optional<std::string> arg;
        std::vector<std::string> fired;
        // Set only in the rows that expect the warning about a malformed count.
        bool badCount = false;
    };
    // The count rows mark the edges of the parser: "-1" is accepted, "1 " fails on its trailing
    // space, and "4294967296" is 2 to the power of 32, too large for 32 bits.
    const Case cases[] = {
        {"BannerLoadFail", {}, {"BannerLoadFail"}},
        {"InterstitialLoadFail", {}, {"InterstitialLoadFail"}},
        {"InterstitialClose", {}, {"InterstitialClose"}},
        {"RewardLoadFail", {}, {"RewardLoadFail"}},
        {"RewardShowFailed", {}, {"RewardShowFailed"}},
        {"GetReward", {}, {"GetReward"}},
        {"RewardClose", {}, {"RewardClose"}},
        {"OnRealAppResume", {}, {"OnRealAppResume"}},
        {"AppOpenAdLoadFail", {}, {"AppOpenAdLoadFail"}},
        {"AppOpenAdClose", {}, {"AppOpenAdClose"}},
        {"OnOtherActivityStarted", "2", {"OnOtherActivityStarted(2)"}},
        {"OnReturnFromOtherActivity", "0", {"OnReturnFromOtherActivity(0)"}},
        {"OnReturnFromOtherActivity", "-1", {"OnReturnFromOtherActivity(-1)"}},
        // Accepted, and nothing happens.
        {"OnAndroidReady", {}, {}},
        {"OnMainActivityPaused", {}, {}},
        {"CorvaneSDKLoadComplete", {}, {}},
        // A count that is not a 32-bit decimal number is dropped with a warning.
        {"OnOtherActivityStarted", "two", {}, true},
        {"OnOtherActivityStarted", "", {}, true},
        {"OnOtherActivityStarted", {}, {}, true},
        {"OnReturnFromOtherActivity", "1 ", {}, true},
        {"OnReturnFromOtherActivity", "4294967296", {}, true},
    };
    for (const Case& c : cases) {
        fired.clear();
        eng::Log::ClearRecent();
        Post(c.callback, c.arg);
        Frame();
        EXPECT_EQ(fired, c.fired) << c.callback << "(" << c.arg.value_or("none") << ")";
        // Separates a callback that is accepted and ignored from one that nobody knows; both leave
        // `fired` empty.
        EXPECT_FALSE(eng::Log::Contains("has no receiver")) << c.callback;
        // Compared in both directions, so a good count that raised the warning fails as well.
        EXPECT_EQ(eng::Log::Contains("is not a 32-bit decimal number", eng::LogLevel::Warning),
                  c.badCount)
            << c.callback << "(" << c.arg.value_or("none") << ")";
    }
    // The host's callbacks make no calls back.
    EXPECT_TRUE(host->Calls().empty());
}

TEST_F(SSPManagerTest, SlotsCallListenersInOrderAndAnEmptySlotIsHarmless) {
    StartBridge();
    Post("GetReward");  // nobody listens yet
    Frame();
    std::vector<int> order;
    // The values are never read. Only the two addresses matter, as keys that tell the listeners
    // apart when one is unsubscribed.
    int a = 0, b = 0;
    bridge->GetRewardCallback.Subscribe(&a, [&] { order.push_back(1); });
    bridge->GetRewardCallback.Subscribe(&b, [&] { order.push_back(2); });
    Post("GetReward");
    Frame();
    bridge->GetRewardCallback.Unsubscribe(&a);
    Post("GetReward");
    Frame();
    // The first post finds no listener and is not kept for later ones. The second gives 1, 2 in
    // order of subscription, and the third, after `a` has left, gives 2 alone.
    EXPECT_THAT(order, ElementsAre(1, 2, 2));
}

TEST_F(SSPManagerTest, RewardNotLoadedShowsTheTipOnTop) {
    StartBridge();
    RecordSlots();
    Post("RewardLoadNotFinish");
    Frame();
    // This callback is answered with a tip on the screen and fires none of the recorded slots.
    EXPECT_TRUE(fired.empty());
    auto* tip = UIManager::Instance().TryGetUI<UITip>();
    ASSERT_NE(tip, nullptr) << "Prefab/UI/UITip should have been opened";
    EXPECT_TRUE(tip->IsAppear());
    EXPECT_EQ(UIManager::Instance().PeekUI(), tip);
    ASSERT_TRUE(tip->m_Text);
    EXPECT_EQ(tip->m_Text->text, "video not ready");
    EXPECT_FLOAT_EQ(tip->m_Panel->localPosition().y, UITip::LocalY(TipType::Top));
}

TEST_F(SSPManagerTest, MemoryReplyBecomesFourLabelledLines) {
    StartBridge();
    struct Case {
        const char* reply;
        const char* text;
    };
    // The reply is split at underscores, and an empty field keeps its place: "a__c_d" gives a,
    // blank, c, d. Fields are copied as text, so units such as "3.8GB" pass through.
    const Case cases[] = {
        {"1_2_3_4", "系统内存：1\n可用内存：2\napp 占用内存：3\n总内存：4"},
        {"3.8GB_1.2GB_210MB_4GB",
         "系统内存：3.8GB\n可用内存：1.2GB\napp 占用内存：210MB\n总内存：4GB"},
        {"a__c_d", "系统内存：a\n可用内存：\napp 占用内存：c\n总内存：d"},
        {"", "Error: no memory info"},
        // Fewer fields than four: the missing ones stay blank (and the reply is logged).
        {"7_8", "系统内存：7\n可用内存：8\napp 占用内存：\n总内存："},
    };
    for (const Case& c : cases) {
        host->SetStringResult("getMemoryInfo", c.reply);
        EXPECT_EQ(bridge->GetMemoryInfo(), c.text) << c.reply;
    }
}

TEST_F(SSPManagerTest, ChannelFromTheBuildConfigurationSendsGameStartOnce) {
    struct Case {
        const char* what;
        std::shared_ptr<const BuildConfig> config;
        bool sends;
    };
    // The cast makes a channel value outside the known ones. It has to behave like None: no event
    // object and no call.
    const Case cases[] = {
        {"ZEPH", Config(ChannelEnum::ZEPH), true},
        {"GP", Config(ChannelEnum::GP), true},
        {"None", Config(ChannelEnum::None), false},
        {"unknown 7", Config(static_cast<ChannelEnum>(7)), false},
        {"no configuration", nullptr, false},
    };
    for (const Case& c : cases) {
        MakeApp();
        bridge = AddBridge(c.config);
        EXPECT_TRUE(host->Calls().empty()) << c.what;  // nothing before the first frame
        // The first frame sends the event; the second shows that it is not sent again.
        Frame();
        Frame();
        EXPECT_EQ(bridge->ChannelEvent != nullptr, c.sends) << c.what;
        if (c.sends) {
            ASSERT_EQ(host->Calls().size(), 1u) << c.what;
            EXPECT_EQ(host->Calls()[0].method, "RecordCorvaneEvent");
            EXPECT_THAT(host->Calls()[0].args,
                        ElementsAre(eng::HostArg(std::string("game_start")),
                                    eng::HostArg(std::string()), eng::HostArg(std::string())));
        } else {
            EXPECT_TRUE(host->Calls().empty()) << c.what;
        }
        // Ends this case's app before the next case makes its own.
        app.reset();
    }
}

TEST_F(SSPManagerTest, FirstBridgeStaysTheOneThroughReloadsAndCopies) {
    StartBridge();
    EXPECT_EQ(SSPManager::Instance, bridge);
    scene().Reload();
    scene().FlushDestroyed();
    EXPECT_EQ(SSPManager::Instance, bridge) << "the bridge survives a scene load";

    // A reloaded scene's copy neither replaces it nor reports the game start again.
    SSPManager* copy = AddBridge(Config(ChannelEnum::ZEPH), "SSPManager");
    Frame();
    EXPECT_EQ(SSPManager::Instance, bridge);
    EXPECT_EQ(host->CallCount("RecordCorvaneEvent"), 0u);
    // Subscribed on the live bridge before the copy is destroyed, so a copy that emptied the wrong
    // slots on its way out would be noticed below.
    RecordSlots();
    scene().Destroy(&copy->node());
    Frame();
    EXPECT_EQ(SSPManager::Instance, bridge);
    Post("GetReward");
    Frame();
    EXPECT_THAT(fired, ElementsAre("GetReward")) << "the copy's removal left the live bridge alone";

    // The live one's removal empties its slots and stops taking callbacks.
    fired.clear();
    scene().Destroy(&bridge->node());
    Frame();
    EXPECT_EQ(SSPManager::Instance, nullptr);
    eng::Log::ClearRecent();
    Post("GetReward");
    Frame();
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(eng::Log::Contains("has no receiver", eng::LogLevel::Warning));
}

TEST_F(SSPManagerTest, WithoutAHostTheBridgeStaysUpAndAnalyticsGoQuietly) {
    MakeApp();
    eng::HostChannel* real = eng::svc().host;
    // The host is missing only while the bridge is added, and is back before the first frame. The
    // bridge takes its host at that moment and does not look again, which is why the real host
    // records nothing by the end.
    eng::svc().host = nullptr;
    bridge = AddBridge(Config(ChannelEnum::ZEPH));
    eng::svc().host = real;
    EXPECT_EQ(bridge->AndroidJo, nullptr);
    EXPECT_TRUE(eng::Log::Contains("Error: ", eng::LogLevel::Warning));
    Frame();  // game_start is dropped without a word
    eng::Log::ClearRecent();
    // The event object exists because the channel is known; without a host, its sends are dropped
    // with no log line.
    bridge->ChannelEvent->SendEvent_GameStart();
    EXPECT_TRUE(eng::Log::Recent().empty());
    // With no host, plain operations do nothing, yes/no questions answer false, and the memory
    // text is the same one an empty reply gives.
    bridge->LoadBanner();
    EXPECT_FALSE(bridge->IsRewardLoaded());
    EXPECT_EQ(bridge->GetMemoryInfo(), "Error: no memory info");
    EXPECT_TRUE(host->Calls().empty());
}

TEST_F(SSPManagerTest, StopAppQuitsThroughTheProgramsHandler) {
    StartBridge();
    int quits = 0;
    // The handler is static and holds a reference to the local `quits`, so it must be cleared
    // before this test returns.
    SSPManager::QuitHandler = [&] { ++quits; };
    Post("StopApp");
    Frame();
    bridge->StopApp();  // the lobby's exit button
    // One quit came through the posted callback and one from the direct call.
    EXPECT_EQ(quits, 2);

    SSPManager::QuitHandler = nullptr;
    eng::Log::ClearRecent();
    bridge->StopApp();
    EXPECT_TRUE(eng::Log::Contains("QuitHandler", eng::LogLevel::Warning));
}

TEST_F(SSPManagerTest, BannerCallbacksRefitTheBackdrop) {
    MakeApp();
    bridge = AddBridge();
    // The camera comes after the bridge: it is found when first needed.
    eng::Node* camNode = scene().CreateNode("Main Camera");
    camNode->SetTag("MainCamera");
    camNode->AddComponent<eng::Camera>();
    auto* backdrop = camNode->AddComponent<Backdrop>();
    Frame();
    ASSERT_TRUE(backdrop->mesh);
    // Reads the vertex anew at each call, because the backdrop changes its mesh when it refits;
    // `full` below keeps a copy of the first position.
    auto corner = [&] { return backdrop->mesh->vertices.at(0).position; };
    const glm::vec3 full = corner();

    Post("OpenBannerRefreshScreen");
    Frame();
    EXPECT_NE(corner(), full) << "the picture grows beside the banner";
    // The backdrop that was found is kept in the bridge after the callback.
    EXPECT_EQ(bridge->mBgScript.get(), backdrop);
    Post("CloseBannerRefreshScreen");
    Frame();
    EXPECT_EQ(corner(), full);
}

}  // namespace
