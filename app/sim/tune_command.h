#pragma once
// `skyhop-sim tune`: searches tuning constants so that chosen skills' pass rates meet a target
// curve, with a derivative-free optimiser (NLopt).
//
//   tune --target FILE --vary Global.KEY=MIN:MAX... [--budget N] [--algorithm bobyqa|subplex]
//        [--seeds A-B] [--runs K] [--jobs N] [--slurm [--slurm-tasks N]] [sweep options] --out DIR
//
// The target file is CSV: "level,skill,pass_rate" then a row per point (skill as 0.5 or a bot
// name, the rate 0..1). Every evaluation plays the target's levels and skills on the same seeds,
// so two settings differ only by what the settings change. DIR gets best.txt (the best settings
// as --set lines), before/ and after/ (the sweeps at the start and at the best), evaluations.csv
// and report.html (before and after over each other, and the target). --slurm plays each
// evaluation as a Slurm array job through `balance_slurm`. Exit status: 0 done, 1 a sweep failed
// or a file could not be written, 2 bad command line or target.
#include <iosfwd>
#include <string>
#include <vector>

struct TuneOptions {
    std::string assetRoot;
    std::string slurmScript;  // scripts/balance_slurm of the source tree
    std::string simProgram;   // this program, for the Slurm jobs
};
int RunTuneCommand(const std::vector<std::string>& args, const TuneOptions& options,
                   std::ostream& out, std::ostream& err);
