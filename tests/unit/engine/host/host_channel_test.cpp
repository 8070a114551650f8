/*
 * Exercises both directions of traffic between the engine and its host. Outgoing calls go to a
 * ScriptedHost, which records each with its typed arguments and answers from results set
 * beforehand. Incoming callbacks are queued by Post or by a scripted auto reply, and reach a
 * dispatcher only when DeliverQueued runs, so each test posts first, then delivers, then compares
 * what was seen. HostReceivers supplies a dispatcher that routes by node and method name, and its
 * tests also read the shared recent log for warnings about callbacks nobody handles.
 */
#include "engine/host/host_channel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/host/host_receivers.h"
#include "engine/host/scripted_host.h"

namespace eng {
// Readable failures for recorded callbacks.
void PrintTo(const HostCallback& c, std::ostream* out) {
    *out << c.nodeName << "." << c.methodName << "(" << c.arg.value_or("<none>") << ")";
}
}  // namespace eng

namespace {

using eng::HostArg;
using eng::HostCall;
using eng::HostCallback;
using eng::HostCallKind;
using eng::ScriptedHost;
using ::testing::ElementsAre;

// Collects delivered callbacks so order and batching can be compared with a list.
struct Recorder {
    std::vector<HostCallback> seen;
    eng::HostChannel::Dispatcher Fn() {
        // The lambda keeps a pointer to this Recorder, so the Recorder must outlive the dispatcher
        // it hands out. Repeated deliveries append to the same list, which lets a test count
        // across frames.
        return [this](const HostCallback& c) { seen.push_back(c); };
    }
};

TEST(ScriptedHost, RecordsEveryCallWithTypedArgumentsInOrder) {
    ScriptedHost host;
    host.Call("loadBannerAd");
    host.Call("vibrate", {std::int64_t{150}});
    host.Call("vibrateRepeat", {std::vector<std::int64_t>{100, 50, 100}, std::int32_t{-1}});
    host.Call("RecordCorvaneEvent", {std::string("game_start"), std::string(""), std::string("x")});
    // A named vector takes the other way in: the arguments come from an existing container instead
    // of a braced list, and both must record the same way.
    const std::vector<HostArg> fromSpan{std::int32_t{3}, std::string("a")};
    host.Call("custom", fromSpan);
    host.CallBool("hasVibrator");
    host.CallString("getMemoryInfo");

    const std::vector<HostCall>& calls = host.Calls();
    // A fatal check, because the loop and the indexed lines below would read past the end if a
    // call were missing.
    ASSERT_EQ(calls.size(), 7u);
    const char* methods[] = {"loadBannerAd", "vibrate",     "vibrateRepeat", "RecordCorvaneEvent",
                             "custom",       "hasVibrator", "getMemoryInfo"};
    for (std::size_t i = 0; i < calls.size(); ++i) EXPECT_EQ(calls[i].method, methods[i]);

    EXPECT_TRUE(calls[0].args.empty());
    // HostArg is a variant, so equality compares the held type before the value: an int32 150
    // would not equal this int64 150.
    EXPECT_EQ(calls[1].args, (std::vector<HostArg>{std::int64_t{150}}));
    // The 32-bit int must stay a 32-bit int: the host method's signature depends on it.
    ASSERT_EQ(calls[2].args.size(), 2u);
    EXPECT_EQ(std::get<std::vector<std::int64_t>>(calls[2].args[0]),
              (std::vector<std::int64_t>{100, 50, 100}));
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(calls[2].args[1]));
    EXPECT_EQ(calls[3].args,
              (std::vector<HostArg>{std::string("game_start"), std::string(""), std::string("x")}));
    EXPECT_EQ(calls[4].args, fromSpan);
    EXPECT_EQ(calls[0].kind, HostCallKind::Plain);
    EXPECT_EQ(calls[5].kind, HostCallKind::Bool);
    EXPECT_EQ(calls[6].kind, HostCallKind::String);
}

