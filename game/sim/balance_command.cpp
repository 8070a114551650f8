/*
 * Lets bots play the game over many levels and seeds, and turns the outcomes into CSV files and an
 * HTML report; it can also merge finished sweeps and compare two of them. RunBalanceCommand parses
 * the arguments into a Sweep, Play splits its cases among forked jobs that write part files, and
 * WriteSweep sorts the collected runs and writes the results. Rows in the runs.csv format link the
 * stages: part files, merge and diff all read them back through ReadRuns, so BalanceRunCsv and
 * ParseBalanceRun must agree on the order of fields. Per-level figures are computed from those
 * runs by SummariseBalance.
 */
#include "game/sim/balance_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/resources.h"
#include "game/data/item_catalog.h"
#include "game/level/global_form.h"
#include "game/level/level_form.h"
#include "game/sim/play_session.h"

namespace fs = std::filesystem;

namespace {

// Also printed with %s through data(), which works only because the view covers a whole string
// literal and so ends in a null character.
constexpr std::string_view kName = "skyhop-sim balance";

// Empty pieces are kept: "a,,b" gives three parts and an empty text gives one. ParseBalanceRun
// relies on this to count fields. The parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

// "3" or "1-100", both ends at least `minimum`.
bool ParseRange(std::string_view text, int minimum, std::vector<int>& out) {
    const auto dash = text.find('-');
    int lo = 0, hi = 0;
    if (dash == std::string_view::npos) {
        if (!eng::ParseWhole(text, lo)) return false;
        hi = lo;
    } else if (!eng::ParseWhole(text.substr(0, dash), lo) ||
               !eng::ParseWhole(text.substr(dash + 1), hi)) {
        return false;
    }
    // The checks run in this order so that the subtraction cannot overflow: by then both ends are
    // at least `minimum`, which callers give as 0 or 1. "5-3" is refused, and a range holds at
    // most 100001 values.
    if (lo < minimum || hi < lo || hi - lo > 100000) return false;
    // Reached only for a valid range, so a refused text leaves the caller's earlier values in
    // place.
    out.clear();
    for (int v = lo; v <= hi; ++v) out.push_back(v);
    return true;
}

// The unit of work that is split among shards and jobs. Its repeated runs stay together in one
// session.
struct Case {
    int level, seed;
    BotKind bot;
};

// What one invocation plays. `shard` counts from 0 although the command line counts from 1, and
// without a `levelTable` no override is made. Forked jobs inherit the whole value, so nothing has
// to be passed to them.
struct Sweep {
    std::vector<int> levels, seeds;
    std::vector<BotKind> bots;
    int runs = 1, jobs = 1, shard = 0, shards = 1;
    fs::path out;
    eng::SimulatedHostOptions ads;
    std::optional<std::string> levelTable;  // text served as the level table
};

// The cases this shard plays, in sweep order.
std::vector<Case> Cases(const Sweep& sweep) {
    std::vector<Case> all;
    for (int level : sweep.levels)
        for (BotKind bot : sweep.bots)
            for (int seed : sweep.seeds) all.push_back({level, seed, bot});
    std::vector<Case> mine;
    // Cases are dealt out in turn: of 4 shards, the one with index 1 gets cases 1, 5, 9 and so on.
    // Shards started with the same levels, bots and seeds cover each case exactly once, since the
    // order of `all` depends on nothing else.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(sweep.shards)) == sweep.shard)
            mine.push_back(all[i]);
    return mine;
}

// Plays one case on a fresh store; false with `error` when the game got stuck.
bool PlayCase(const Case& c, const Sweep& sweep, const std::string& assetRoot,
              std::vector<BalanceRun>& rows, std::string& error) {
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    options.seed = static_cast<std::uint32_t>(c.seed);
    options.ads = sweep.ads;
    options.beforeGame = [&sweep](eng::Application& app) {
        if (sweep.levelTable && app.services().resources)
            app.services().resources->OverrideText(std::string(LevelForm::kPath),
                                                   *sweep.levelTable);
    };
    PlaySession session(options);
    // Set once, before the first run. Later runs continue with the same session and bot, so run 2
    // can depend on what run 1 left behind; every row is still filed under the case's level.
    session.prefs().SetInt("ENDLESS_LEVEL", c.level);
    // Unsigned arithmetic wraps at 32 bits, so the result is well defined and repeatable. Seed 0
    // gives 1 and seed 1 gives 2654435762; the bot's seed never equals the one the game gets.
    Bot bot(c.bot, static_cast<std::uint32_t>(c.seed) * 2654435761u + 1u);
    for (int r = 1; r <= sweep.runs; ++r) {
        const auto report = session.PlayRun(bot, &error);
        if (!report) {
            error = eng::Cat("level ", c.level, " ", BotKindName(c.bot), " seed ", c.seed, " run ",
                             r, ": ", error);
            // Rows of the runs that did finish stay in `rows`, and the caller still writes them
            // out.
            return false;
        }
        BalanceRun row;
        row.level = c.level;
        row.bot = std::string(BotKindName(c.bot));
        row.seed = c.seed;
        row.run = r;
        row.result = report->result;
        row.bounces = report->bounces;
        row.points = report->points;
        row.diamonds = report->diamonds;
        row.revives = report->revives;
        row.autoJumps = report->autoJumps;
        row.endZ = report->endZ;
        row.seconds = report->seconds;
        row.hash = report->hash;
        rows.push_back(row);
    }
    return true;
}

// The header is accepted only as the first line and is optional, because part files have none. One
// malformed row rejects the whole file, while an empty file gives an empty list. Blank lines are
// skipped but counted, so reported numbers match the file.
std::optional<std::vector<BalanceRun>> ReadRuns(const fs::path& file, std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        err << kName << ": cannot read " << file.string() << "\n";
        return std::nullopt;
    }
    std::vector<BalanceRun> runs;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (number == 1 && line == BalanceRunsHeader()) continue;
        if (line.empty()) continue;
        std::string why;
        auto run = ParseBalanceRun(line, &why);
        if (!run) {
            err << kName << ": " << file.string() << " line " << number << ": " << why << "\n";
            return std::nullopt;
        }
        runs.push_back(*run);
    }
    return runs;
}

