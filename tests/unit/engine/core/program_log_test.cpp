/*
 * Sets up the program's log in a throwaway folder and compares what reaches stderr with what lands
 * in the file, then checks how the verbose flag is taken out of an argument list. The log is
 * shared by the process, so the fixture closes its file and resets the print level after each
 * test. Within a test the set-up call comes before the capture, so the captured text holds just
 * the lines logged in between.
 */
#include "engine/core/program_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "support/test_guard.h"

namespace eng {
namespace {

// A file that cannot be opened reads as empty text. A check that something is absent would then
// pass, so it needs a check beside it that finds something in the same file.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProgramLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep test programs running side by side out of each
        // other's folders.
        dir = std::filesystem::temp_directory_path() /
              ("skyhop_program_log_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
    }
    void TearDown() override {
        // The log would otherwise keep its file open in the folder removed below and carry it into
        // the next test.
        Log::CloseFile();
        Log::SetPrintLevel(LogLevel::Info);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// The terminal gets warnings and errors only; the file gets every line, in order.
TEST_F(ProgramLogTest, QuietTerminalFileTakesEverything) {
    skytest::ExpectError expected("store unreadable");
    // SetUp leaves no folder behind, so this call has to create both dir and data.
    const std::filesystem::path file = SetUpProgramLog("skyhop", dir / "data", false);
    ASSERT_EQ(file, dir / "data" / "skyhop.log");
    ::testing::internal::CaptureStderr();
    Log::Info("lobby shown");
    Log::Warning("table short of rows");
    Log::Error("store unreadable");
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(terminal.find("lobby shown"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[W] table short of rows"), std::string::npos) << terminal;
    EXPECT_NE(terminal.find("[E] store unreadable"), std::string::npos) << terminal;

    // The log is still open here, so the lines must reach the file as they are logged, not at
    // closing.
    const std::string logged = ReadAll(file);
    const auto info = logged.find("[I] lobby shown"), warn = logged.find("[W] table short of rows"),
               error = logged.find("[E] store unreadable");
    // These must be fatal: npos is the largest value, so a missing line could still pass the order
    // checks below.
    ASSERT_NE(info, std::string::npos) << logged;
    ASSERT_NE(warn, std::string::npos) << logged;
    ASSERT_NE(error, std::string::npos) << logged;
    EXPECT_LT(info, warn);
    EXPECT_LT(warn, error);
}

TEST_F(ProgramLogTest, VerbosePrintsInfoToo) {
    SetUpProgramLog("skyhop", dir, true);
    ::testing::internal::CaptureStderr();
    Log::Info("lobby shown");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[I] lobby shown"), std::string::npos);
}

// A run that keeps nothing on disk leaves no log behind either.
TEST_F(ProgramLogTest, NoFolderNoFile) {
    EXPECT_TRUE(SetUpProgramLog("skyhop-sim", "", false).empty());
    EXPECT_TRUE(Log::FilePath().empty());
    ::testing::internal::CaptureStderr();
    Log::Info("bounce");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Each start begins a fresh file and keeps the one before, so the folder never grows past two.
TEST_F(ProgramLogTest, StartKeepsOnlyThePreviousSession) {
    for (const char* session : {"first", "second", "third"}) {
        // The log is not closed between rounds, so each start must cope with the file of the last
        // one. The second start moves "first" to skyhop.log.1, and the third replaces it there
        // with "second".
        SetUpProgramLog("skyhop", dir, false);
        Log::Info(Cat("session ", session));
    }
    Log::CloseFile();
    EXPECT_NE(ReadAll(dir / "skyhop.log").find("session third"), std::string::npos);
    EXPECT_EQ(ReadAll(dir / "skyhop.log").find("session second"), std::string::npos);
    EXPECT_NE(ReadAll(dir / "skyhop.log.1").find("session second"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir / "skyhop.log.2"));
}

// A folder that cannot hold the file: said once on the terminal, and the program goes on.
TEST_F(ProgramLogTest, UnwritableFolderWarnsAndCarriesOn) {
    std::filesystem::create_directories(dir);
    // A plain file stands where the folder should be. That fails for any user, while permission
    // bits would not stop root.
    std::ofstream(dir / "plain-file") << "x";
    Log::ClearRecent();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(SetUpProgramLog("skyhop", dir / "plain-file", false).empty());
    const std::string terminal = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(terminal.find("no log file"), std::string::npos) << terminal;
    EXPECT_TRUE(Log::FilePath().empty());
}

TEST(VerboseFlagTest, TakenOutWhereverItStands) {
    struct Case {
        std::vector<std::string> args, left;
        bool verbose;
    };
    const Case cases[] = {
        {{"play", "--verbose", "--bot", "idle"}, {"play", "--bot", "idle"}, true},
        {{"--verbose"}, {}, true},
        {{"prefs", "list"}, {"prefs", "list"}, false},
        {{"--verbosity"}, {"--verbosity"}, false},
    };
    // Each case is copied because TakeVerboseFlag edits the list it is given.
    for (Case c : cases) {
        // The whole word has to match: "--verbosity" shares only a prefix with the flag and stays
        // in the list.
        EXPECT_EQ(TakeVerboseFlag(c.args), c.verbose);
        EXPECT_EQ(c.args, c.left);
    }
}

}  // namespace
}  // namespace eng