TEST(ScriptedHost, QueriesFindCallsByMethod) {
    ScriptedHost host;
    host.Call("vibrate", {std::int64_t{10}});
    host.Call("cancel");
    host.Call("vibrate", {std::int64_t{20}});

    EXPECT_EQ(host.CallCount("vibrate"), 2u);
    EXPECT_EQ(host.CallsTo("vibrate").size(), 2u);
    EXPECT_EQ(host.CallsTo("vibrate")[0].args[0], HostArg{std::int64_t{10}});
    // Stops the test when nothing was found, since the next line dereferences the optional.
    ASSERT_TRUE(host.LastCall("vibrate").has_value());
    EXPECT_EQ(host.LastCall("vibrate")->args[0], HostArg{std::int64_t{20}});
    // A method that was not called gives an empty optional and an empty list, not an error.
    EXPECT_FALSE(host.LastCall("hideSplash").has_value());
    EXPECT_TRUE(host.CallsTo("hideSplash").empty());

    host.ClearCalls();
    EXPECT_TRUE(host.Calls().empty());
}

TEST(ScriptedHost, AnswersScriptedResultsPerMethodAndDefaultsOtherwise) {
    ScriptedHost host;
    // Before anything is scripted, a boolean query reads false and a string query reads as the
    // empty string.
    EXPECT_FALSE(host.CallBool("isRewardLoaded"));
    EXPECT_EQ(host.CallString("getMemoryInfo"), "");

    host.SetBoolResult("isRewardLoaded", true);
    host.SetStringResult("getMemoryInfo", "1_2_3_4");
    EXPECT_TRUE(host.CallBool("isRewardLoaded"));
    // Results are kept per method name, so the true set for one query must not leak into another.
    EXPECT_FALSE(host.CallBool("isInterstitialLoaded"));
    EXPECT_EQ(host.CallString("getMemoryInfo"), "1_2_3_4");
    EXPECT_EQ(host.CallString("other"), "");

    // A later result replaces the earlier one, so a test can change the answer halfway through.
    host.SetBoolResult("isRewardLoaded", false);
    EXPECT_FALSE(host.CallBool("isRewardLoaded"));
}

TEST(HostChannel, CallbacksWaitForDeliveryAndArriveInPostingOrder) {
    ScriptedHost host;
    Recorder rec;
    host.Post("SSPManager", "GetReward");
    host.Post("SSPManager", "OnOtherActivityStarted", "2");
    EXPECT_EQ(host.QueuedCount(), 2u);

    host.DeliverQueued(rec.Fn());
    EXPECT_THAT(rec.seen, ElementsAre(HostCallback{"SSPManager", "GetReward", std::nullopt},
                                      HostCallback{"SSPManager", "OnOtherActivityStarted", "2"}));
    EXPECT_EQ(host.QueuedCount(), 0u);

    // Nothing was posted since the last delivery, so the list must stay at two. A third entry
    // would mean a delivered callback had been kept.
    host.DeliverQueued(rec.Fn());
    EXPECT_EQ(rec.seen.size(), 2u);
    host.DeliverQueued(nullptr);  // no dispatcher: the batch is dropped, not kept
    EXPECT_EQ(host.QueuedCount(), 0u);
}

TEST(HostChannel, CallbacksPostedWhileDeliveringWaitForTheNextFrame) {
    ScriptedHost host;
    std::vector<std::string> seen;
    const auto dispatcher = [&](const HostCallback& c) {
        seen.push_back(c.methodName);
        // Posts into the queue from inside its own delivery. The channel must accept this without
        // deadlocking and without extending the running batch, or a handler that keeps posting
        // could hold a frame forever.
        if (c.methodName == "RewardClose") host.Post("SSPManager", "InterstitialClose");
    };
    host.Post("SSPManager", "RewardClose");
    host.Post("SSPManager", "GetReward");

    host.DeliverQueued(dispatcher);
    EXPECT_THAT(seen, ElementsAre("RewardClose", "GetReward"));
    // Two callbacks were delivered and one was posted meanwhile, so exactly that one is left for
    // the next call.
    EXPECT_EQ(host.QueuedCount(), 1u);
    host.DeliverQueued(dispatcher);
    EXPECT_THAT(seen, ElementsAre("RewardClose", "GetReward", "InterstitialClose"));
}

