#pragma once
// `skyhop-sim balance`: a sweep of bots over levels and seeds on the real scene, written as
// tables and one page a designer opens.
//
//   balance [--levels 1-100] [--bots perfect,sloppy,idle] [--seeds 1-5] [--runs K] [--jobs N]
//           [--shard I/N] [--ads SETTINGS] [--set Global.KEY=VALUE]... [--level-table FILE] --out
//           DIR
//   balance merge DIR... --out DIR
//   balance diff DIR_A DIR_B
//
// Each case (level, bot, seed) starts on a fresh store at that level and plays K runs on it.
// DIR gets runs.csv (a row per run), levels.csv (per level and bot) and report.html (inline
// SVG, no scripts). --jobs plays in N processes; --shard I/N plays only every N-th case,
// starting with the I-th, so a sweep can be split over machines and joined with merge. diff
// compares the pass rates of two sweeps' levels.csv. --set changes a tuning constant of
// GlobalForm and --level-table plays another level table, both without editing the assets. Exit
// status: 0 done, 1 a run could not be played or a file not written or read, 2 bad command line.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One row of runs.csv.
struct BalanceRun {
    int level = 0;
    std::string bot;
    int seed = 0;
    int run = 1;         // 1..K on the case's store
    std::string result;  // "passed", "fell", "thorns", "timeout"
    int bounces = 0, points = 0, diamonds = 0, revives = 0, autoJumps = 0;
    double endZ = 0.0;
    double seconds = 0.0;
    std::string hash;
};

// One row of levels.csv.
struct BalanceLevel {
    int level = 0;
    std::string bot;
    int runs = 0, passed = 0, fell = 0, thorns = 0, timeouts = 0;
    double passRate = 0.0;       // 0..1
    double medianBounces = 0.0;  // over the level's runs
    double meanDiamonds = 0.0;
};

std::string BalanceRunsHeader();
std::string BalanceRunCsv(const BalanceRun& run);
// Null for a line that is not a runs.csv row (with `error` saying why).
std::optional<BalanceRun> ParseBalanceRun(std::string_view line, std::string* error);

// Per level and bot, in level order and then in the order the bots first appear.
std::vector<BalanceLevel> SummariseBalance(const std::vector<BalanceRun>& runs);
std::string BalanceLevelsCsv(const std::vector<BalanceLevel>& levels);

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

// The page: pass rate per level per bot, ends by cause, diamonds per level, and the runs to
// afford each priced item.
std::string BalanceReportHtml(const std::vector<BalanceLevel>& levels,
                              const std::vector<PricedItem>& items, double wallSeconds);

// "harder"/"easier" lines, one per level and bot whose pass rate moved by at least 1 point,
// largest change first; "no level changed" when none did.
std::string BalanceDiff(const std::vector<BalanceLevel>& before,
                        const std::vector<BalanceLevel>& after);

// `assetRoot`: the game's assets folder.
int RunBalanceCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err);
