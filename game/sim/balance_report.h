#pragma once
// The balance lab's pages: static HTML with inline SVG, no scripts, no network. report.html
// (pass rates with their 95 % bands, ends by cause with the passes, diamonds, runs to afford
// each item, a table linking to each level's page), levels/level-N.html (the level's runs, ends
// by bounce, each run's replay command) and diff.html (before and after over each other).
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "game/sim/balance_table.h"

struct ReportOptions {
    double wallSeconds = 0.0;
    bool levelPages = true;  // the table's levels link to levels/level-N.html
    bool tapes = false;      // the level pages link each run's tape under tapes/
    // `play --level L --bot B --seed G` repeats a case's first run: no store, play count, --set
    // or level table of the sweep's own.
    bool plainPlay = true;
};

std::string BalanceReportHtml(const std::vector<BalanceLevel>& levels,
                              const std::vector<PricedItem>& items, const ReportOptions& options);

// One level's runs, every bot.
std::string BalanceLevelHtml(int level, const std::vector<BalanceRun>& runs,
                             const ReportOptions& options);
// levels/level-N.html's name for `level`; tapes/NAME for a run's tape.
std::string BalanceLevelPageName(int level);
std::string BalanceTapeName(const BalanceRun& run);

// The pass rates of two sweeps over each other (before dashed), and the diff's text.
std::string BalanceDiffHtml(const std::vector<BalanceLevel>& before,
                            const std::vector<BalanceLevel>& after, const std::string& diffText);

// A plot of lines over one x axis, and a page around a body, in the look of the report.
struct PlotLine {
    std::string name;
    std::vector<std::array<double, 2>> points;  // x, y
};
std::string BalancePlotHtml(const std::string& title, const std::string& xTitle,
                            const std::string& yTitle, const std::vector<PlotLine>& lines);
// A table of the priced items, a column per bot, each cell from `cell`.
std::string BalanceItemTableHtml(
    const std::vector<PricedItem>& items, const std::vector<std::string>& bots,
    const std::function<std::string(const PricedItem&, const std::string&)>& cell);
std::string BalancePageHtml(const std::string& title, const std::string& body);

// Round axis ticks covering [lo, hi]: steps of 1, 2 or 5 times a power of ten, about `count`.
std::vector<double> NiceTicks(double lo, double hi, int count);
