/*
 * Checks the event bus: who is called, in which order, with which payload, and what happens when
 * listeners change the bus during a send. A send is synchronous, and it works through the
 * listeners that were registered when it began; additions and removals made by a callback count
 * from the next send. Most tests register through the fixture's Listen, which appends a name to
 * calls, so the expected vectors read as a trace of deliveries. The last test uses the shared
 * singleton instead of the fixture's own bus.
 */
#include "game/core/event_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/core/x_singleton.h"
#include "support/test_guard.h"

namespace {

// NoReady is negative so that the payload test also covers an enum value below zero.
enum class Outcome { NoReady = -1, Failed = 0, Skipped = 1, Finished = 2 };

class EventManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // This limits printing only; warnings are still recorded, and the refused-listener test
        // looks for one.
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
    }
    // Registers a listener that records `name` and then runs `then`.
    void Listen(EventEnum e, const void* receiver, std::string name,
                std::function<void()> then = nullptr) {
        // Name and follow-up are captured by copy because the callback runs long after Listen has
        // returned. The name is recorded before the follow-up, so whatever a nested send records
        // comes after it.
        bus.AddListening(e, receiver, [this, name, then](const EventParams*) {
            calls.push_back(name);
            if (then) then();
        });
    }

    EventManager bus;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;  // receivers: only their addresses matter
};

using Calls = std::vector<std::string>;

TEST_F(EventManagerTest, SendReachesListenersOfThatEventOnlyInOrderAdded) {
    Listen(EventEnum::Restart, &a, "a");
    Listen(EventEnum::Revive, &c, "c");
    Listen(EventEnum::Restart, &b, "b");
    // Counts events that have an entry, not listeners: three listeners on two events give 2.
    EXPECT_EQ(bus.Count(), 2u);

    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a", "b"}));
    calls.clear();
    bus.SendListening(EventEnum::UpdateSteps);  // no entry: dropped
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventManagerTest, ListenersReadThePayloadByIndexOrSeeItAbsent) {
    skytest::ExpectError expected("EventParams: index");
    std::vector<const EventParams*> seen;
    // The callbacks keep only the pointer. It can be examined after the send because params is a
    // local of this test and outlives it.
    bus.AddListening(EventEnum::Revive, &a, [&](const EventParams* p) { seen.push_back(p); });
    bus.AddListening(EventEnum::SelectPlatform, &a,
                     [&](const EventParams* p) { seen.push_back(p); });

    EventParams params;
    params.Add(true);
    params.Add(42);
    params.Add(Outcome::NoReady);
    bus.SendListening(EventEnum::Revive, params);
    // A send without a payload hands the listener a null pointer, so a listener has to check
    // before it reads.
    bus.SendListening(EventEnum::SelectPlatform);

    ASSERT_EQ(seen.size(), 2u);
    ASSERT_EQ(seen[0], &params);  // every listener gets the sender's object, not a copy
    EXPECT_EQ(seen[1], nullptr);
    EXPECT_EQ(params.GetCount(), 3u);
    EXPECT_TRUE(params.Get<bool>(0));
    EXPECT_EQ(params.Get<int>(1), 42);
    EXPECT_EQ(params.Get<Outcome>(2), Outcome::NoReady);
    EXPECT_EQ(params.Get(1), EventParams::Value(std::int32_t{42}));
    EXPECT_FALSE(params.Get(3).has_value());  // index == count: the absent value

    // A typed read past the end falls back to 0 and leaves an error in the log that gives both the
    // index and the count.
    EXPECT_EQ(params.Get<int>(3), 0);
    EXPECT_TRUE(eng::Log::Contains("index 3 read but the sender filled 3", eng::LogLevel::Error));

    params.Clear();
    EXPECT_EQ(params.GetCount(), 0u);
    EXPECT_FALSE(params.Get(0).has_value());
}

TEST_F(EventManagerTest, SameReceiverTwiceIsCalledTwiceAndRemovedOneEntryAtATime) {
    Listen(EventEnum::Restart, &a, "a");
    Listen(EventEnum::Restart, &a, "a");
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a", "a"}));

    calls.clear();
    bus.RemoveListening(EventEnum::Restart, &a);
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a"}));

    calls.clear();
    bus.RemoveListening(EventEnum::Restart, &a);
    // Removing the last listener also removes the event's entry, which is why the count falls to
    // 0.
    EXPECT_EQ(bus.Count(), 0u);
    bus.SendListening(EventEnum::Restart);
    EXPECT_TRUE(calls.empty());
}

// The search for a receiver runs from the newest entry: of the two entries for a, the second goes
// and the first keeps its place ahead of b.
TEST_F(EventManagerTest, RemovalTakesTheReceiversMostRecentEntry) {
    Listen(EventEnum::Restart, &a, "a-first");
    Listen(EventEnum::Restart, &b, "b");
    Listen(EventEnum::Restart, &a, "a-second");
    bus.RemoveListening(EventEnum::Restart, &a);
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a-first", "b"}));
}

TEST_F(EventManagerTest, RemovingWhatIsNotRegisteredChangesNothing) {
    Listen(EventEnum::Restart, &a, "a");
    bus.RemoveListening(EventEnum::Restart, &b);         // unknown receiver
    bus.RemoveListening(EventEnum::Restart, nullptr);    // absent listener
    bus.RemoveListening(EventEnum::LanguageChange, &a);  // event with no entry
    EXPECT_EQ(bus.Count(), 1u);
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a"}));
}

