/*
 * Drives the `prefs` command in process and checks its status, its printed text and what it leaves
 * in the store. Run parses the arguments and, if they make a request, executes it on a
 * CountingStore with a fixed clock, so defaults taken from the time are exact. Status 0 means
 * done, 1 a key that was not found or a save that failed, and 2 arguments or a value that were
 * refused. The last test calls RunPrefsCommand instead, which works on a prefs.db in the directory
 * given by --data-dir.
 */
#include "game/data/prefs_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "game/data/pref_keys.h"

namespace {

using datatest::CountingStore;

class PrefsCommandTest : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetPrintLevel(eng::LogLevel::Error); }

    // Runs `args` on the test's store; out and err hold what it printed.
    int Run(const std::vector<std::string>& args) {
        // Both streams are emptied first, so after a call they hold that call's text alone and
        // tests can compare out.str() as a whole.
        out.str("");
        err.str("");
        const auto request = ParsePrefsArgs(args, err);
        // The parser has written its message to err by now and the store is never touched. A
        // refused `set` value gives the same status 2, but from ExecutePrefsCommand.
        if (!request) return 2;
        return ExecutePrefsCommand(*request, store, clock, out, err);
    }

    // Lives as long as the fixture, so what one Run writes, or a test puts in directly, is there
    // for the next Run of the same test.
    CountingStore store;
    // The expected time defaults derive from this moment: _LASTLOGIN reads 2024/03/05 10:30:15 and
    // FirstOpenAppTime the same day at 00:00:00.
    eng::FixedClock clock{eng::DateTime(2024, 3, 5, 10, 30, 15)};
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PrefsCommandTest, CommandLinesThatMakeNoCommandAreRefused) {
    // In order: no verb, an unknown verb, `get` without a key and with one argument too many,
    // `set` without a value, `list` with an argument, and an option without its directory.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"show"},
        {"get"},
        {"get", "_DIAMOND", "3"},
        {"set", "_DIAMOND"},
        {"list", "extra"},
        {"list", "--data-dir"},
    };
    for (const auto& args : bad) {
        std::ostringstream message;
        EXPECT_FALSE(ParsePrefsArgs(args, message)) << ::testing::PrintToString(args);
        EXPECT_NE(message.str().find("usage: skyhop-sim prefs"), std::string::npos);
    }
    std::ostringstream message;
    // The option may stand before the verb, and "-4" is taken as the value, not as an option.
    // Parsing does not judge the number: a negative _DIAMOND is refused only when the request is
    // executed.
    const auto request = ParsePrefsArgs({"--data-dir", "/tmp/d", "set", "_DIAMOND", "-4"}, message);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->verb, PrefsRequest::Verb::Set);
    EXPECT_EQ(request->key, "_DIAMOND");
    EXPECT_EQ(request->value, "-4");
    EXPECT_EQ(request->dataDir, "/tmp/d");
}

