/*
 * Treats a whole balance sweep as one number, its distance from a target, and lets NLopt move the
 * tuning constants to make that number smaller. The command parses its options into a Tuner,
 * measures the starting point itself, then hands the Tuner to NLopt, which calls back through
 * Objective into Evaluate. Evaluate turns a point in the unit cube into settings, has Play run
 * them in this process or through Slurm, and remembers distances and the best runs. The start has
 * to be evaluated before the optimiser runs, because the before half of the reports comes from the
 * first sweep.
 */
#include "app/sim/tune_command.h"

#include <nlopt.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "game/level/global_form.h"
#include "game/sim/balance_sweep.h"
#include "game/sim/bot.h"
#include "game/sim/tune_target.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "skyhop-sim tune";

struct Knob {
    std::string key;  // without "Global."
    double lo = 0.0, hi = 0.0, start = 0.0;
    bool whole = false;
    // The optimiser works on 0 to 1 for every knob, and this maps a position back to a setting.
    // With lo 2 and hi 10, u = 0.3 gives 2 + 0.3 * 8 = 4.4, or 4 for a whole-number constant.
    double At(double u) const {
        const double v = lo + std::clamp(u, 0.0, 1.0) * (hi - lo);
        return whole ? std::round(v) : v;
    }
};

int Usage(std::ostream& err, const std::string& why) {
    err << kName << ": " << why
        << "\nusage: skyhop-sim tune --target FILE --vary Global.KEY=MIN:MAX... [--budget N]\n"
           "                       [--algorithm bobyqa|subplex] [--seeds A-B] [--runs K] "
           "[--jobs N]\n"
           "                       [--slurm [--slurm-tasks N]] [sweep options] --out DIR\n";
    return 2;
}

// Makes one shell word, as the Slurm command line goes through std::system. Within single quotes
// only a single quote is special, so each one closes the quotes, adds an escaped quote and opens
// them again: it's becomes 'it'\''s'.
std::string Quote(const std::string& word) {
    std::string q = "'";
    for (char c : word) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string SetLine(const Knob& k, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return "Global." + k.key + "=" + text;
}

struct Tuner {
    BalanceSweep sweep;
    std::vector<TunePoint> target;
    std::vector<Knob> knobs;
    TuneOptions options;
    bool slurm = false;
    int slurmTasks = 4;
    std::vector<std::string> passOn;  // sweep options as given, for the Slurm jobs
    std::ostream* err = nullptr;
    // Not owned: set while the optimiser exists so that Objective can stop it, and null again once
    // it is destroyed.
    nlopt_opt opt = nullptr;
    std::ofstream log;    // evaluations.csv
    int evaluations = 0;  // sweeps played
    int asked = 0;        // points the optimiser asked for
    bool failed = false;
    // Whole-number knobs make many points the same settings: each is played once.
    std::map<std::vector<double>, double> seen;
    double best = 1e300;
    std::vector<double> bestValues;
    std::vector<BalanceRun> bestRuns, firstRuns;

    std::optional<std::vector<BalanceRun>> Play(const std::vector<double>& values) {
        // Numbered by the sweeps finished before this one, so eval-0 belongs to row 1 of
        // evaluations.csv.
        const fs::path dir = sweep.out / ("eval-" + std::to_string(evaluations));
        if (!slurm) {
            // The constants keep the previous sweep's values, so each sweep sets every knob again.
            for (std::size_t i = 0; i < knobs.size(); ++i) GlobalForm::Set(knobs[i].key, values[i]);
            BalanceSweep s = sweep;
            s.out = dir;
            s.progress = false;
            auto runs = PlayBalanceSweep(s, options.assetRoot, *err);
            std::error_code ec;
            fs::remove_all(dir, ec);
            return runs;
        }
        std::string command = Quote(options.slurmScript) + " --tasks " +
                              std::to_string(slurmTasks) + " --sim " + Quote(options.simProgram) +
                              " --out " + Quote(dir.string()) + " --";
        for (const std::string& a : passOn) command += " " + Quote(a);
        for (std::size_t i = 0; i < knobs.size(); ++i)
            command += " --set " + Quote(SetLine(knobs[i], values[i]));
        // The log sits beside eval-N rather than in it, because the shell opens it before the
        // script has had a chance to make that folder.
        command += " >" + Quote((dir.string() + ".log")) + " 2>&1";
        if (std::system(command.c_str()) != 0) {
            *err << kName << ": the Slurm sweep failed: " << command << "\n";
            return std::nullopt;
        }
        return ReadBalanceRuns(dir / "runs.csv", *err);
    }

    // Gives the distance for a point, playing a sweep only for settings not met before. asked
    // counts each call, evaluations just the sweeps that succeeded.
    double Evaluate(const std::vector<double>& u) {
        ++asked;
        std::vector<double> values;
        for (std::size_t i = 0; i < knobs.size(); ++i) values.push_back(knobs[i].At(u[i]));
        // Looked up by settings, not by u: for a whole knob from 2 to 10, u = 0.30 and 0.31 give
        // 4.40 and 4.48, both rounding to 4 and sharing one sweep.
        if (auto it = seen.find(values); it != seen.end()) return it->second;
        // After a failure the optimiser may still ask before it stops; it gets a large finite
        // number and no new sweep starts. Failures are not put in seen.
        if (failed) return 1e6;
        const auto runs = Play(values);
        if (!runs) {
            failed = true;
            return 1e6;
        }
        const double d = TuneDistance(target, SummariseBalance(*runs));
        ++evaluations;
        seen[values] = d;
        log << evaluations;
        for (double v : values) log << "," << v;
        log << "," << d << "\n";
        log.flush();
        if (firstRuns.empty()) firstRuns = *runs;
        // Strictly smaller, so of equal distances the earlier settings stay, and the start is kept
        // when nothing beats it.
        if (d < best) {
            best = d;
            bestValues = values;
            bestRuns = *runs;
        }
        *err << kName << ": evaluation " << evaluations << ": " << d << " points from the target\n";
        return d;
    }
};

double Objective(unsigned n, const double* x, double*, void* data) {
    auto* tuner = static_cast<Tuner*>(data);
    const double d = tuner->Evaluate(std::vector<double>(x, x + n));
    // The return value has no way to say that a sweep failed, so the stop is requested here and
    // nlopt_optimize ends after this call.
    if (tuner->failed && tuner->opt) nlopt_force_stop(tuner->opt);
    return d;
}

}  // namespace

