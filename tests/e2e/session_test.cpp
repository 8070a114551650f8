// `skyhop-sim session`: its command line, its script, and a session on a real store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "game/sim/play_command.h"
#include "game/sim/session_command.h"
#include "support/test_guard.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    // Starts at -1, which no test here expects, so a result that was never filled in cannot pass
    // for exit code 0, 1 or 2.
    int status = -1;
    std::string out, err;
};

// Calls the command in this process instead of starting a program, so the log's recent messages
// and other static state carry over from one call to the next. Separate streams let a test demand
// an error text and an empty output at once.
Outcome Session(std::vector<std::string> args) {
    std::ostringstream out, err;
    Outcome o;
    o.status = RunSessionCommand(args, SKYHOP_ASSET_DIR, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// Gives each test a folder path of its own and clears it before and after. The folder itself is
// not made here: a test or the command creates it, and one test checks that it stays absent.
class SessionCommand : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        const char* name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Other checkouts on the machine run the same tests: the pid keeps their folders apart.
        dir = fs::temp_directory_path() /
              (std::string("skyhop-session-") + name + "-" + std::to_string(getpid()));
        // An aborted run skips TearDown, and its pid can come round again; a store left there
        // would change login days and levels. Removing a path that does not exist is no error.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Quick ads and a pinned clock; `script` is the --do text.
    std::vector<std::string> Args(const std::string& script,
                                  const std::string& clock = "2025-09-01T10:00:00") {
        const std::string ads = "fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s";
        // Keep --data-dir and its path as the first two elements: the test without a data dir
        // erases exactly those and uses the rest as it is. The whole script travels as one
        // argument, spaces and semicolons included.
        return {"--data-dir", dir.string(), "--clock", clock, "--ads", ads, "--do", script};
    }
    fs::path dir;
};

TEST(SessionSteps, ReadsEveryKindOfStep) {
    std::string error;
    const auto steps = ParseSessionSteps(
        " press UISevenDayLogin.OnClickGet ;wait 2.5; play sloppy;ad close;"
        " relaunch +1.5;expect-screen UIStart; tap-item 114",
        &error);
    ASSERT_TRUE(steps) << error;
    ASSERT_EQ(steps->size(), 7u);
    const auto& s = *steps;
    EXPECT_EQ(s[0].kind, SessionStep::Kind::Press);
    EXPECT_EQ(s[0].screen, "UISevenDayLogin");
    EXPECT_EQ(s[0].handler, "OnClickGet");
    EXPECT_EQ(s[0].text, "press UISevenDayLogin.OnClickGet");
    EXPECT_EQ(s[1].kind, SessionStep::Kind::Wait);
    EXPECT_DOUBLE_EQ(s[1].amount, 2.5);
    EXPECT_EQ(s[2].kind, SessionStep::Kind::Play);
    EXPECT_EQ(s[2].bot, BotKind::Sloppy);
    EXPECT_EQ(s[3].kind, SessionStep::Kind::Ad);
    EXPECT_EQ(s[3].ad, eng::SimulatedAdOutcome::Close);
    EXPECT_EQ(s[4].kind, SessionStep::Kind::Relaunch);
    // The amount counts days, so +1.5 moves the clock 36 hours on; the plus sign leaves the value
    // unchanged.
    EXPECT_DOUBLE_EQ(s[4].amount, 1.5);
    EXPECT_EQ(s[5].kind, SessionStep::Kind::ExpectScreen);
    EXPECT_EQ(s[5].screen, "UIStart");
    EXPECT_EQ(s[6].kind, SessionStep::Kind::TapItem);
    EXPECT_EQ(s[6].item, 114);
}

TEST(SessionSteps, NamesTheStepThatMakesNoSense) {
    struct Case {
        const char* script;
        const char* message;  // part of the error
    };
    // Steps are numbered from 1, so in "wait 1; jump 2" the message names step 2. Blank pieces
    // make no step, so " ; ;" is as empty as "". The nan case matters because nan compares false
    // with every number, so a plain test for less than 0 would let it through.
    const Case cases[] = {
        {"", "no steps"},
        {" ; ;", "no steps"},
        {"wait 1; jump 2", "step 2 \"jump 2\": unknown step \"jump\""},
        {"press UIStart", "SCREEN.HANDLER"},
        {"press .OnBtnStart", "SCREEN.HANDLER"},
        {"press UIStart.", "SCREEN.HANDLER"},
        {"press UIStart.OnBtnStart UIEveryDay.OnGetGift", "takes one argument"},
        {"wait", "needs an argument"},
        {"wait -1", "at least 0"},
        {"wait soon", "at least 0"},
        {"wait nan", "at least 0"},
        {"play wild", "perfect, sloppy or idle"},
        {"ad skip", "finish, close or fail"},
        {"relaunch -1", "forward"},
        {"relaunch +", "forward"},
        {"relaunch +1; relaunch tomorrow", "step 2"},
        {"expect-screen", "needs an argument"},
        {"tap-item role", "item id"},
        {"tap-item 0", "item id"},
        {"tap-item 114x", "item id"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseSessionSteps(c.script, &error)) << c.script;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << " -> " << error;
    }
}

TEST(SessionArgs, BadCommandLinesExitWithTwo) {
    // Lives across the whole loop because the logged error comes from one case in the middle, the
    // seventh, with fill=lots.
    skytest::ExpectError badAds("--ads: cannot read 'fill=lots'");
    const std::vector<std::vector<std::string>> cases = {
        {},                                                    // no steps
        {"--data-dir", "/tmp/x"},                              // still no steps
        {"--do"},                                              // no value
        {"--do", "wait 1", "--clock", "yesterday"},            // not a date-time
        {"--do", "wait 1", "--clock", "2025-02-30T10:00:00"},  // no such day
        {"--do", "wait 1", "--seed", "-3"},
        {"--do", "wait 1", "--ads", "fill=lots"},
        {"--do", "wait 1", "--frames", "3"},
        {"--do", "dance"},
    };
    for (const auto& args : cases) {
        const Outcome o = Session(args);
        EXPECT_EQ(o.status, 2) << testing::PrintToString(args);
        EXPECT_NE(o.err.find("usage: skyhop-sim session"), std::string::npos) << o.err;
        EXPECT_TRUE(o.out.empty()) << "nothing ran, so nothing is printed";
    }
    std::ostringstream err;
    const auto request =
        ParseSessionArgs({"--clock", "2025-09-01T23:30:00", "--do", "wait 1", "--seed", "9"}, err);
    ASSERT_TRUE(request) << err.str();
    EXPECT_EQ(*request->clock, eng::DateTime(2025, 9, 1, 23, 30, 0));
    EXPECT_EQ(request->seed, 9u);
    EXPECT_TRUE(request->dataDir.empty());
}

TEST_F(SessionCommand, ADataDirThatCannotBeAFolderExitsWithTwoBeforeAnythingRuns) {
    fs::create_directories(dir);
    const fs::path file = dir / "a-file";
    std::ofstream(file) << "not a folder";
    struct Case {
        fs::path dataDir;
        const char* reason;
    };
    // The second path fails because its parent is a regular file, which holds for every user; a
    // folder with its write permission removed would not stop root.
    const Case cases[] = {{file, "names a file"}, {file / "below", "cannot make the folder"}};
    for (const Case& c : cases) {
        const Outcome session = Session({"--data-dir", c.dataDir.string(), "--do", "wait 1"});
        std::ostringstream out, err;
        const int play = RunPlayCommand({"--bot", "idle", "--data-dir", c.dataDir.string()},
                                        SKYHOP_ASSET_DIR, out, err);
        for (const auto& [status, text, command] :
             {std::tuple{session.status, session.err, "session"},
              std::tuple{play, err.str(), "play"}}) {
            EXPECT_EQ(status, 2) << command << " " << c.dataDir;
            EXPECT_NE(text.find("--data-dir " + c.dataDir.string() + ": " + c.reason),
                      std::string::npos)
                << command << ": " << text;
        }
        EXPECT_TRUE(session.out.empty() && out.str().empty())
            << "nothing ran, so nothing is printed";
    }
}

TEST_F(SessionCommand, PlaySaysStoredOnlyForWhatTheStoreKept) {
    struct Case {
        const char* name;
        bool usable;  // false: prefs.db is a folder, so the store lives in memory only
        bool json;
        int status;
        const char* says;
    } cases[] = {
        {"a usable store", true, false, 0, "; stored level 2;"},
        {"a usable store, json", true, true, 0, "\"saved\":true"},
        {"a store kept in memory", false, false, 1, "; level 2 not saved;"},
        {"a store kept in memory, json", false, true, 1, "\"saved\":false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases leave prefs.db as a file, and the third needs a folder of that name,
        // so each case starts from nothing.
        fs::remove_all(dir);
        fs::create_directories(c.usable ? dir : dir / "prefs.db");
        std::vector<std::string> args = {"--level", "1", "--bot",      "perfect",
                                         "--seed",  "1", "--data-dir", dir.string()};
        if (c.json) args.push_back("--json");
        // The optional lets a guard be made in the if block and still live until the end of the
        // loop body, past the run it has to cover. In the usable cases both stay empty, so no
        // error is expected there.
        std::optional<skytest::ExpectError> memoryOnly, levelLost;
        if (!c.usable) {
            memoryOnly.emplace("keeping preferences in memory only");
            levelLost.emplace("level 2 could not be saved");
        }
        std::ostringstream out, err;
        // The bot passes level 1 in all four cases, so the next level is 2; only whether it could
        // be stored decides between exit codes 0 and 1.
        EXPECT_EQ(RunPlayCommand(args, SKYHOP_ASSET_DIR, out, err), c.status) << err.str();
        EXPECT_NE(out.str().find(c.says), std::string::npos) << out.str();
        EXPECT_EQ(err.str().find("could not keep") != std::string::npos, !c.usable) << err.str();
        if (!c.usable) {
            EXPECT_EQ(out.str().find("stored level"), std::string::npos) << out.str();
        }
    }
}

// A store that keeps a clock of its own (a soak's folder) is played on that clock.
TEST_F(SessionCommand, PlayTakesTheClockItIsGiven) {
    std::ostringstream out, err;
    EXPECT_EQ(RunPlayCommand({"--bot", "idle", "--clock", "tomorrow"}, SKYHOP_ASSET_DIR, out, err),
              2);
    EXPECT_NE(err.str().find("--clock wants a local date-time"), std::string::npos) << err.str();
    ASSERT_EQ(RunPlayCommand(
                  {"--bot", "idle", "--data-dir", dir.string(), "--clock", "2025-09-01T23:30:00"},
                  SKYHOP_ASSET_DIR, out, err),
              0)
        << err.str();
    // The bot took the daily gift in the lobby; later the same evening it does not open again.
    const Outcome o = Session(Args("wait 1", "2025-09-01T23:50:00"));
    ASSERT_EQ(o.status, 0) << o.err;
    const auto printed = eng::ParseJson(o.out, "session output");
    ASSERT_TRUE(printed) << o.out;
    // The session presses nothing, so this key is what the play command left. Thirteen characters
    // reach as far as the hour: a gift taken some seconds after 23:30:00 still gives "2025/09/01
    // 23", while the machine's own clock would have given another date.
    EXPECT_EQ((*printed)["keys"].value("LastEveryDayTime", "").substr(0, 13), "2025/09/01 23");
}

TEST_F(SessionCommand, ARelaunchStartsLikeAFreshProcess) {
    // Each launch hides the splash once; a flag left from the first launch kept the second's
    // splash up until the host gave up on it.
    eng::Log::ClearRecent();
    const Outcome o = Session(Args("wait 2; relaunch +1; wait 2"));
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(eng::Log::Contains("no \"hideSplash\"", eng::LogLevel::Warning));
}

TEST_F(SessionCommand, AFailingStepIsNamedAndTheStoreIsStillPrinted) {
    const Outcome o = Session(Args("wait 0.5; press UIStart.OnNoSuchButton; wait 1"));
    // Exit code 1 means the session ran and a step failed; the store is then still printed, unlike
    // exit code 2, where nothing ran and the output is empty.
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("step 2 \"press UIStart.OnNoSuchButton\""), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("bound to OnNoSuchButton"), std::string::npos) << o.err;
    const auto printed = eng::ParseJson(o.out, "session output");
    ASSERT_TRUE(printed) << o.out;
    EXPECT_TRUE(printed->contains("keys"));
    EXPECT_EQ((*printed)["keys"].value("_LASTLOGIN", ""), "2025/09/01 10:00:00")
        << "the start was recorded before the step failed";

    // This runs on the store the first call left. The check below stops at "UI", so it does not
    // depend on which screen that store brings up first.
    const Outcome wrong = Session(Args("expect-screen UINoSuchScreen"));
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find("step 1 \"expect-screen UINoSuchScreen\": on top is UI"),
              std::string::npos)
        << wrong.err;
}

