#pragma once
// The balance lab's tables: a row per run (runs.csv), a row per level and bot (levels.csv), the
// rates' 95 % intervals and the comparison of two sweeps.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of runs.csv.
struct BalanceRun {
    int level = 0;
    std::string bot;             // "perfect", "sloppy", "idle", "skill=0.5"
    int seed = 0;                // the sweep's seed of the case
    std::uint32_t gameSeed = 0;  // the seed the game played with: `play --seed` repeats the run
    int run = 1;                 // 1..K on the case's store
    std::string result;          // "passed", "fell", "thorns", "timeout"
    int bounces = 0, points = 0, diamonds = 0, revives = 0, autoJumps = 0;
    double endZ = 0.0;
    double seconds = 0.0;
    std::string hash;
    // Four hex digits of the path's hash at each bounce: where two runs of a case part.
    std::string trail;
};

// A rate with its 95 % Wilson interval (0..1).
struct Rate {
    int hits = 0, of = 0;
    double value() const { return of ? static_cast<double>(hits) / of : 0.0; }
    double low() const;
    double high() const;
};

// One row of levels.csv.
struct BalanceLevel {
    int level = 0;
    std::string bot;
    int runs = 0, passed = 0, fell = 0, thorns = 0, timeouts = 0;
    double passRate = 0.0;  // 0..1
    double passLow = 0.0;   // its 95 % interval
    double passHigh = 0.0;
    double medianBounces = 0.0;  // over the level's runs
    double meanDiamonds = 0.0;
    int revives = 0;  // over the level's runs
};

// "a,b,,c" -> "a", "b", "", "c".
std::vector<std::string_view> SplitBalanceFields(std::string_view text, char sep);

std::string BalanceRunsHeader();
std::string BalanceRunCsv(const BalanceRun& run);
// Null for a line that is not a runs.csv row (with `error` saying why).
std::optional<BalanceRun> ParseBalanceRun(std::string_view line, std::string* error);

// The seed a case plays with on `level`: each level gets its own lane from one sweep seed.
std::uint32_t BalanceGameSeed(int seed, int level);

// Per level and bot, in level order and then in the order the bots first appear.
std::vector<BalanceLevel> SummariseBalance(const std::vector<BalanceRun>& runs);
std::string BalanceLevelsCsv(const std::vector<BalanceLevel>& levels);
// The bots of `levels` in the order they first appear.
std::vector<std::string> BalanceBots(const std::vector<BalanceLevel>& levels);

// An item that costs diamonds, for the table of runs it takes to afford it.
struct PricedItem {
    int id = 0;
    std::string what;  // "role" or "platform"
    int price = 0;
};
// Runs a fresh player of `bot` needs to save `price` diamonds, climbing the levels as the sweep
// says it passes them (a level counts as passed when most of its runs are); nullopt when the
// sweep's levels run out first or the bot earns nothing.
std::optional<int> RunsToAfford(const std::vector<BalanceLevel>& levels, std::string_view bot,
                                int price);

// "harder"/"easier" lines, one per level and bot whose pass rate moved by at least 1 point,
// largest change first, each marked when the two 95 % intervals overlap; then how many runs
// changed, how many distinct changes they are, and the bounce where each distinct one parts
// from the old run. "no level changed" when no pass rate moved and no run changed.
std::string BalanceDiff(const std::vector<BalanceRun>& before,
                        const std::vector<BalanceRun>& after);
