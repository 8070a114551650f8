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
#include <string>
#include <vector>

#include "game/sim/balance_report.h"
#include "game/sim/balance_table.h"

// `assetRoot`: the game's assets folder.
int RunBalanceCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err);