TEST_F(EventManagerTest, ListenerWithoutReceiverOrCallbackIsRefusedWithAWarning) {
    bus.AddListening(EventEnum::Restart, nullptr, [](const EventParams*) {});
    bus.AddListening(EventEnum::Restart, &a, nullptr);
    EXPECT_EQ(bus.Count(), 0u);
    EXPECT_TRUE(eng::Log::Contains("needs a receiver and a callback", eng::LogLevel::Warning));
}

TEST_F(EventManagerTest, RemovalDuringASendTakesEffectFromTheNextSend) {
    // a removes itself and b; b was not reached yet, so this send still calls it.
    Listen(EventEnum::Ad_Success, &a, "a", [&] {
        bus.RemoveListening(EventEnum::Ad_Success, &a);
        bus.RemoveListening(EventEnum::Ad_Success, &b);
    });
    Listen(EventEnum::Ad_Success, &b, "b");
    Listen(EventEnum::Ad_Success, &c, "c");
    bus.SendListening(EventEnum::Ad_Success);
    EXPECT_EQ(calls, (Calls{"a", "b", "c"}));

    calls.clear();
    bus.SendListening(EventEnum::Ad_Success);
    EXPECT_EQ(calls, (Calls{"c"}));
}

TEST_F(EventManagerTest, ListenerAddedDuringASendIsFirstCalledByTheNextSend) {
    bool added = false;
    Listen(EventEnum::Restart, &a, "a", [&] {
        // Without the flag each send would add one more listener for c, and the second send would
        // leave a further entry behind.
        if (!added) Listen(EventEnum::Restart, &c, "c");
        added = true;
    });
    Listen(EventEnum::Restart, &b, "b");
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a", "b"}));

    calls.clear();
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a", "b", "c"}));
}

TEST_F(EventManagerTest, NestedSendIsDeliveredBeforeTheOuterSendGoesOn) {
    int depth = 0;
    Listen(EventEnum::Restart, &a, "a", [&] {
        // Only the first call sends again; without the depth test the listener would recurse
        // without end. The outer send calls a, the nested one calls a and b, and then the outer
        // one reaches b, which gives a, a, b, b.
        if (depth++ == 0) bus.SendListening(EventEnum::Restart);
    });
    Listen(EventEnum::Restart, &b, "b");
    bus.SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (Calls{"a", "a", "b", "b"}));
}

TEST_F(EventManagerTest, AdSuccessListenerThatEndsItsScreenMidSend) {
    // The revive screen's ad listener sends Revive; the controller's Revive listener hides the
    // screen, which removes the ad listener while the Ad_Success send is still running.
    Listen(EventEnum::Ad_Success, &a, "screen", [&] {
        EventParams p;
        p.Add(Outcome::Finished);
        // The payload is a local, which is enough because the nested send has finished when this
        // call returns.
        bus.SendListening(EventEnum::Revive, p);
    });
    Listen(EventEnum::Ad_Success, &b, "shop");
    bus.AddListening(EventEnum::Revive, &c, [&](const EventParams* p) {
        calls.push_back(p && p->Get<Outcome>(0) == Outcome::Finished ? "revive" : "?");
        // Takes the screen off the event that is still being sent. The shop listener after it must
        // be reached all the same, and the next send must skip the screen.
        bus.RemoveListening(EventEnum::Ad_Success, &a);
    });
    bus.SendListening(EventEnum::Ad_Success);
    EXPECT_EQ(calls, (Calls{"screen", "revive", "shop"}));

    calls.clear();
    bus.SendListening(EventEnum::Ad_Success);
    EXPECT_EQ(calls, (Calls{"shop"}));
}

TEST_F(EventManagerTest, RemoveEventByTypeDropsEveryListenerOfThatEventOnly) {
    Listen(EventEnum::Restart, &a, "a");
    Listen(EventEnum::Restart, &b, "b");
    Listen(EventEnum::Revive, &c, "c");
    bus.RemoveEventByType(EventEnum::Restart);
    bus.RemoveEventByType(EventEnum::MonitorFPS);  // no entry: harmless
    EXPECT_EQ(bus.Count(), 1u);
    bus.SendListening(EventEnum::Restart);
    bus.SendListening(EventEnum::Revive);
    EXPECT_EQ(calls, (Calls{"c"}));
}

TEST(EventManagerSingleton, BusDestroyedByAListenerFinishesTheSendSafely) {
    using Bus = XSingleton<EventManager>;
    // The records are locals of the test, since the bus and its stored callbacks are destroyed in
    // the middle of the send.
    std::vector<std::string> calls;
    int a = 0, b = 0;
    Bus::Instance().AddListening(EventEnum::Restart, &a, [&](const EventParams*) {
        calls.push_back("a");
        // Destroys the bus from inside its own send. The call to b must still follow, so the send
        // cannot depend on the bus object once a callback has returned.
        Bus::Destroy();
    });
    Bus::Instance().AddListening(EventEnum::Restart, &b,
                                 [&](const EventParams*) { calls.push_back("b"); });
    Bus::Instance().SendListening(EventEnum::Restart);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Bus::Instance().Count(), 0u);  // a fresh, empty bus
    // Leaves no bus behind for later tests in the same process.
    Bus::Destroy();
}

}  // namespace
