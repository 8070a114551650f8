// Simulated days through the real lobby: the day's gifts come on top of what runs pay.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/log.h"
#include "game/sim/balance_command.h"

namespace fs = std::filesystem;

namespace {

TEST(EconomyE2E, DaysThroughTheLobbyPayMoreThanTheRuns) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path dir =
        fs::temp_directory_path() / ("skyhop-economy-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::ostringstream out, err;
    ASSERT_EQ(RunBalanceCommand(
                  {"economy", "--days", "2", "--bots", "idle", "--seeds", "1", "--sessions-per-day",
                   "1", "--runs-per-session", "1", "--out", dir.string()},
                  SKYHOP_ASSET_DIR, out, err),
              0)
        << err.str();
    std::ifstream in(dir / "economy.csv");
    std::string header, day1, day2;
    std::getline(in, header);
    std::getline(in, day1);
    std::getline(in, day2);
    EXPECT_EQ(header, "bot,seed,day,diamonds,owned,level,runs,passed,bought");
    ASSERT_EQ(day1.rfind("idle,1,1,", 0), 0u) << day1;
    ASSERT_EQ(day2.rfind("idle,1,2,", 0), 0u) << day2;
    auto diamonds = [](const std::string& row) {
        std::stringstream s(row);
        std::string f;
        for (int i = 0; i < 4; ++i) std::getline(s, f, ',');
        return std::stoi(f);
    };
    // An idle player earns next to nothing from a run; the daily gift and calendar pay anyway,
    // into the balance or into what the player bought with it.
    const bool bought = day2.back() != ',';
    EXPECT_TRUE(diamonds(day2) > diamonds(day1) || bought) << day1 << " / " << day2;
    EXPECT_TRUE(fs::exists(dir / "economy.html"));
    fs::remove_all(dir);
}

}  // namespace