TEST(HostChannel, PostsFromAnotherThreadAllArriveOnceAndInOrder) {
    ScriptedHost host;
    constexpr int kCount = 2000;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        for (int i = 0; i < kCount; ++i) host.Post("Node", "Tick", std::to_string(i));
        // Set after the last post, so once the main loop sees true, all 2000 callbacks have been
        // queued.
        done = true;
    });
    std::vector<int> seen;
    // Runs inside DeliverQueued on the main thread, so the vector needs no lock; only the queue is
    // shared with the poster.
    const auto dispatcher = [&](const HostCallback& c) { seen.push_back(std::stoi(*c.arg)); };
    while (!done) host.DeliverQueued(dispatcher);
    poster.join();
    // The last posts may land after the loop's final delivery but before it reads the flag. This
    // extra delivery picks them up; without it the count could fall short now and then.
    host.DeliverQueued(dispatcher);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kCount));
    // The value at index i must be i, which rules out loss, duplication and reordering at once.
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(seen[i], i);
}

TEST(ScriptedHost, AutoReplyArrivesAfterTheScriptedNumberOfDeliveries) {
    ScriptedHost host;
    host.AutoReply("showRewardAd", {"SSPManager", "GetReward", std::nullopt});
    // The last argument is the number of deliveries to let pass first. With 2, the reply skips two
    // deliveries and comes in the third.
    host.AutoReply("showRewardAd", {"SSPManager", "RewardClose", std::nullopt}, 2);
    host.AutoReply("showInterstitialAd", {"SSPManager", "OnOtherActivityStarted", "1"});
    Recorder rec;

    // No reply is scripted for this method, so calling it must queue nothing.
    host.Call("loadRewardAd");
    host.DeliverQueued(rec.Fn());
    EXPECT_TRUE(rec.seen.empty());

    host.Call("showRewardAd");
    EXPECT_EQ(host.QueuedCount(), 1u);  // the prompt reply is already queued
    std::vector<std::size_t> seenAfter;
    for (int frame = 0; frame < 4; ++frame) {
        host.DeliverQueued(rec.Fn());
        seenAfter.push_back(rec.seen.size());
    }
    // Totals after each of four deliveries: GetReward comes in the first, none in the second,
    // RewardClose in the third, and the fourth shows that neither reply repeats.
    EXPECT_THAT(seenAfter, ElementsAre(1u, 1u, 2u, 2u));
    EXPECT_THAT(rec.seen, ElementsAre(HostCallback{"SSPManager", "GetReward", std::nullopt},
                                      HostCallback{"SSPManager", "RewardClose", std::nullopt}));
}

TEST(ScriptedHost, AutoReplyToACallMadeDuringDeliveryWaitsForTheNextOne) {
    ScriptedHost host;
    host.AutoReply("loadRewardAd", {"SSPManager", "RewardLoadFail", std::nullopt});
    std::vector<std::string> seen;
    const auto dispatcher = [&](const HostCallback& c) {
        seen.push_back(c.methodName);
        // The call queues its reply while a batch is being delivered, so the reply follows the
        // same next-delivery rule as a direct Post.
        if (c.methodName == "RewardClose") host.Call("loadRewardAd");
    };
    host.Post("SSPManager", "RewardClose");
    host.DeliverQueued(dispatcher);
    EXPECT_THAT(seen, ElementsAre("RewardClose"));
    host.DeliverQueued(dispatcher);
    EXPECT_THAT(seen, ElementsAre("RewardClose", "RewardLoadFail"));

    host.ClearAutoReplies();
    // With the replies cleared, the same call that queued one above now queues nothing.
    host.Call("loadRewardAd");
    EXPECT_EQ(host.QueuedCount(), 0u);
}