std::optional<std::vector<BalanceLevel>> ReadLevels(const fs::path& dir, std::ostream& err) {
    // levels.csv is derived from runs.csv: read the source so the two never disagree.
    auto runs = ReadRuns(dir / "runs.csv", err);
    if (!runs) return std::nullopt;
    return SummariseBalance(*runs);
}

std::vector<PricedItem> PricedItems(const std::string& assetRoot) {
    std::vector<PricedItem> items;
    for (auto [file, what] : {std::pair{"Form/RoleForm.json", "role"},
                              std::pair{"Form/PlatformForm.json", "platform"}}) {
        std::ifstream in(fs::path(assetRoot) / file);
        std::stringstream text;
        text << in.rdbuf();
        const auto json = eng::ParseOrderedJson(text.str(), file);
        // A file that does not parse to an object is passed over, and the report then simply lacks
        // its items.
        if (!json || !json->is_object()) continue;
        for (const auto& [key, row] : json->items()) {
            const ItemInfo info = ReadItemRow(row, what);
            // `parm` is taken as the price, and only for items that are bought; other unlock types
            // have no place in the affordability table.
            if (info.type == UnlockType::Buy && info.parm > 0)
                items.push_back({info.id, what, info.parm});
        }
    }
    return items;
}

bool WriteFile(const fs::path& path, const std::string& text, std::ostream& err) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing comes before the check because buffered text may fail to reach the disk only at this
    // point. A file that could not be opened is caught by the same check.
    out.close();
    if (!out) {
        err << kName << ": cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// runs.csv, levels.csv and report.html in `dir`.
bool WriteSweep(const fs::path& dir, std::vector<BalanceRun> runs, const std::string& assetRoot,
                double wallSeconds, std::ostream& err) {
    // Makes the output independent of how cases were spread over jobs or shards. It also fixes the
    // order in which SummariseBalance first meets the bots: by name within the lowest level.
    std::stable_sort(runs.begin(), runs.end(), [](const BalanceRun& a, const BalanceRun& b) {
        return std::tie(a.level, a.bot, a.seed, a.run) < std::tie(b.level, b.bot, b.seed, b.run);
    });
    std::string csv = BalanceRunsHeader() + "\n";
    for (const BalanceRun& r : runs) csv += BalanceRunCsv(r) + "\n";
    const auto levels = SummariseBalance(runs);
    // Writing stops at the first file that fails, so the ones after it are not touched.
    return WriteFile(dir / "runs.csv", csv, err) &&
           WriteFile(dir / "levels.csv", BalanceLevelsCsv(levels), err) &&
           WriteFile(dir / "report.html",
                     BalanceReportHtml(levels, PricedItems(assetRoot), wallSeconds), err);
}

// Counts line ends, so a row that is only half written does not count yet, and a file that does
// not exist yet counts as 0.
std::size_t CountLines(const fs::path& file) {
    std::ifstream in(file);
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

void Progress(std::ostream& err, std::size_t done, std::size_t total, double seconds) {
    // Nothing is printed when standard error goes to a file or a pipe, where the carriage return
    // could not overwrite the previous state.
    if (!isatty(STDERR_FILENO)) return;
    char line[96];
    std::snprintf(line, sizeof line, "\r%s: %zu/%zu runs, %.0f s ", kName.data(), done, total,
                  seconds);
    err << line << std::flush;
}

// Returns 0 when every job succeeded and 1 otherwise. A stuck case does not discard the sweep: the
// rows written so far are still collected and reported, and only the exit code tells of the
// failure.
int Play(const Sweep& sweep, const std::string& assetRoot, std::ostream& out, std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::error_code ec;
    fs::create_directories(sweep.out, ec);
    if (ec || !fs::is_directory(sweep.out)) {
        err << kName << ": cannot make the folder " << sweep.out.string() << "\n";
        return 1;
    }
    const std::vector<Case> cases = Cases(sweep);
    const std::size_t total = cases.size() * static_cast<std::size_t>(sweep.runs);
    // No job is left without a case: 3 cases with --jobs 8 run as 3 jobs. The lower bound of 1
    // covers a shard that received no cases, which then yields an empty report.
    const int jobs = std::max(1, std::min<int>(sweep.jobs, static_cast<int>(cases.size())));
    // Each job plays every jobs-th case into its own part file, a row per line as it goes.
    std::vector<fs::path> parts;
    std::vector<pid_t> children;
    for (int j = 0; j < jobs; ++j)
        parts.push_back(sweep.out / (".part-" + std::to_string(j) + ".csv"));
    // With 3 jobs, job 1 plays cases 1, 4, 7 and so on. The first stuck case ends the job, leaving
    // its remaining cases unplayed. The result doubles as the exit code of a child process.
    auto playJob = [&](int j) {
        std::ofstream part(parts[static_cast<std::size_t>(j)], std::ios::trunc);
        for (std::size_t i = static_cast<std::size_t>(j); i < cases.size();
             i += static_cast<std::size_t>(jobs)) {
            std::vector<BalanceRun> rows;
            std::string error;
            const bool ok = PlayCase(cases[i], sweep, assetRoot, rows, error);
            for (const BalanceRun& r : rows) part << BalanceRunCsv(r) << "\n";
            // Flushed after each case so that CountLines, which reads the file from outside, can
            // show progress.
            part.flush();
            if (!ok) {
                err << kName << ": " << error << "\n";
                return 1;
            }
            if (jobs == 1) Progress(err, CountLines(parts[0]), total, elapsed());
        }
        // The stream keeps any earlier write error, so a part file that could not be written makes
        // the job fail.
        return part ? 0 : 1;
    };
    int failed = 0;
    if (jobs == 1) {
        failed = playJob(0);
    } else {
        // A child starts with a copy of any unflushed text and could print it a second time.
        out.flush();
        err.flush();
        for (int j = 0; j < jobs; ++j) {
            const pid_t pid = fork();
            if (pid < 0) {
                err << kName << ": cannot start job " << j + 1 << "\n";
                failed = 1;
                // No further jobs are started, but those already running are still waited for
                // below.
                break;
            }
            if (pid == 0) {
                eng::Log::SetPrintLevel(eng::LogLevel::Error);
                // Ends the child without running exit handlers or static destructors copied from
                // the parent. The job's part file is already closed, because its stream lives
                // inside playJob.
                std::_Exit(playJob(j));
            }
            children.push_back(pid);
        }
        std::size_t running = children.size();
        while (running > 0) {
            int status = 0;
            // WNOHANG returns at once when no child has ended, which leaves time to update the
            // progress line between polls. After a child is collected the loop asks again without
            // sleeping, so several that ended together are handled in one go.
            const pid_t done = waitpid(-1, &status, WNOHANG);
            if (done > 0) {
                --running;
                // A child killed by a signal has no exit code, so that case is tested first and
                // counts as a failure too.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
                continue;
            }
            std::size_t rows = 0;
            for (const fs::path& p : parts) rows += CountLines(p);
            Progress(err, rows, total, elapsed());
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    std::vector<BalanceRun> runs;
    for (const fs::path& p : parts) {
        auto some = ReadRuns(p, err);
        if (!some) return 1;
        runs.insert(runs.end(), some->begin(), some->end());
        // A part is deleted only after it was read in full. If one cannot be read, it and the
        // later ones stay in the output folder.
        fs::remove(p, ec);
    }
    // Taken before the results are written, so the reported time covers playing and collecting
    // only.
    const double wall = elapsed();
    if (isatty(STDERR_FILENO)) err << "\n";
    if (!WriteSweep(sweep.out, runs, assetRoot, wall, err)) return 1;
    char line[160];
    std::snprintf(line, sizeof line,
                  "%s: %zu runs of %zu cases in %.1f s wall with %d jobs; wrote %s\n", kName.data(),
                  runs.size(), cases.size(), wall, jobs,
                  (sweep.out / "report.html").string().c_str());
    out << line;
    return failed;
}

// Returns 2 so that callers can return its result directly; 1 is kept for failures while reading,
// playing or writing.
int Usage(std::ostream& err, const std::string& why) {
    err << kName << ": " << why
        << "\nusage: skyhop-sim balance [--levels 1-100] [--bots perfect,sloppy,idle] [--seeds "
           "1-5] [--runs K]\n"
           "                          [--jobs N] [--shard I/N] [--ads SETTINGS] [--set "
           "Global.KEY=VALUE]\n"
           "                          [--level-table FILE] --out DIR\n"
           "       skyhop-sim balance merge DIR... --out DIR\n"
           "       skyhop-sim balance diff DIR_A DIR_B\n";
    return 2;
}

// Rounds to whole percent, so 0.996 is shown as "100%".
std::string Percent(double rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * rate);
    return text;
}

// Quotes pass through unchanged, so the result suits text between tags, where the callers put it,
// but not attribute values.
std::string Escape(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

const char* BotColour(std::size_t i) {
    static const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e"};
    // The colours repeat after five, so index 5 looks like index 0. Both line plots take the same
    // bot list, which gives a bot the same colour in each.
    return kColours[i % std::size(kColours)];
}

// A plot of one value per level, a line per bot.
std::string LinePlot(const std::string& title, const std::vector<BalanceLevel>& levels,
                     const std::vector<std::string>& bots, double (*value)(const BalanceLevel&),
                     double top, const std::string& unit) {
    // The margins leave a plotting area of 830 by 200, from (50, 30) to (880, 230).
    constexpr double kW = 900, kH = 260, kL = 50, kR = 20, kT = 30, kB = 30;
    int lo = 1 << 30, hi = 0;
    for (const auto& l : levels) {
        lo = std::min(lo, l.level);
        hi = std::max(hi, l.level);
        // The given `top` is only a minimum for the axis; a larger value stretches it so that no
        // point leaves the frame.
        top = std::max(top, value(l));
    }
    // Without levels there is nothing to draw, and a top of 0 would be a divisor in y().
    if (levels.empty() || top <= 0.0) return "";
    // Levels 1 to 100 run from x 50 to x 880. A single level is put in the middle, which avoids
    // dividing by a range of 0.
    auto x = [&](int level) {
        return kL + (kW - kL - kR) * (hi == lo ? 0.5 : double(level - lo) / (hi - lo));
    };
    // SVG counts y downwards, so the ratio is turned round: the top value lands at y 30 and 0 at y
    // 230.
    auto y = [&](double v) { return kT + (kH - kT - kB) * (1.0 - v / top); };
    std::ostringstream svg;
    svg << "<h2>" << Escape(title) << "</h2>\n<svg xmlns='http://www.w3.org/2000/svg' width='" << kW
        << "' height='" << kH << "' font-family='sans-serif' font-size='11'>\n";
    svg << "<rect x='" << kL << "' y='" << kT << "' width='" << kW - kL - kR << "' height='"
        << kH - kT - kB << "' fill='#fafafa' stroke='#ccc'/>\n";
    // Five grid lines at quarters of the axis; a top of 100 labels them 0, 25, 50, 75 and 100.
    for (int i = 0; i <= 4; ++i) {
        const double v = top * i / 4.0;
        svg << "<text x='" << kL - 4 << "' y='" << y(v) + 4 << "' text-anchor='end'>"
            << std::round(v * 100) / 100 << unit << "</text><line x1='" << kL << "' x2='" << kW - kR
            << "' y1='" << y(v) << "' y2='" << y(v) << "' stroke='#eee'/>\n";
    }
    svg << "<text x='" << x(lo) << "' y='" << kH - 10 << "'>level " << lo << "</text><text x='"
        << x(hi) << "' y='" << kH - 10 << "' text-anchor='end'>level " << hi << "</text>\n";
    for (std::size_t b = 0; b < bots.size(); ++b) {
        svg << "<polyline fill='none' stroke-width='2' stroke='" << BotColour(b) << "' points='";
        // Points are joined in list order, so each bot's levels must arrive in ascending order, as
        // SummariseBalance delivers them.
        for (const auto& l : levels)
            if (l.bot == bots[b]) svg << x(l.level) << "," << y(value(l)) << " ";
        svg << "'/>\n<text x='" << kL + 10 + 90 * b << "' y='" << kT - 10 << "' fill='"
            << BotColour(b) << "'>" << Escape(bots[b]) << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

// Runs that ended per level, stacked by cause, over every bot.
std::string CausePlot(const std::vector<BalanceLevel>& levels) {
    // The sorted map gives ascending bars, and its first and last keys serve as the axis labels.
    std::map<int, std::array<int, 3>> ends;  // fell, thorns, timeout
    int most = 0;
    for (const auto& l : levels) {
        auto& e = ends[l.level];
        e[0] += l.fell;
        e[1] += l.thorns;
        e[2] += l.timeouts;
        // The tallest stack sets the scale. Passed runs are not part of it.
        most = std::max(most, e[0] + e[1] + e[2]);
    }
    if (ends.empty()) return "";
    constexpr double kW = 900, kH = 260, kL = 50, kR = 20, kT = 30, kB = 30;
    // Every level present gets an equal share of the width, whatever its number, so a gap in the
    // swept levels leaves no gap between the bars.
    const double slot = (kW - kL - kR) / static_cast<double>(ends.size());
    std::ostringstream svg;
    svg << "<h2>Ends by cause per level (all bots)</h2>\n<svg xmlns='http://www.w3.org/2000/svg' "
           "width='"
        << kW << "' height='" << kH << "' font-family='sans-serif' font-size='11'>\n";
    static const char* kCauses[] = {"fell", "thorns", "timeout"};
    static const char* kFill[] = {"#8c564b", "#e377c2", "#7f7f7f"};
    for (int c = 0; c < 3; ++c)
        svg << "<rect x='" << kL + 10 + 80 * c << "' y='" << kT - 20
            << "' width='10' height='10' fill='" << kFill[c] << "'/><text x='" << kL + 24 + 80 * c
            << "' y='" << kT - 11 << "'>" << kCauses[c] << "</text>\n";
    svg << "<text x='" << kL - 4 << "' y='" << kT + 4 << "' text-anchor='end'>" << most
        << "</text><text x='" << kL - 4 << "' y='" << kH - kB << "' text-anchor='end'>0</text>\n";
    std::size_t i = 0;
    for (const auto& [level, e] : ends) {
        // Each segment sits on the one before it. With a tallest stack of 10 and ends of 4, 1 and
        // 0, the first is 80 high from y 150 to 230, the second 20 high from y 130 to 150, and the
        // third is left out.
        double base = kH - kB;
        for (int c = 0; c < 3; ++c) {
            const double h = most ? (kH - kT - kB) * e[static_cast<std::size_t>(c)] / most : 0.0;
            if (h > 0)
                svg << "<rect x='" << kL + slot * i << "' y='" << base - h << "' width='"
                    << std::max(1.0, slot - 1) << "' height='" << h << "' fill='" << kFill[c]
                    << "'><title>level " << level << ": " << e[static_cast<std::size_t>(c)] << " "
                    << kCauses[c] << "</title></rect>\n";
            base -= h;
        }
        ++i;
    }
    svg << "<text x='" << kL << "' y='" << kH - 10 << "'>level " << ends.begin()->first
        << "</text><text x='" << kW - kR << "' y='" << kH - 10 << "' text-anchor='end'>level "
        << ends.rbegin()->first << "</text>\n</svg>\n";
    return svg.str();
}

// Lists each bot once, in order of first appearance. The report uses this one order for plot lines
// and table columns.
std::vector<std::string> BotsOf(const std::vector<BalanceLevel>& levels) {
    std::vector<std::string> bots;
    for (const auto& l : levels)
        if (std::find(bots.begin(), bots.end(), l.bot) == bots.end()) bots.push_back(l.bot);
    return bots;
}

}  // namespace

// ReadRuns recognises a header only by an exact match with this text, and ParseBalanceRun reads
// the fields by these positions. A change here needs the same change in BalanceRunCsv and the
// parser.
std::string BalanceRunsHeader() {
    return "level,bot,seed,run,result,cause,bounces,points,diamonds,revives,auto_jumps,end_z,"
           "seconds,hash";
}

// The single result becomes two columns: a pass is written as "passed,none" and a fall as
// "ended,fell". Fields are not quoted, so none may contain a comma. Distance and time keep two
// decimals, and because fresh runs also pass through part files, they are rounded just like runs
// read from an older sweep.
std::string BalanceRunCsv(const BalanceRun& r) {
    const bool passed = r.result == "passed";
    char tail[96];
    std::snprintf(tail, sizeof tail, "%.2f,%.2f", r.endZ, r.seconds);
    return eng::Cat(r.level, ",", r.bot, ",", r.seed, ",", r.run, ",", passed ? "passed" : "ended",
                    ",", passed ? "none" : r.result, ",", r.bounces, ",", r.points, ",", r.diamonds,
                    ",", r.revives, ",", r.autoJumps, ",", tail, ",", r.hash);
}

std::optional<BalanceRun> ParseBalanceRun(std::string_view line, std::string* error) {
    const auto f = Split(line, ',');
    auto fail = [&](std::string why) -> std::optional<BalanceRun> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // An exact count also catches a row cut short, before any field is accessed by index.
    if (f.size() != 14) return fail(eng::Cat("a runs.csv row has 14 fields, this one ", f.size()));
    BalanceRun r;
    r.bot = std::string(f[1]);
    if (!ParseBotKind(r.bot)) return fail("unknown bot \"" + r.bot + "\"");
    if (f[4] != "passed" && f[4] != "ended")
        return fail("result is passed or ended, not \"" + std::string(f[4]) + "\"");
    // Joins the two columns back into one result. For a passed run the cause column is not looked
    // at.
    r.result = f[4] == "passed" ? "passed" : std::string(f[5]);
    if (r.result != "passed" && r.result != "fell" && r.result != "thorns" && r.result != "timeout")
        return fail("unknown end cause \"" + std::string(f[5]) + "\"");
    if (!eng::ParseWhole(f[0], r.level) || !eng::ParseWhole(f[2], r.seed) ||
        !eng::ParseWhole(f[3], r.run) || !eng::ParseWhole(f[6], r.bounces) ||
        !eng::ParseWhole(f[7], r.points) || !eng::ParseWhole(f[8], r.diamonds) ||
        !eng::ParseWhole(f[9], r.revives) || !eng::ParseWhole(f[10], r.autoJumps) ||
        !eng::ParseWhole(f[11], r.endZ) || !eng::ParseWhole(f[12], r.seconds))
        return fail("a number field is not a number");
    // The hash stays text and is not checked.
    r.hash = std::string(f[13]);
    return r;
}

// Groups the runs by level, then by the order in which bots first appear, and gives one summary
// per group; no runs give no summaries. The groups point into `runs`, which must stay unchanged
// while they are in use.
std::vector<BalanceLevel> SummariseBalance(const std::vector<BalanceRun>& runs) {
    std::vector<std::string> bots;
    for (const auto& r : runs)
        if (std::find(bots.begin(), bots.end(), r.bot) == bots.end()) bots.push_back(r.bot);
    std::map<std::pair<int, std::size_t>, std::vector<const BalanceRun*>> groups;
    for (const auto& r : runs) {
        const auto b =
            static_cast<std::size_t>(std::find(bots.begin(), bots.end(), r.bot) - bots.begin());
        groups[{r.level, b}].push_back(&r);
    }
    std::vector<BalanceLevel> levels;
    for (const auto& [key, group] : groups) {
        BalanceLevel l;
        l.level = key.first;
        l.bot = bots[key.second];
        l.runs = static_cast<int>(group.size());
        std::vector<int> bounces;
        double diamonds = 0.0;
        for (const BalanceRun* r : group) {
            // Each comparison adds 0 or 1, so the four counters add up to the number of runs when
            // every result is one that ParseBalanceRun accepts.
            l.passed += r->result == "passed";
            l.fell += r->result == "fell";
            l.thorns += r->result == "thorns";
            l.timeouts += r->result == "timeout";
            bounces.push_back(r->bounces);
            diamonds += r->diamonds;
        }
        std::sort(bounces.begin(), bounces.end());
        const std::size_t n = bounces.size();
        // Bounces of 2, 3, 7 and 9 give 5, the mean of the middle two; an odd number gives the
        // middle one. A group has at least one run, because it is created by adding one.
        l.medianBounces = n % 2 ? bounces[n / 2] : 0.5 * (bounces[n / 2 - 1] + bounces[n / 2]);
        l.passRate = static_cast<double>(l.passed) / l.runs;
        l.meanDiamonds = diamonds / l.runs;
        levels.push_back(l);
    }
    return levels;
}

// Rounded figures for reading. BalanceDiff gets its rates from the runs instead, so the rounding
// here does not affect a comparison.
std::string BalanceLevelsCsv(const std::vector<BalanceLevel>& levels) {
    std::string csv = "level,bot,runs,pass_rate,median_bounces,fell,thorns,timeout,mean_diamonds\n";
    for (const auto& l : levels) {
        char nums[64];
        std::snprintf(nums, sizeof nums, "%.3f,%.1f", l.passRate, l.medianBounces);
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.2f", l.meanDiamonds);
        csv += eng::Cat(l.level, ",", l.bot, ",", l.runs, ",", nums, ",", l.fell, ",", l.thorns,
                        ",", l.timeouts, ",", mean, "\n");
    }
    return csv;
}

// Walks a bot through the levels using average earnings. If level 1 yields 4 with a pass rate of
// 0.8 and level 2 yields 6 with 0.3, a price of 20 takes 4 runs: savings of 4, 10, 16 and 22.
// Without an answer from the data the result is empty.
std::optional<int> RunsToAfford(const std::vector<BalanceLevel>& levels, std::string_view bot,
                                int price) {
    // Sorted by level, so the walk starts at the lowest level swept for this bot, which need not
    // be 1.
    std::map<int, const BalanceLevel*> byLevel;
    for (const auto& l : levels)
        if (l.bot == bot) byLevel[l.level] = &l;
    if (byLevel.empty()) return std::nullopt;
    double saved = 0.0;
    int runs = 0;
    auto at = byLevel.begin();
    // A player who keeps failing a level keeps playing it; give up once nothing more is earned.
    while (saved < price && runs < 100000) {
        const BalanceLevel& l = *at->second;
        // A level that is neither passed nor pays would be repeated without any gain. One that
        // pays nothing but is usually passed is no obstacle.
        if (l.meanDiamonds <= 0.0 && l.passRate < 0.5) return std::nullopt;
        saved += l.meanDiamonds;
        ++runs;
        // A pass rate of at least one half counts as passing on the first try; below that the bot
        // stays on the level for another run.
        if (l.passRate >= 0.5) {
            auto next = std::next(at);
            // The walk does not jump over levels that were not swept: after 1, 2, 3 and 5 it stops
            // at 3. If the price is not reached by then, the figures cannot tell how many runs it
            // would take.
            if (next == byLevel.end() || next->first != l.level + 1) {
                if (saved < price) return std::nullopt;
                break;
            }
            at = next;
        }
    }
    // The cap on runs can also end the loop, with too little saved.
    return saved >= price ? std::optional<int>(runs) : std::nullopt;
}

// Builds the whole page as one string, with styles and plots inline, so the report needs no other
// file. The bot order is worked out once and shared by the plots and the table.
std::string BalanceReportHtml(const std::vector<BalanceLevel>& levels,
                              const std::vector<PricedItem>& items, double wallSeconds) {
    const auto bots = BotsOf(levels);
    int runs = 0;
    for (const auto& l : levels) runs += l.runs;
    std::ostringstream html;
    html << "<!DOCTYPE html>\n<html><head><meta charset='utf-8'><title>Skyhop balance</title>\n"
            "<style>body{font-family:sans-serif;margin:24px;color:#222}table{border-collapse:"
            "collapse}"
            "td,th{border:1px solid #ccc;padding:3px "
            "8px;text-align:right}th{background:#f0f0f0}</style>"
            "</head><body>\n<h1>Skyhop balance</h1>\n";
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "<p>%d runs over %zu level-and-bot cells; swept in %.1f s wall.</p>\n", runs,
                  levels.size(), wallSeconds);
    html << summary;
    // The lambdas capture nothing, which lets them convert to the plain function pointer LinePlot
    // takes. The axis stays at 100 here because a pass rate cannot exceed 1.
    html << LinePlot(
        "Pass rate per level", levels, bots,
        [](const BalanceLevel& l) { return 100.0 * l.passRate; }, 100.0, "%");
    html << CausePlot(levels);
    // The axis reaches at least 1, so a sweep that earned nothing still gets a plot with its lines
    // at 0.
    html << LinePlot(
        "Diamonds earned per run", levels, bots,
        [](const BalanceLevel& l) { return l.meanDiamonds; }, 1.0, "");
    html << "<h2>Runs to afford each item from a fresh "
            "store</h2>\n<table><tr><th>item</th><th>kind</th><th>price</th>";
    for (const auto& b : bots) html << "<th>" << Escape(b) << "</th>";
    html << "</tr>\n";
    for (const PricedItem& item : items) {
        html << "<tr><td>" << item.id << "</td><td>" << item.what << "</td><td>" << item.price
             << "</td>";
        for (const auto& b : bots) {
            const auto n = RunsToAfford(levels, b, item.price);
            // "never" stands for any empty answer, including a walk that ran out of swept levels
            // before reaching the price.
            html << "<td>" << (n ? std::to_string(*n) : std::string("never")) << "</td>";
        }
        html << "</tr>\n";
    }
    html << "</table>\n<h2>Levels</h2>\n<table><tr><th>level</th><th>bot</th><th>runs</"
            "th><th>pass</th>"
            "<th>median "
            "bounces</th><th>fell</th><th>thorns</th><th>timeout</th><th>diamonds</th></tr>\n";
    for (const auto& l : levels) {
        char d[32];
        std::snprintf(d, sizeof d, "%.1f", l.meanDiamonds);
        html << "<tr><td>" << l.level << "</td><td>" << Escape(l.bot) << "</td><td>" << l.runs
             << "</td><td>" << Percent(l.passRate) << "</td><td>" << l.medianBounces << "</td><td>"
             << l.fell << "</td><td>" << l.thorns << "</td><td>" << l.timeouts << "</td><td>" << d
             << "</td></tr>\n";
    }
    html << "</table>\n</body></html>\n";
    return html.str();
}

// Compares only cells found in both sweeps; a level or bot present in just one is ignored. A drop
// from 0.80 to 0.62 reads "harder by 18 points (pass 80% -> 62%)". Differences below one point are
// left out, and equally large ones keep the order of `after`.
std::string BalanceDiff(const std::vector<BalanceLevel>& before,
                        const std::vector<BalanceLevel>& after) {
    struct Change {
        int level;
        std::string bot;
        double from, to;
    };
    std::vector<Change> changes;
    for (const auto& a : after)
        for (const auto& b : before)
            if (a.level == b.level && a.bot == b.bot && std::fabs(a.passRate - b.passRate) >= 0.01)
                changes.push_back({a.level, a.bot, b.passRate, a.passRate});
    std::stable_sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
        return std::fabs(x.to - x.from) > std::fabs(y.to - y.from);
    });
    if (changes.empty()) return "no level changed\n";
    std::string text;
    for (const auto& c : changes) {
        char line[160];
        std::snprintf(line, sizeof line, "level %d %s: %s by %.0f points (pass %s -> %s)\n",
                      c.level, c.bot.c_str(), c.to < c.from ? "harder" : "easier",
                      100.0 * std::fabs(c.to - c.from), Percent(c.from).c_str(),
                      Percent(c.to).c_str());
        text += line;
    }
    return text;
}

// Returns 0 on success, 1 when reading, playing or writing fails, and 2 for bad arguments. "diff"
// and "merge" are recognised only as the first argument; anything else is parsed as options of a
// new sweep.
int RunBalanceCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err) {
    if (!args.empty() && args[0] == "diff") {
        if (args.size() != 3) return Usage(err, "diff wants two sweep folders");
        const auto a = ReadLevels(args[1], err);
        // The second folder is read only if the first was, so a failure is reported once.
        const auto b = a ? ReadLevels(args[2], err) : std::nullopt;
        if (!a || !b) return 1;
        out << BalanceDiff(*a, *b);
        return 0;
    }
    if (!args.empty() && args[0] == "merge") {
        std::vector<fs::path> dirs;
        fs::path target;
        for (std::size_t i = 1; i < args.size(); ++i) {
            // The option may stand anywhere among the folders, since everything else is taken as a
            // folder. A final --out without a value also lands there, and the missing target then
            // leads to the usage text.
            if (args[i] == "--out" && i + 1 < args.size()) {
                target = args[++i];
            } else {
                dirs.push_back(args[i]);
            }
        }
        if (dirs.empty() || target.empty())
            return Usage(err, "merge wants sweep folders and --out DIR");
        std::vector<BalanceRun> runs;
        for (const fs::path& d : dirs) {
            auto some = ReadRuns(d / "runs.csv", err);
            if (!some) return 1;
            // Rows are joined without looking for duplicates, so folders that share cases count
            // them twice in every average.
            runs.insert(runs.end(), some->begin(), some->end());
        }
        std::error_code ec;
        fs::create_directories(target, ec);
        // The wall time is given as 0 because runs.csv does not record how long a sweep took.
        if (!WriteSweep(target, runs, assetRoot, 0.0, err)) return 1;
        out << kName << ": merged " << runs.size() << " runs from " << dirs.size()
            << " folders into " << target.string() << "\n";
        return 0;
    }
    Sweep sweep;
    // Defaults are filled in before the options are read, so an option replaces its default as a
    // whole.
    ParseRange("1-100", 1, sweep.levels);
    ParseRange("1-5", 0, sweep.seeds);
    sweep.bots = {BotKind::Perfect, BotKind::Sloppy, BotKind::Idle};
    sweep.ads =
        eng::ParseSimulatedHostOptions("load=0.5s,video=3s,ad=2s,open=1s,splash=1s").options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Every option takes a value, so an argument in last place is refused here, and reading
        // the next element stays within the list.
        if (i + 1 >= args.size()) return Usage(err, "\"" + a + "\" is unknown or wants a value");
        const std::string& v = args[++i];
        if (a == "--levels") {
            if (!ParseRange(v, 1, sweep.levels))
                return Usage(err, "--levels wants N or A-B of levels from 1");
        } else if (a == "--seeds") {
            if (!ParseRange(v, 0, sweep.seeds)) return Usage(err, "--seeds wants S or A-B");
        } else if (a == "--bots") {
            sweep.bots.clear();
            for (std::string_view name : Split(v, ',')) {
                const auto bot = ParseBotKind(name);
                if (!bot)
                    return Usage(err, "--bots lists perfect, sloppy or idle, not \"" +
                                          std::string(name) + "\"");
                sweep.bots.push_back(*bot);
            }
        } else if (a == "--runs" || a == "--jobs") {
            int& n = a == "--runs" ? sweep.runs : sweep.jobs;
            if (!eng::ParseWhole(v, n) || n < 1 || n > 1000)
                return Usage(err, a + " wants a whole number from 1 to 1000");
        } else if (a == "--shard") {
            const auto slash = v.find('/');
            int i1 = 0, n = 0;
            if (slash == std::string::npos ||
                !eng::ParseWhole(std::string_view(v).substr(0, slash), i1) ||
                !eng::ParseWhole(std::string_view(v).substr(slash + 1), n) || n < 1 || i1 < 1 ||
                i1 > n)
                return Usage(err, "--shard wants I/N with 1 <= I <= N, like 2/4");
            // 2/4 on the command line becomes index 1 of 4, the form Cases compares with a
            // remainder.
            sweep.shard = i1 - 1;
            sweep.shards = n;
        } else if (a == "--ads") {
            const auto parsed = eng::ParseSimulatedHostOptions(v, sweep.ads);
            if (!parsed.ok()) return Usage(err, "--ads: " + parsed.error);
            sweep.ads = parsed.options;
        } else if (a == "--out") {
            sweep.out = v;
        } else if (a == "--set") {
            // Global.KEY=VALUE, applied in this process before anything plays; jobs inherit it.
            const auto eq = v.find('=');
            double value = 0.0;
            if (v.rfind("Global.", 0) != 0 || eq == std::string::npos ||
                !eng::ParseWhole(std::string_view(v).substr(eq + 1), value))
                return Usage(
                    err, "--set wants Global.KEY=NUMBER, like Global.Role_Speed_Max=12, not \"" +
                             v + "\"");
            std::string why;
            // 7 is the length of "Global.". In "Global.Role_Speed_Max=12" the equals sign is at
            // 21, so the key is the 14 characters between. The prefix was checked first and
            // contains no equals sign, so the length cannot go below 0.
            if (!GlobalForm::Set(std::string_view(v).substr(7, eq - 7), value, &why))
                return Usage(err, "--set: " + why);
        } else if (a == "--level-table") {
            std::ifstream in(v, std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            if (!in) {
                err << kName << ": --level-table: cannot read " << v << "\n";
                return 2;
            }
            const auto json = eng::ParseOrderedJson(text.str(), v);
            // Parsed only to check the shape before any job starts, instead of failing in each of
            // them. The original text is what gets kept and handed to the game.
            if (!json || !json->is_object() || json->empty()) {
                err << kName << ": --level-table: " << v
                    << " is not a level table (a JSON object of rows)\n";
                return 2;
            }
            sweep.levelTable = text.str();
        } else {
            return Usage(err, "unknown argument \"" + a + "\"");
        }
    }
    // Checked after the loop because the options may come in any order.
    if (sweep.out.empty()) return Usage(err, "--out DIR is required");
    return Play(sweep, assetRoot, out, err);
}