TEST_F(PrefsCommandTest, GetOfAnAbsentKeyPrintsWhatTheGameReads) {
    struct Case {
        const char* key;
        const char* printed;
    };
    const Case cases[] = {
        {"_PLAYTIMES", "1"},
        {"_LOGINDAYS", "1"},
        {"DOUBLEREWARDCOUNT", "3"},
        {"_ROLEIDX", "101"},
        {"_PLATFORMIDX", "201"},
        {"TASKGREEN", "102"},
        {"TASKRED", "202"},
        {"_Sound", "1"},
        {"ENDLESS_LEVEL", "1"},
        {"ITEM105", "0"},
        {"PlatformMoney238", "0"},
        {"_LASTLOGIN", "2024/03/05 10:30:15"},
        {"LastEveryDayTime", "1970 / 1 / 1 0:0:0"},
        {"FirstOpenAppTime", "2024/03/05 00:00:00"},
        {"DailyFirstOpenTime", "1970/01/01 00:00:00"},
        {"ItemLocalData", R"({"InfoList":[]})"},
        {"OnlineLocalInfo",
         R"({"OpenTime":"1970-01-01T00:00:00","OnlineTime":0,"RewardState_6":-1,"RewardState_10":-1})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run({"get", c.key}), 0) << c.key;
        EXPECT_EQ(out.str(), std::string(c.printed) + "\n") << c.key;
        // The value goes to out and the remark to err, so whoever reads out gets the default
        // alone.
        EXPECT_NE(err.str().find("not stored"), std::string::npos) << c.key;
    }
    EXPECT_FALSE(store.HasKey("FirstOpenAppTime")) << "get never writes";
}

TEST_F(PrefsCommandTest, GetOfAStoredKeyPrintsItUnlessTheGameCannotReadIt) {
    store.SetInt("_DIAMOND", 77);
    store.SetString("SevenDayInfo", R"({"DailyInfoList":[]})");
    store.SetString("_ROLEIDX", "abc");  // text where a number belongs: the game reads 101
    store.SetString("CustomText", "hello");

    EXPECT_EQ(Run({"get", "_DIAMOND"}), 0);
    EXPECT_EQ(out.str(), "77\n");
    EXPECT_EQ(err.str(), "");

    EXPECT_EQ(Run({"get", "SevenDayInfo"}), 0);
    // The 19 characters end in the `{` that opens a first day. The stored list is empty and has no
    // such brace, so the printed text must be the default, not the stored one.
    EXPECT_EQ(out.str().substr(0, 19), R"({"DailyInfoList":[{)");
    EXPECT_NE(err.str().find("cannot read (DailyInfoList has 0 days, expected 7)"),
              std::string::npos);

    EXPECT_EQ(Run({"get", "_ROLEIDX"}), 0);
    EXPECT_EQ(out.str(), "101\n");

    store.SetInt("LanguageType", 99);
    EXPECT_EQ(Run({"get", "LanguageType"}), 0);
    EXPECT_EQ(out.str(), "0\n") << "what the game reads";
    EXPECT_NE(err.str().find("holds 99, outside what the game plays with"), std::string::npos);

    EXPECT_EQ(Run({"get", "CustomText"}), 0) << "stored keys are shown whoever wrote them";
    EXPECT_EQ(out.str(), "hello\n");
    EXPECT_EQ(Run({"get", "NoSuchKey"}), 1);
    EXPECT_EQ(Run({"get", "ITEM0105"}), 1) << "ids are written without leading zeros";
}

TEST_F(PrefsCommandTest, SetChecksTheValueAsTheGameWouldReadIt) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    // Each case needs three arguments, since the failure message reads args[1] and args[2]. The
    // store is kept between cases, so a refused value must also leave an earlier accepted one in
    // place. 2147483648 is one more than a 32-bit int holds.
    const Case cases[] = {
        {{"set", "_DIAMOND", "250"}, 0},
        {{"set", "ITEM120", "1"}, 0},
        {{"set", "_LASTLOGIN", "2024/03/01 08:00:00"}, 0},
        {{"set", "LastEveryDayTime", "1970 / 1 / 1 0:0:0"}, 0},
        {{"set", "ItemLocalData", R"({"InfoList":[{"Id":105,"IsUnlock":true}]})"}, 0},
        {{"set", "_DIAMOND", "12.5"}, 2},
        {{"set", "_DIAMOND", "2147483648"}, 2},
        {{"set", "_DIAMOND", ""}, 2},
        {{"set", "_LASTLOGIN", "yesterday"}, 2},
        {{"set", "OnlineLocalInfo", "{}"}, 2},
        {{"set", "_DIAMONDS", "5"}, 2},
        {{"set", "ITEM", "1"}, 2},
        {{"set", "ENDLESS_LEVEL", "1"}, 0},
        {{"set", "ENDLESS_LEVEL", "0"}, 2},
        {{"set", "ENDLESS_LEVEL", "-3"}, 2},
        {{"set", "_DIAMOND", "-5"}, 2},
        {{"set", "LanguageType", "99"}, 2},
        {{"set", "LanguageType", "-1"}, 2},
        {{"set", "LanguageType", "4"}, 0},
        {{"set", "ITEM140", "-2147483648"}, 2},
        {{"set", "_ROLEIDX", "201"}, 2},
        {{"set", "DOUBLEREWARDCOUNT", "-2"}, 0},  // payouts lower it with no floor
        {{"set", "DOUBLEREWARDCOUNT", "4"}, 2},
    };
    std::string said;
    for (const Case& c : cases) {
        // Compared with the count before the call: an accepted value saves exactly once, a refused
        // one not at all.
        const int saves = store.saves;
        EXPECT_EQ(Run(c.args), c.status) << c.args[1] << " " << c.args[2];
        // Run empties err at each call, so the messages are gathered here for the checks after the
        // loop.
        said += err.str();
        EXPECT_EQ(store.saves, saves + (c.status == 0 ? 1 : 0)) << c.args[1];
    }
    // Still 250 after the refused 12.5, 2147483648, empty text and -5 that followed it.
    EXPECT_EQ(store.GetInt("_DIAMOND", -1), 250);
    EXPECT_EQ(store.GetInt("ITEM120", -1), 1);
    EXPECT_EQ(store.GetString("_LASTLOGIN"), "2024/03/01 08:00:00");
    EXPECT_FALSE(store.HasKey("_DIAMONDS"));
    EXPECT_FALSE(store.HasKey("OnlineLocalInfo"));
    EXPECT_EQ(store.GetInt("ENDLESS_LEVEL", -1), 1);
    EXPECT_NE(said.find("cannot play -3"), std::string::npos);
    EXPECT_FALSE(store.HasKey("ITEM140"));
    EXPECT_EQ(store.GetInt("LanguageType", -1), 4);
    EXPECT_NE(said.find("\"DOUBLEREWARDCOUNT\" must be at most 3"), std::string::npos);
    EXPECT_NE(said.find("\"LanguageType\" must be from 0 to 4"), std::string::npos);

    store.failSaves = true;
    EXPECT_EQ(Run({"set", "_DIAMOND", "1"}), 1) << "an unsaved write is not a success";
    EXPECT_NE(err.str().find("could not be saved"), std::string::npos);
}