class HostReceiversTest : public ::testing::Test {
protected:
    // The recent log is shared by the whole process. Clearing it keeps a warning from an earlier
    // test from satisfying a Contains check here.
    void SetUp() override { eng::Log::ClearRecent(); }

    ScriptedHost host;
    eng::HostReceivers receivers;
    std::vector<std::string> seen;
};

TEST_F(HostReceiversTest, RoutesByNodeAndMethodAndDropsUnknownTargetsWithAWarning) {
    receivers.Register("SSPManager", "GetReward", [&](const auto&) { seen.push_back("reward"); });
    // The handler dereferences the argument unchecked, which holds because this test posts the
    // method with "2".
    receivers.Register("SSPManager", "OnOtherActivityStarted",
                       [&](const std::optional<std::string>& arg) { seen.push_back(*arg); });
    host.Post("SSPManager", "GetReward");
    // One unknown method on a known node, then a known method on an unknown node: both parts of
    // the key must match. The valid post after them proves that a dropped callback does not end
    // the batch.
    host.Post("SSPManager", "NoSuchMethod");
    host.Post("OtherNode", "GetReward");
    host.Post("SSPManager", "OnOtherActivityStarted", "2");

    host.DeliverQueued(receivers.Dispatcher());
    EXPECT_THAT(seen, ElementsAre("reward", "2"));
    EXPECT_TRUE(
        eng::Log::Contains("SSPManager.NoSuchMethod has no receiver", eng::LogLevel::Warning));
    EXPECT_TRUE(eng::Log::Contains("OtherNode.GetReward has no receiver", eng::LogLevel::Warning));
}

TEST_F(HostReceiversTest, KeepsTheFirstHandlerAndForgetsUnregisteredOnes) {
    EXPECT_TRUE(receivers.Register("A", "M", [&](const auto&) { seen.push_back("first"); }));
    // A second registration under the same key returns false and leaves the first handler in
    // place, as the dispatch below confirms by recording "first".
    EXPECT_FALSE(receivers.Register("A", "M", [&](const auto&) { seen.push_back("second"); }));
    EXPECT_TRUE(eng::Log::Contains("A.M is already registered", eng::LogLevel::Warning));
    receivers.Register("A", "N", [&](const auto&) { seen.push_back("n"); });
    receivers.Register("B", "M", [&](const auto&) { seen.push_back("b"); });

    EXPECT_TRUE(receivers.Dispatch({"A", "M", std::nullopt}));
    receivers.Unregister("A", "M");
    EXPECT_FALSE(receivers.Dispatch({"A", "M", std::nullopt}));
    // Removes what is left under node A, here only N. B.M shares its method name with the removed
    // A.M and must survive.
    receivers.UnregisterNode("A");
    EXPECT_FALSE(receivers.Has("A", "N"));
    EXPECT_TRUE(receivers.Dispatch({"B", "M", std::nullopt}));
    EXPECT_THAT(seen, ElementsAre("first", "b"));
}

TEST_F(HostReceiversTest, AHandlerMayUnregisterItsOwnNodeWhileRunning) {
    receivers.Register("SSPManager", "StopApp", [&](const auto&) {
        // The handler removes its own registration and then still uses its captured references.
        // The dispatcher must keep the callable alive until it returns, or the next line would
        // read a destroyed closure.
        receivers.UnregisterNode("SSPManager");
        seen.push_back("stopped");
    });
    host.Post("SSPManager", "StopApp");
    // Both posts are in one batch. The first removes the receiver, so the second must be looked up
    // afresh and end in the warning.
    host.Post("SSPManager", "StopApp");
    host.DeliverQueued(receivers.Dispatcher());
    EXPECT_THAT(seen, ElementsAre("stopped"));
    EXPECT_TRUE(eng::Log::Contains("SSPManager.StopApp has no receiver", eng::LogLevel::Warning));
}

}  // namespace