TEST_F(SessionCommand, ARunIsKeptInTheDataDirAndARelaunchCountsANewDay) {
    const Outcome first = Session(Args("play perfect"));
    ASSERT_EQ(first.status, 0) << first.err;
    auto a = eng::ParseJson(first.out, "session output");
    ASSERT_TRUE(a) << first.out;
    ASSERT_EQ((*a)["runs"].size(), 1u) << first.out;
    EXPECT_EQ((*a)["runs"][0]["result"], "passed");
    EXPECT_EQ((*a)["keys"]["ENDLESS_LEVEL"], 2);
    EXPECT_TRUE((*a)["records"]["SevenDayInfo"]["DailyInfoList"].is_array())
        << "records are printed as JSON, not as text";
    EXPECT_TRUE(fs::exists(dir / "prefs.db"));

    // Same store, started the next day.
    const Outcome second = Session(Args("relaunch +1; wait 1", "2025-09-01T10:05:00"));
    ASSERT_EQ(second.status, 0) << second.err;
    auto b = eng::ParseJson(second.out, "session output");
    ASSERT_TRUE(b) << second.out;
    EXPECT_EQ((*b)["keys"]["ENDLESS_LEVEL"], 2) << "the level of the first session is still stored";
    // Day 1 comes from the first session. The second starts five minutes later on the same date
    // and adds nothing; its relaunch lands on 2 September and makes 2. Counting each start would
    // give 3.
    EXPECT_EQ((*b)["keys"]["_LOGINDAYS"], 2);
    EXPECT_EQ((*b)["keys"]["_LASTLOGIN"].get<std::string>().substr(0, 10), "2025/09/02");
    // Runs belong to one session's report and are not read back from the store, so the first
    // session's run does not show up here.
    EXPECT_TRUE((*b)["runs"].empty());
}

TEST_F(SessionCommand, WithoutADataDirTheStoreStillOutlivesARelaunch) {
    // On an empty store the language panel comes up before the daily gift, so it has to be closed
    // first. The last step relies on the same order: had the relaunch lost the store, the language
    // panel would be on top instead of UIEveryDay.
    std::vector<std::string> args = Args(
        "press UILanguagePanel.BtnClose; press UIEveryDay.OnGetGift; relaunch +1; "
        "expect-screen UIEveryDay");
    args.erase(args.begin(), args.begin() + 2);  // no --data-dir
    const Outcome o = Session(args);
    ASSERT_EQ(o.status, 0) << o.err;
    auto printed = eng::ParseJson(o.out, "session output");
    ASSERT_TRUE(printed) << o.out;
    // The relaunch opens the second day's gift but nothing takes it, so the 10 diamonds are the
    // first day's alone.
    EXPECT_EQ((*printed)["keys"]["_DIAMOND"], 10) << "the first day's gift is still owned";
    EXPECT_EQ((*printed)["keys"]["_LOGINDAYS"], 2);
    EXPECT_FALSE(fs::exists(dir)) << "nothing is written where --data-dir would have gone";
}

}  // namespace