TEST_F(PrefsCommandTest, ListShowsStoredKeysInTableOrder) {
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(), "");
    // Stored in a different order from the one expected: ITEM ids come out ascending and the key
    // outside the table comes last. Line breaks and tabs inside a value are printed as \n and \t,
    // so an entry stays on one line with one real tab.
    store.SetInt("TASKRED", 205);
    store.SetInt("_BESTSCORE", 40);
    store.SetInt("ITEM150", 1);
    store.SetInt("ITEM101", 1);
    store.SetString("SevenDayInfo.bad", "line one\nline\ttwo");
    EXPECT_EQ(Run({"list"}), 0);
    EXPECT_EQ(out.str(),
              "_BESTSCORE\t40\n"
              "ITEM101\t1\n"
              "ITEM150\t1\n"
              "TASKRED\t205\n"
              "SevenDayInfo.bad\tline one\\nline\\ttwo\n");
}

TEST_F(PrefsCommandTest, KeysListsEveryKeyWithItsDefault) {
    EXPECT_EQ(Run({"keys"}), 0);
    const std::string text = out.str();
    // A row is name, kind and default, parted by tabs. `ITEM<id>` is one row for the whole family
    // of ids.
    for (const char* line :
         {"_PLAYTIMES\tint\t1\n", "ITEM<id>\tint\t0\n", "_LASTLOGIN\ttext\t2024/03/05 10:30:15\n",
          "UpgradeManager_level\tint\t0\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
}

TEST(PrefsCommandFileTest, SetIsKeptInTheStoreFileAndLookingCreatesNone) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    // The process id keeps runs at the same time apart; a directory left under the same name is
    // removed before use.
    const auto dir =
        std::filesystem::temp_directory_path() / ("skyhop-data-cli-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::ostringstream out;
    std::ostringstream err;

    EXPECT_EQ(RunPrefsCommand({"get", "_DIAMOND", "--data-dir", dir.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "0\n");
    EXPECT_EQ(RunPrefsCommand({"list", "--data-dir", dir.string()}, out, err), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.db"));

    EXPECT_EQ(RunPrefsCommand({"set", "_DIAMOND", "31", "--data-dir", dir.string()}, out, err), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "prefs.db"));
    // RunPrefsCommand adds to the stream it is given, so the earlier output has to go before the
    // exact comparison.
    out.str("");
    EXPECT_EQ(RunPrefsCommand({"get", "_DIAMOND", "--data-dir", dir.string()}, out, err), 0);
    EXPECT_EQ(out.str(), "31\n");
    EXPECT_EQ(RunPrefsCommand({"bogus"}, out, err), 2);
    std::filesystem::remove_all(dir);
}

}  // namespace
