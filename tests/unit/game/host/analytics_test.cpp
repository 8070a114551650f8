/*
 * Checks how game analytics records turn into host calls. A test fills a ChannelEventData record
 * and sends it through the policy, the bridge's ChannelEvent or a channel object made on the spot,
 * then reads the scripted host's call log, where an event appears as RecordCorvaneEvent with its
 * name and JSON as the first two strings. Start() has to come first, because it creates the
 * application, host, bridge and policy that the fixture's pointers refer to. The last test needs
 * none of them and checks the JSON of an action directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/host/action_zeph.h"
#include "game/host/channel_event_data.h"
#include "game/host/gp_event.h"
#include "game/host/zeph_event.h"
#include "host_test_support.h"
#include "support/test_guard.h"

namespace {

using ::testing::ElementsAre;

// Reads an event together with the whole call log, so a stray extra host call fails a test just as
// a missing event does.
class AnalyticsTest : public hosttest::HostTest {
protected:
    // The three strings of the only "RecordCorvaneEvent" sent since the last clear.
    std::vector<std::string> OnlyEvent() {
        const auto calls = host->CallsTo("RecordCorvaneEvent");
        // EXPECT, because gtest's ASSERT macros need a function that returns void; the empty check
        // below therefore has to guard calls[0].
        EXPECT_EQ(calls.size(), 1u);
        EXPECT_EQ(host->Calls().size(), calls.size()) << "analytics make no other host call";
        std::vector<std::string> out;
        if (calls.empty()) return out;
        // std::get throws when an argument holds another type, so this also checks that the
        // arguments are strings.
        for (const eng::HostArg& a : calls[0].args) out.push_back(std::get<std::string>(a));
        return out;
    }
};

TEST_F(AnalyticsTest, EachRecordTravelsAsItsEventNameAndCompactJson) {
    Start();
    struct Case {
        const char* what;
        // Each record is a local of its lambda and is gone when send returns, so its JSON has to
        // be built during the call.
        std::function<void(SkarroAdManager&)> send;
        const char* name;
        const char* json;
    };
    const Case cases[] = {
        {"level begin",
         [](SkarroAdManager& p) {
             // `const auto` makes r a value of its own, which outlives the temporary that the
             // setters are chained on.
             const auto r = ChannelEventData_LevelBegin().SetLevel(3);
             p.SendEvent_LevelBegin(&r);
         },
         "level_begin", R"({"level":3})"},
        {"level end, failed",
         [](SkarroAdManager& p) {
             // LevelResultType::Fail is written as the number 0, not as a name.
             const auto r = ChannelEventData_LevelEnd()
                                .SetLevel(12)
                                .SetLevelResult(LevelResultType::Fail)
                                .SetTime(45300)
                                .SetResurrectionTimes(1);
             p.SendEvent_LevelEnd(&r);
         },
         "level_end", R"({"level":12,"result":0,"time":45300,"resurrection_times":1})"},
        {"level end, won",
         [](SkarroAdManager& p) {
             // Resurrection times are left unset and still appear as 0, and the negative time
             // passes through unclamped.
             const auto r = ChannelEventData_LevelEnd()
                                .SetLevel(7)
                                .SetLevelResult(LevelResultType::Win)
                                .SetTime(-5);
             p.SendEvent_LevelEnd(&r);
         },
         "level_end", R"({"level":7,"result":1,"time":-5,"resurrection_times":0})"},
        {"tutorial begin",
         [](SkarroAdManager& p) {
             const auto r = ChannelEventData_TutorialBegin().SetLevel(1);
             p.SendEvent_TutorialBegin(&r);
         },
         "tutorial_begin", R"({"level":1})"},
        {"tutorial end without an action",
         [](SkarroAdManager& p) {
             // An action that was not set keeps its key with the value null; it is not left out.
             const auto r = ChannelEventData_TutorialEnd().SetLevel(4);
             p.SendEvent_TutorialEnd(&r);
         },
         "tutorial_end", R"({"level":4,"action":null})"},
        {"tutorial end with a quoted action",
         [](SkarroAdManager& p) {
             const auto r = ChannelEventData_TutorialEnd().SetLevel(2).SetAction("skip \"now\"");
             p.SendEvent_TutorialEnd(&r);
         },
         "tutorial_end", R"({"level":2,"action":"skip \"now\""})"},
        {"props change",
         [](SkarroAdManager& p) {
             // SetPropType fills the key "type", and PropsChangeType::Get is written as 1.
             const auto r = ChannelEventData_PropsChange()
                                .SetChangeType(PropsChangeType::Get)
                                .SetPropType("diamond")
                                .SetNum(50)
                                .SetSource("gift")
                                .SetLevel(9);
             p.SendEvent_PropsChange(&r);
         },
         "props_change",
         R"({"change_type":1,"type":"diamond","num":50,"source":"gift","level":9})"},
        {"props change with missing strings",
         [](SkarroAdManager& p) {
             // Unset numbers and the change type become 0, unset strings null, so all five keys
             // are present.
             const auto r = ChannelEventData_PropsChange().SetNum(-2);
             p.SendEvent_PropsChange(&r);
         },
         "props_change", R"({"change_type":0,"type":null,"num":-2,"source":null,"level":0})"},
        {"game start", [](SkarroAdManager& p) { p.SendEvent_GameStart(); }, "game_start", ""},
    };
    for (const Case& c : cases) {
        // OnlyEvent expects exactly one call, so the previous case's call has to go first.
        host->ClearCalls();
        c.send(*policy);
        EXPECT_THAT(OnlyEvent(), ElementsAre(c.name, c.json, "")) << c.what;
    }
}

TEST_F(AnalyticsTest, MissingRecordsAreNamedAndSendNothing) {
    skytest::ExpectError expected0("SendEvent_LevelBegin: No EventData!!!");
    skytest::ExpectError expected1("SendEvent_LevelEnd: No EventData!!!");
    skytest::ExpectError expected2("SendEvent_TutorialBegin: No EventData!!!");
    skytest::ExpectError expected3("SendEvent_TutorialEnd: No EventData!!!");
    skytest::ExpectError expected4("SendEvent_PropsChange: No EventData!!!");
    Start();
    struct Case {
        // These cases call the channel interface directly and so bypass the policy.
        std::function<void(IChannelEvent&)> send;
        const char* error;
    };
    const Case cases[] = {
        {[](IChannelEvent& c) { c.SendEvent_LevelBegin(nullptr); },
         "SendEvent_LevelBegin: No EventData!!!"},
        {[](IChannelEvent& c) { c.SendEvent_LevelEnd(nullptr); },
         "SendEvent_LevelEnd: No EventData!!!"},
        {[](IChannelEvent& c) { c.SendEvent_TutorialBegin(nullptr); },
         "SendEvent_TutorialBegin: No EventData!!!"},
        {[](IChannelEvent& c) { c.SendEvent_TutorialEnd(nullptr); },
         "SendEvent_TutorialEnd: No EventData!!!"},
        {[](IChannelEvent& c) { c.SendEvent_PropsChange(nullptr); },
         "SendEvent_PropsChange: No EventData!!!"},
    };
    for (const Case& c : cases) {
        // Without this, a message left by an earlier step could satisfy the check below.
        eng::Log::ClearRecent();
        // ASSERT, because the next line dereferences it.
        ASSERT_TRUE(bridge->ChannelEvent);
        c.send(*bridge->ChannelEvent);
        EXPECT_TRUE(eng::Log::Contains(c.error, eng::LogLevel::Error)) << c.error;
    }
    bridge->ChannelEvent->SendEvent_AppStart();  // the host reports its own start
    // The log was last cleared in Start(), so this covers the five null records and the app start
    // together.
    EXPECT_TRUE(host->Calls().empty());
}

// Neither channel object sits on a node or is known to the bridge, yet both reach the host that
// Start() set up.
TEST_F(AnalyticsTest, BothChannelKindsSendTheSameCalls) {
    Start();
    const auto record = ChannelEventData_LevelBegin().SetLevel(5);
    ZEPHEvent zeph;
    GPEvent gp;
    zeph.SendEvent_LevelBegin(&record);
    gp.SendEvent_LevelBegin(&record);
    const auto calls = host->CallsTo("RecordCorvaneEvent");
    ASSERT_EQ(calls.size(), 2u);
    // Compares the two calls only with each other; the exact text is checked by the table test
    // above.
    EXPECT_EQ(calls[0].args, calls[1].args);
}

TEST_F(AnalyticsTest, NoChannelOrNoBridgeDropsEventsSilently) {
    const auto record = ChannelEventData_LevelBegin().SetLevel(3);
    // A build without a channel: the policy forwards nothing.
    Start(Config(ChannelEnum::None));
    // Drops whatever startup logged, so Recent() shows only the three sends below.
    eng::Log::ClearRecent();
    policy->SendEvent_GameStart();
    policy->SendEvent_LevelBegin(&record);
    policy->SendEvent_LevelEnd(nullptr);  // not even the missing-record error: no channel
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_TRUE(eng::Log::Recent().empty());

    // No bridge at all: the channel object on its own stays quiet.
    scene().Destroy(&bridge->node());
    // Runs a frame so the removal is complete before Instance is checked. The fixture's bridge
    // pointer is not reset, so nothing after this may use it.
    Frame();
    ASSERT_EQ(SSPManager::Instance, nullptr);
    host->ClearCalls();
    eng::Log::ClearRecent();
    ZEPHEvent().SendEvent_LevelBegin(&record);
    policy->SendEvent_LevelBegin(&record);
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_TRUE(eng::Log::Recent().empty());
}

TEST(AnalyticsJson, TextThatIsNotUtf8IsReplacedNotThrown) {
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and cannot continue it. Only
    // the 0xC3 is replaced, by U+FFFD (EF BF BD), and the "(" survives.
    const ActionZEPH_TutorialEnd action{3, std::string("bad \xC3\x28 byte")};
    EXPECT_EQ(action.ToJson(), "{\"level\":3,\"action\":\"bad \xEF\xBF\xBD( byte\"}");
}

}  // namespace
