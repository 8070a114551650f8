/*
 * Reads the balance command's arguments and sends them to one of four jobs: simulated player
 * weeks, a comparison of two sweeps, a merge of sweeps, or a new sweep. The first argument picks a
 * subcommand; when it names none, the whole list is read as sweep options. Comparing and merging
 * both start again from each folder's runs.csv, so a folder needs that file and not its summaries.
 * Bad usage ends in status 2, a failed read, run or write in 1, and success in 0.
 */
#include "game/sim/balance_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>

#include "engine/core/log.h"
#include "game/sim/balance_economy.h"
#include "game/sim/balance_sweep.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "skyhop-sim balance";

int Usage(std::ostream& err, const std::string& why) {
    err << kName << ": " << why
        << "\nusage: skyhop-sim balance [--levels 1-100] [--bots perfect,sloppy,idle,skill=S] "
           "[--seeds 1-5]\n"
           "                          [--runs K] [--jobs N] [--shard I/N] [--ads SETTINGS]\n"
           "                          [--set Global.KEY=VALUE] [--level-table FILE]\n"
           "                          [--store FILE] [--plays N] [--keep-tapes] --out DIR\n"
           "       skyhop-sim balance merge DIR... --out DIR\n"
           "       skyhop-sim balance diff DIR_A DIR_B [--out DIR]\n"
           "       skyhop-sim balance economy [--days 28] [--bots ...] [--sessions-per-day N] "
           "... --out DIR\n";
    return 2;
}

bool WriteText(const fs::path& path, const std::string& text, std::ostream& err) {
    std::FILE* file = std::fopen(path.string().c_str(), "wb");
    // A short text may only reach the stdio buffer here, so a full disk can first show when fclose
    // flushes it; both results count towards success.
    const bool ok = file && std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (file && std::fclose(file) != 0) return false;
    if (!ok) err << kName << ": cannot write " << path.string() << "\n";
    return ok;
}

}  // namespace

int RunBalanceCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "economy")
        return RunEconomyCommand({args.begin() + 1, args.end()}, assetRoot, out, err);
    if (!args.empty() && args[0] == "diff") {
        std::vector<fs::path> dirs;
        fs::path page;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--out" && i + 1 < args.size())
                page = args[++i];
            else
                dirs.push_back(args[i]);
        }
        if (dirs.size() != 2) return Usage(err, "diff wants two sweep folders");
        const auto a = ReadBalanceRuns(dirs[0] / "runs.csv", err);
        // The second folder is read only after the first has been, so a failed first read ends the
        // command at once.
        const auto b = a ? ReadBalanceRuns(dirs[1] / "runs.csv", err) : std::nullopt;
        if (!a || !b) return 1;
        const std::string text = BalanceDiff(*a, *b);
        // Printed before the page is written, so the comparison still reaches the caller when the
        // page cannot be saved.
        out << text;
        if (!page.empty()) {
            std::error_code ec;
            fs::create_directories(page, ec);
            if (!WriteText(page / "diff.html",
                           BalanceDiffHtml(SummariseBalance(*a), SummariseBalance(*b), text), err))
                return 1;
        }
        return 0;
    }
    if (!args.empty() && args[0] == "merge") {
        std::vector<fs::path> dirs;
        fs::path target;
        for (std::size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--out" && i + 1 < args.size()) {
                target = args[++i];
            } else {
                dirs.push_back(args[i]);
            }
        }
        // A trailing --out with no value was collected as a folder above and left the target
        // empty, so it ends here as a usage error.
        if (dirs.empty() || target.empty())
            return Usage(err, "merge wants sweep folders and --out DIR");
        std::vector<BalanceRun> runs;
        bool tapes = false;
        for (const fs::path& d : dirs) {
            auto some = ReadBalanceRuns(d / "runs.csv", err);
            if (!some) return 1;
            // Raw runs are joined, not rates: 1 pass of 2 and 8 of 8 make 9 of 10, where averaging
            // 50% and 100% would give 75%. A folder named twice adds its runs twice.
            runs.insert(runs.end(), some->begin(), some->end());
            std::error_code ec;
            tapes = tapes || fs::is_directory(d / "tapes", ec);
        }
        std::error_code ec;
        fs::create_directories(target, ec);
        if (!WriteBalanceSweep(target, runs, assetRoot, {.tapes = tapes}, err)) return 1;
        out << kName << ": merged " << runs.size() << " runs from " << dirs.size()
            << " folders into " << target.string() << "\n";
        return 0;
    }
    BalanceSweep sweep = BalanceSweep::Defaults();
    for (std::size_t i = 0; i < args.size(); ++i) {
        // The answer has three cases: nullopt for an argument the sweep does not know, an empty
        // string for one it accepted, and otherwise the text of what is wrong.
        const auto error = sweep.ParseOption(args, i);
        if (!error) return Usage(err, "unknown argument \"" + args[i] + "\"");
        if (!error->empty()) return Usage(err, *error);
    }
    if (sweep.out.empty()) return Usage(err, "--out DIR is required");
    // A steady clock does not jump when the system time is changed. The span covers the playing
    // only, not the writing of the report.
    const auto start = std::chrono::steady_clock::now();
    const auto runs = PlayBalanceSweep(sweep, assetRoot, err);
    if (!runs) return 1;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // plainPlay holds only when no store, play count or rule change was given. The level pages may
    // then offer a plain play command, which passes none of these and so could not repeat a run
    // that used them.
    if (!WriteBalanceSweep(sweep.out, *runs, assetRoot,
                           {.wallSeconds = wall,
                            .tapes = sweep.keepTapes,
                            .plainPlay = !sweep.store && !sweep.plays && !sweep.changedRules},
                           err))
        return 1;
    char line[200];
    // kName views a whole string literal, so its data() ends in a null as %s needs; a view of part
    // of a string would not.
    std::snprintf(line, sizeof line,
                  "%s: %zu runs of %zu cases in %.1f s wall with %d jobs; wrote %s\n", kName.data(),
                  runs->size(), sweep.CaseCount(), wall, sweep.jobs,
                  (sweep.out / "report.html").string().c_str());
    out << line;
    return 0;
}