int RunTuneCommand(const std::vector<std::string>& args, const TuneOptions& options,
                   std::ostream& out, std::ostream& err) {
    Tuner t;
    t.sweep = BalanceSweep::Defaults();
    t.options = options;
    t.err = &err;
    int budget = 30;
    nlopt_algorithm algorithm = NLOPT_LN_SBPLX;
    std::string targetFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // False for the last argument, so a --target left without its value skips its own branch
        // and ends up at the sweep's parser.
        const bool value = i + 1 < args.size();
        if (a == "--target" && value) {
            targetFile = args[++i];
        } else if (a == "--vary" && value) {
            const std::string& v = args[++i];
            // In Global.KEY=2:10 the = is at 10 and the : at 12, so MIN is the one character from
            // 11, MAX starts at 13, and the key is the 3 characters from 7.
            const auto eq = v.find('='), colon = v.find(':');
            Knob k;
            bool whole = false;
            if (v.rfind("Global.", 0) != 0 || eq == std::string::npos ||
                colon == std::string::npos || colon < eq ||
                !eng::ParseWhole(std::string_view(v).substr(eq + 1, colon - eq - 1), k.lo) ||
                !eng::ParseWhole(std::string_view(v).substr(colon + 1), k.hi) || !(k.lo < k.hi))
                return Usage(err,
                             "--vary wants Global.KEY=MIN:MAX with MIN < MAX, not \"" + v + "\"");
            k.key = v.substr(7, eq - 7);
            const auto now = GlobalForm::Get(k.key, &whole);
            if (!now) return Usage(err, "--vary: no tuning constant Global." + k.key);
            k.whole = whole;
            // A present value outside the range is moved to its edge: 12 with 2:10 starts at 10.
            // The before figures then describe this start, not the constant's present value.
            k.start = std::clamp(*now, k.lo, k.hi);
            t.knobs.push_back(k);
        } else if (a == "--budget" && value) {
            // At least 2, because one evaluation goes to the start and NLopt takes a limit of 0 as
            // no limit.
            if (!eng::ParseWhole(args[++i], budget) || budget < 2 || budget > 10000)
                return Usage(err, "--budget wants a whole number of evaluations from 2");
        } else if (a == "--algorithm" && value) {
            const std::string& v = args[++i];
            if (v == "bobyqa")
                algorithm = NLOPT_LN_BOBYQA;
            else if (v == "subplex")
                algorithm = NLOPT_LN_SBPLX;
            else
                return Usage(err, "--algorithm is bobyqa or subplex, not \"" + v + "\"");
        } else if (a == "--slurm") {
            t.slurm = true;
        } else if (a == "--slurm-tasks" && value) {
            if (!eng::ParseWhole(args[++i], t.slurmTasks) || t.slurmTasks < 1)
                return Usage(err, "--slurm-tasks wants a whole number from 1");
        } else if (a == "--levels" || a == "--bots" || a == "--shard") {
            return Usage(err, a + ": the target names the levels and skills; shards are Slurm's");
        } else {
            const std::size_t at = i;
            // ParseOption moves i past what it reads, so at keeps the option's own place for
            // copying at to i. No result means an option it does not know, text means an error,
            // and empty text means success.
            const auto error = t.sweep.ParseOption(args, i);
            if (!error) return Usage(err, "unknown argument \"" + a + "\"");
            if (!error->empty()) return Usage(err, *error);
            if (a != "--out" && a != "--jobs" && a != "--set")
                t.passOn.insert(t.passOn.end(), args.begin() + static_cast<long>(at),
                                args.begin() + static_cast<long>(i) + 1);
            if (a == "--set") t.passOn.insert(t.passOn.end(), {args[at], args[i]});
        }
    }
    if (targetFile.empty()) return Usage(err, "--target FILE is required");
    if (t.knobs.empty()) return Usage(err, "at least one --vary Global.KEY=MIN:MAX is required");
    if (t.sweep.out.empty()) return Usage(err, "--out DIR is required");
    std::ifstream in(targetFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        err << kName << ": cannot read the target " << targetFile << "\n";
        return 2;
    }
    std::string why;
    const auto target = ParseTuneTarget(text.str(), &why);
    if (!target) {
        err << kName << ": " << targetFile << ": " << why << "\n";
        return 2;
    }
    t.target = *target;
    // The target alone decides what is played: the default levels and bots go, and each level or
    // bot is added once however many points name it.
    t.sweep.levels.clear();
    t.sweep.bots.clear();
    for (const TunePoint& p : t.target) {
        if (std::find(t.sweep.levels.begin(), t.sweep.levels.end(), p.level) ==
            t.sweep.levels.end())
            t.sweep.levels.push_back(p.level);
        const BotChoice bot = *ParseBotChoice(p.bot);
        if (std::find(t.sweep.bots.begin(), t.sweep.bots.end(), bot) == t.sweep.bots.end())
            t.sweep.bots.push_back(bot);
    }
    std::sort(t.sweep.levels.begin(), t.sweep.levels.end());
    std::string bots, levels;
    for (const BotChoice& b : t.sweep.bots) bots += (bots.empty() ? "" : ",") + BotChoiceName(b);
    for (const int l : t.sweep.levels) levels += (levels.empty() ? "" : ",") + std::to_string(l);
    t.passOn.insert(t.passOn.end(), {"--levels", levels, "--bots", bots});
    std::error_code ec;
    fs::create_directories(t.sweep.out, ec);
    t.log.open(t.sweep.out / "evaluations.csv", std::ios::trunc);
    if (ec || !t.log) {
        err << kName << ": cannot write in " << t.sweep.out.string() << "\n";
        return 1;
    }
    t.log << "evaluation";
    for (const Knob& k : t.knobs) t.log << ",Global." << k.key;
    t.log << ",distance\n";

    const auto start = std::chrono::steady_clock::now();
    const unsigned n = static_cast<unsigned>(t.knobs.size());
    // Each knob is scaled to its range, so one step size suits them all: 0.25 is 2 for a range of
    // 2 to 10 and 25 for 0 to 100.
    std::vector<double> u(n), lo(n, 0.0), hi(n, 1.0), step(n, 0.25);
    for (unsigned i = 0; i < n; ++i)
        u[i] = (t.knobs[i].start - t.knobs[i].lo) / (t.knobs[i].hi - t.knobs[i].lo);
    // Played outside the optimiser, so that firstRuns is the start. A failure shows in t.failed,
    // and the optimiser is then skipped.
    const double before = t.Evaluate(u);
    const std::vector<BalanceRun> beforeRuns = t.firstRuns;
    nlopt_opt opt = nlopt_create(algorithm, n);
    t.opt = opt;
    nlopt_set_lower_bounds(opt, lo.data());
    nlopt_set_upper_bounds(opt, hi.data());
    nlopt_set_initial_step(opt, step.data());
    nlopt_set_min_objective(opt, Objective, &t);
    // The start has used one: a budget of 30 leaves 29 callbacks, counting those answered from
    // seen.
    nlopt_set_maxeval(opt, budget - 1);
    // A pass rate moves in steps of one run: no finer than that is worth a sweep.
    nlopt_set_xtol_abs1(opt, 1e-3);
    // Required by NLopt but not read afterwards, like the final u: the Tuner's own best values
    // come with the runs that the reports need.
    double found = 0.0;
    const nlopt_result result =
        t.failed ? NLOPT_FORCED_STOP : nlopt_optimize(opt, u.data(), &found);
    nlopt_destroy(opt);
    t.opt = nullptr;
    if (t.failed) {
        err << kName << ": stopped: a sweep could not be played\n";
        return 1;
    }
    // Negative results are errors, but a roundoff-limited one still leaves a usable answer. In
    // either case the start has been played, so there is a best to report.
    if (result < 0 && result != NLOPT_ROUNDOFF_LIMITED)
        err << kName << ": the optimiser stopped early (NLopt result " << result
            << "); the best settings so far follow\n";
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string best;
    for (std::size_t i = 0; i < t.knobs.size(); ++i)
        best += "--set " + SetLine(t.knobs[i], t.bestValues[i]) + "\n";
    if (!WriteBalanceSweep(t.sweep.out / "before", beforeRuns, options.assetRoot, {}, err) ||
        !WriteBalanceSweep(t.sweep.out / "after", t.bestRuns, options.assetRoot, {}, err))
        return 1;
    std::string targetText = "target (level, bot, wanted -> before, after):\n";
    const auto beforeLevels = SummariseBalance(beforeRuns),
               afterLevels = SummariseBalance(t.bestRuns);
    for (const TunePoint& p : t.target) {
        auto rate = [&](const std::vector<BalanceLevel>& levels) {
            for (const BalanceLevel& l : levels)
                if (l.level == p.level && l.bot == p.bot) return l.passRate;
            return 0.0;
        };
        char line[160];
        std::snprintf(line, sizeof line, "  level %d %s: %.0f%% -> %.0f%%, %.0f%%\n", p.level,
                      p.bot.c_str(), 100.0 * p.passRate, 100.0 * rate(beforeLevels),
                      100.0 * rate(afterLevels));
        targetText += line;
    }
    char summary[256];
    std::snprintf(summary, sizeof summary,
                  "%d evaluations (%d sweeps played) in %.1f s wall; distance to the target "
                  "%.1f points before, %.1f after\n",
                  t.asked, t.evaluations, wall, before, t.best);
    const std::string report =
        summary + best + targetText + "\n" + BalanceDiff(beforeRuns, t.bestRuns);
    std::ofstream(t.sweep.out / "best.txt", std::ios::trunc) << best;
    std::ofstream page(t.sweep.out / "report.html", std::ios::trunc);
    page << BalanceDiffHtml(beforeLevels, afterLevels, report);
    // Closing flushes the page, so a write that fails late, as on a full disk, shows up in the
    // test below.
    page.close();
    if (!page) {
        err << kName << ": cannot write " << (t.sweep.out / "report.html").string() << "\n";
        return 1;
    }
    out << kName << ": " << summary << best;
    return 0;
}
