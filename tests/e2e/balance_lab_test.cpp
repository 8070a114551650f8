// The balance lab on the real game: skill orders pass rates, a returning player's cases revive,
// and a kept tape plays its run again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/sim/balance_command.h"
#include "game/sim/balance_sweep.h"
#include "game/sim/play_command.h"

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps test programs running side by side out of each other's files.
// Leftovers are removed here, but the directory itself isn't created: the command given it as
// --out has to do that.
fs::path Scratch(const char* name) {
    const fs::path dir = fs::temp_directory_path() /
                         (std::string("skyhop-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    return dir;
}

// Runs the command in this process and reads back the runs.csv it wrote. A failure is recorded by
// EXPECT and gives an empty vector, so callers assert the size before they index.
std::vector<BalanceRun> Sweep(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--out", dir.string()});
    std::ostringstream out, err;
    EXPECT_EQ(RunBalanceCommand(all, SKYHOP_ASSET_DIR, out, err), 0) << err.str();
    std::ostringstream why;
    auto runs = ReadBalanceRuns(dir / "runs.csv", why);
    EXPECT_TRUE(runs) << why.str();
    return runs ? *runs : std::vector<BalanceRun>{};
}

TEST(BalanceLab, AMoreSkilledPlayerPassesMore) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path dir = Scratch("skill");
    // One level, two bots and four seeds make eight runs, which the summary folds into one row for
    // each bot: hence two rows.
    const auto levels = SummariseBalance(Sweep(
        {"--levels", "8", "--bots", "skill=0.3,skill=0.9", "--seeds", "1-4", "--jobs", "2"}, dir));
    ASSERT_EQ(levels.size(), 2u);
    // Picked by bot name, so the test doesn't depend on the order of the summary rows.
    const BalanceLevel& weak = levels[0].bot == "skill=0.3" ? levels[0] : levels[1];
    const BalanceLevel& strong = levels[0].bot == "skill=0.9" ? levels[0] : levels[1];
    EXPECT_GT(strong.passed, weak.passed);
    EXPECT_GT(strong.medianBounces, weak.medianBounces);
    fs::remove_all(dir);
}

TEST(BalanceLab, AReturningPlayerRevivesAndAKeptTapePlaysItsRunAgain) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path dir = Scratch("returning");
    const auto runs = Sweep(
        {"--levels", "20", "--bots", "sloppy", "--seeds", "2", "--plays", "5", "--keep-tapes"},
        dir);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].revives, 1) << "the revive offer comes from the third play on";
    // The trail holds four elements a bounce, so a run of 10 bounces must have 40.
    EXPECT_EQ(runs[0].trail.size(), 4u * static_cast<std::size_t>(runs[0].bounces));
    const fs::path tape = dir / "tapes" / BalanceTapeName(runs[0]);
    ASSERT_TRUE(fs::exists(tape));
    std::ostringstream out, err;
    EXPECT_EQ(RunReplayCommand({tape.string()}, SKYHOP_ASSET_DIR, out, err), 0) << err.str();
    // Replayed without --json, so the hash is looked for inside the printed text.
    EXPECT_NE(out.str().find(runs[0].hash), std::string::npos) << out.str();
    std::ifstream page(dir / "levels" / BalanceLevelPageName(20));
    std::stringstream html;
    html << page.rdbuf();
    // The page quotes the tape's path relative to the sweep's output directory, not the absolute
    // path used above.
    EXPECT_NE(html.str().find("skyhop-sim replay tapes/" + BalanceTapeName(runs[0])),
              std::string::npos);
    fs::remove_all(dir);
}

TEST(BalanceLab, AFreshCasePlaysAgainFromTheGameSeedItPrints) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path dir = Scratch("again");
    const auto runs = Sweep({"--levels", "36-37", "--bots", "idle", "--seeds", "4"}, dir);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_NE(runs[0].hash, runs[1].hash) << "one seed, a lane of each level's own";
    for (const BalanceRun& r : runs) {
        std::ostringstream out, err;
        // The row's gameSeed goes in here, not the 4 given to the sweep: that is what lets a
        // single play reproduce the case.
        ASSERT_EQ(RunPlayCommand({"--level", std::to_string(r.level), "--bot", r.bot, "--seed",
                                  std::to_string(r.gameSeed), "--json"},
                                 SKYHOP_ASSET_DIR, out, err),
                  0)
            << err.str();
        EXPECT_NE(out.str().find(r.hash), std::string::npos) << r.level << ": " << out.str();
    }
    fs::remove_all(dir);
}

}  // namespace
