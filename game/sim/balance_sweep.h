#pragma once
// Playing a balance sweep: every (level, bot, seed) case on its own store, in one process or
// several, and the folder it is written to. Shared by `balance` and `tune`.
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/host/simulated_host.h"
#include "game/sim/balance_report.h"
#include "game/sim/balance_table.h"
#include "game/sim/bot.h"

struct BalanceSweep {
    std::vector<int> levels, seeds;
    std::vector<BotChoice> bots;
    int runs = 1, jobs = 1, shard = 0, shards = 1;
    std::filesystem::path out;  // the sweep's folder (part files and tapes go there)
    eng::SimulatedHostOptions ads;
    std::string adsText;                    // as given, for the tapes
    std::optional<std::string> levelTable;  // text served as the level table
    // A returning player's store every case starts from ({"keys":..,"records":..} as `session`
    // prints it), and a play count over it.
    std::optional<eng::OrderedJson> store;
    std::optional<int> plays;
    bool keepTapes = false;     // each run's tape under out/tapes/
    bool progress = true;       // a progress line on a terminal
    bool changedRules = false;  // --set or --level-table given

    // Levels 1-100, perfect, sloppy and idle, seeds 1-5, the short ads of `play`.
    static BalanceSweep Defaults();
    // Reads the sweep option at args[i] (and its value, moving i on). Nullopt when args[i] is
    // not a sweep option; else the error ("" when it was read).
    std::optional<std::string> ParseOption(const std::vector<std::string>& args, std::size_t& i);
    // How many cases this shard plays.
    std::size_t CaseCount() const;
};

// Plays the shard's cases; the rows in any order. Null when a run could not be played or a part
// file not read (with the reason on `err`).
std::optional<std::vector<BalanceRun>> PlayBalanceSweep(const BalanceSweep& sweep,
                                                        const std::string& assetRoot,
                                                        std::ostream& err);
// runs.csv, levels.csv, report.html and levels/level-N.html in `dir`.
bool WriteBalanceSweep(const std::filesystem::path& dir, std::vector<BalanceRun> runs,
                       const std::string& assetRoot, const ReportOptions& options,
                       std::ostream& err);
std::optional<std::vector<BalanceRun>> ReadBalanceRuns(const std::filesystem::path& file,
                                                       std::ostream& err);
// The role and platform catalogs' items: those that cost diamonds, or every one (price 0 for
// those not bought).
std::vector<PricedItem> BalanceCatalog(const std::string& assetRoot, bool pricedOnly);
