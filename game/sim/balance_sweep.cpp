/*
 * Plays a grid of levels, bots and seeds through PlaySession and turns the runs into CSV files and
 * HTML pages. ParseOption fills a BalanceSweep one argument at a time, and PlayBalanceSweep then
 * plays this shard's cases, forking jobs when there is more than one. Jobs share nothing writable
 * in memory but a counter, and hand their rows back as CSV part files, which the parent reads and
 * removes. WriteBalanceSweep sorts whatever runs it is given before writing, so the order in which
 * jobs finished does not show in its files. Rule changes from the options must be in place before
 * the fork, since children inherit them.
 */
#include "game/sim/balance_sweep.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <new>
#include <ostream>
#include <sstream>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/resources/resources.h"
#include "game/data/item_catalog.h"
#include "game/data/pref_keys.h"
#include "game/level/global_form.h"
#include "game/level/level_form.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/sim/tape.h"
#include "game/sim/tape_deck.h"

namespace fs = std::filesystem;

namespace {

// Starts the messages and the progress line. Progress hands its data() to a %s, so this must stay
// a view of a whole literal that ends in a null.
constexpr std::string_view kName = "skyhop-sim balance";

// "3" or "1-100", both ends at least `minimum`.
bool ParseRange(std::string_view text, int minimum, std::vector<int>& out) {
    // A text without a dash is a range of one: "3" gives lo = hi = 3.
    const auto dash = text.find('-');
    int lo = 0, hi = 0;
    if (dash == std::string_view::npos) {
        if (!eng::ParseWhole(text, lo)) return false;
        hi = lo;
    } else if (!eng::ParseWhole(text.substr(0, dash), lo) ||
               !eng::ParseWhole(text.substr(dash + 1), hi)) {
        return false;
    }
    // The span is capped before the list is filled, so a mistyped end can't ask for a huge vector.
    // `out` is untouched on every failure, and callers keep the list they had.
    if (lo < minimum || hi < lo || hi - lo > 100000) return false;
    out.clear();
    for (int v = lo; v <= hi; ++v) out.push_back(v);
    return true;
}

// `ok` tells whether the file could be opened and read. An empty file gives "" with `ok` true,
// because only the string stream notes that nothing was copied.
std::string ReadText(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    ok = static_cast<bool>(in);
    return text.str();
}

// One level played by one bot from one seed. It is the unit that shards and jobs divide; the
// `runs` repeats stay together inside it, as they share a session.
struct Case {
    int level, seed;
    BotChoice bot;
};

// The cases this shard plays, in sweep order.
std::vector<Case> Cases(const BalanceSweep& sweep) {
    std::vector<Case> all;
    for (int level : sweep.levels)
        for (const BotChoice& bot : sweep.bots)
            for (int seed : sweep.seeds) all.push_back({level, seed, bot});
    std::vector<Case> mine;
    // Cases are dealt out in turn, not in blocks, so each shard gets a mix of levels. With --shard
    // 2/4, shard is 1 and shards is 4, and the cases 1, 5, 9 and so on are taken. The shards
    // together cover the grid once, provided they are all started with the same levels, bots and
    // seeds.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (static_cast<int>(i % static_cast<std::size_t>(sweep.shards)) == sweep.shard)
            mine.push_back(all[i]);
    return mine;
}

bool WriteFile(const fs::path& path, const std::string& text, std::ostream& err) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing before the test pushes out the buffered text, so a write that fails at the last
    // moment, as on a full disk, is caught as well.
    out.close();
    if (!out) {
        err << kName << ": cannot write " << path.string() << "\n";
        return false;
    }
    return true;
}

// Plays one case on its own store; false with `error` when the game got stuck or a tape could
// not be written.
bool PlayCase(const Case& c, const BalanceSweep& sweep, const std::string& assetRoot,
              std::vector<BalanceRun>& rows, std::string& error) {
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    // The game's seed comes from the seed and the level but not the bot, so different bots on the
    // same level and seed play with the same game seed.
    options.seed = BalanceGameSeed(c.seed, c.level);
    options.ads = sweep.ads;
    options.beforeGame = [&sweep](eng::Application& app) {
        if (sweep.levelTable && app.services().resources)
            app.services().resources->OverrideText(std::string(LevelForm::kPath),
                                                   *sweep.levelTable);
    };
    // The session and the bot below are made once per case and serve all its runs, so a later run
    // starts from whatever the earlier ones left behind.
    PlaySession session(options);
    // The order matters: the restored store comes first, then the play count and the level are set
    // over it. The other way round, the store's own values could replace the ones the sweep asks
    // for.
    if (sweep.store) RestorePrefs(session.prefs(), *sweep.store);
    if (sweep.plays) session.prefs().SetInt(PrefKeys::PlayTimes.name, *sweep.plays);
    session.prefs().SetInt("ENDLESS_LEVEL", c.level);
    // The bot's seed follows the game's as `play` makes it, so `play --seed` repeats the run.
    Bot bot(c.bot, options.seed * 2654435761u + 1u);
    const std::string botName = BotChoiceName(c.bot);
    for (int r = 1; r <= sweep.runs; ++r) {
        // A tape starts a fresh game: only a case's first run is one (later runs go on in a game
        // that has already played, which no tape holds).
        const bool taping = sweep.keepTapes && r == 1;
        Tape tape;
        if (taping) {
            tape.seed = options.seed;
            tape.ads = sweep.adsText;
            tape.bot = botName;
            tape.level = session.prefs().GetInt("ENDLESS_LEVEL", 1);
            // The preferences and the clock are taken before PlayRun, as the tape has to hold the
            // state the run starts from, not the one it ends in.
            tape.prefs = StoredPrefsJson(session.prefs());
            tape.clock = session.now().ToIso8601(false);
            session.Record(&tape);
        }
        const auto report = session.PlayRun(bot, &error);
        // The recording is detached before the result is looked at, so on either way out the
        // session isn't left with a pointer to a Tape that goes away with this pass of the loop.
        if (taping) session.Record(nullptr);
        if (!report) {
            error = eng::Cat("level ", c.level, " ", botName, " seed ", c.seed, " run ", r, ": ",
                             error);
            return false;
        }
        BalanceRun row;
        row.level = c.level;
        row.bot = botName;
        row.seed = c.seed;
        row.gameSeed = options.seed;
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
        row.trail = report->trail;
        // The row is added before its tape is written. If the tape fails, the caller still gets
        // this row along with those of the earlier runs.
        rows.push_back(row);
        if (taping) {
            tape.end = eng::OrderedJson::parse(report->ToJson());
            std::ostringstream text;
            WriteTape(tape, text);
            std::ostringstream why;
            if (!WriteFile(sweep.out / "tapes" / BalanceTapeName(row), text.str(), why)) {
                error = why.str();
                return false;
            }
        }
    }
    return true;
}

// Each finished run is one line in a part file, so this is a count of runs. A part that doesn't
// exist yet counts as 0, which happens while a job is still starting.
std::size_t CountLines(const fs::path& file) {
    std::ifstream in(file);
    return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

void Progress(std::ostream& err, std::size_t done, std::size_t total, double seconds) {
    // The line is redrawn in place with a carriage return, which makes sense on a terminal but
    // would fill a log file with fragments.
    if (!isatty(STDERR_FILENO)) return;
    char line[96];
    std::snprintf(line, sizeof line, "\r%s: %zu/%zu runs, %.0f s ", kName.data(), done, total,
                  seconds);
    err << line << std::flush;
}

// Longer cases first: a perfect bot on a late level plays minutes.
std::pair<int, int> Effort(const Case& c) {
    int bot = 0;
    switch (c.bot.kind) {
        case BotKind::Perfect:
            bot = 200;
            break;
        case BotKind::Skill:
            bot = 100 + static_cast<int>(100.0f * c.bot.skill);
            break;
        case BotKind::Sloppy:
            bot = 50;
            break;
        case BotKind::Idle:
            break;
    }
    return {bot, c.level};
}

}  // namespace

// Roles come before platforms, each in its file's order. A file that doesn't parse to a JSON
// object adds nothing and raises no error. Without `pricedOnly`, items that aren't bought at a
// positive price are listed too, with a price of 0.
std::vector<PricedItem> BalanceCatalog(const std::string& assetRoot, bool pricedOnly) {
    std::vector<PricedItem> items;
    for (auto [file, what] : {std::pair{"Form/RoleForm.json", "role"},
                              std::pair{"Form/PlatformForm.json", "platform"}}) {
        bool ok = false;
        const std::string text = ReadText((fs::path(assetRoot) / file).string(), ok);
        const auto json = eng::ParseOrderedJson(text, file);
        if (!json || !json->is_object()) continue;
        for (const auto& [key, row] : json->items()) {
            const ItemInfo info = ReadItemRow(row, what);
            const bool priced = info.type == UnlockType::Buy && info.parm > 0;
            if (priced || !pricedOnly) items.push_back({info.id, what, priced ? info.parm : 0});
        }
    }
    return items;
}

BalanceSweep BalanceSweep::Defaults() {
    BalanceSweep sweep;
    ParseRange("1-100", 1, sweep.levels);
    ParseRange("1-5", 0, sweep.seeds);
    sweep.bots = {{.kind = BotKind::Perfect}, {.kind = BotKind::Sloppy}, {.kind = BotKind::Idle}};
    // `adsText` and `ads` are the same settings twice: the text goes into tapes, the parsed form
    // into the session. Change them together, or a tape will describe other ads than the run had.
    sweep.adsText = "load=0.5s,video=3s,ad=2s,open=1s,splash=1s";
    sweep.ads = eng::ParseSimulatedHostOptions(sweep.adsText).options;
    return sweep;
}

// Counts this shard's cases, not the whole grid's, and not runs: the number of runs is this times
// `runs`.
std::size_t BalanceSweep::CaseCount() const { return Cases(*this).size(); }

// Has three kinds of answer: nullopt when the argument isn't one of the sweep's, "" when it was
// taken, and any other text is the error to show. For an option with a value, `i` is left on the
// value, so the caller's own step moves on to the next argument.
std::optional<std::string> BalanceSweep::ParseOption(const std::vector<std::string>& args,
                                                     std::size_t& i) {
    static const std::vector<std::string_view> kOptions = {
        "--levels", "--seeds", "--bots", "--runs",        "--jobs",  "--shard",
        "--ads",    "--out",   "--set",  "--level-table", "--store", "--plays"};
    const std::string& a = args[i];
    if (a == "--keep-tapes") {
        keepTapes = true;
        return "";
    }
    if (std::find(kOptions.begin(), kOptions.end(), a) == kOptions.end()) return std::nullopt;
    if (i + 1 >= args.size()) return "\"" + a + "\" wants a value";
    const std::string& v = args[++i];
    if (a == "--levels") {
        // A repeated --levels replaces the earlier list. Within one list, duplicates are dropped
        // and the first place is kept: "1-5,3,10" gives 1 to 5 and then 10. A level listed twice
        // would otherwise be played twice and counted twice in the results.
        levels.clear();
        for (std::string_view piece : SplitBalanceFields(v, ',')) {
            std::vector<int> some;
            if (!ParseRange(piece, 1, some))
                return "--levels wants N, A-B or a list of them (1-5,10) of levels from 1";
            for (int l : some)
                if (std::find(levels.begin(), levels.end(), l) == levels.end()) levels.push_back(l);
        }
    } else if (a == "--seeds") {
        if (!ParseRange(v, 0, seeds)) return "--seeds wants S or A-B";
    } else if (a == "--bots") {
        bots.clear();
        for (std::string_view name : SplitBalanceFields(v, ',')) {
            const auto bot = ParseBotChoice(name);
            if (!bot)
                return "--bots lists perfect, sloppy, idle or skill=S (0 < S <= 1), not \"" +
                       std::string(name) + "\"";
            if (std::find(bots.begin(), bots.end(), *bot) == bots.end()) bots.push_back(*bot);
        }
    } else if (a == "--runs" || a == "--jobs") {
        int& n = a == "--runs" ? runs : jobs;
        if (!eng::ParseWhole(v, n) || n < 1 || n > 1000)
            return a + " wants a whole number from 1 to 1000";
    } else if (a == "--plays") {
        int n = 0;
        if (!eng::ParseWhole(v, n) || n < 0) return "--plays wants a play count from 0";
        plays = n;
    } else if (a == "--shard") {
        const auto slash = v.find('/');
        int i1 = 0, n = 0;
        if (slash == std::string::npos ||
            !eng::ParseWhole(std::string_view(v).substr(0, slash), i1) ||
            !eng::ParseWhole(std::string_view(v).substr(slash + 1), n) || n < 1 || i1 < 1 || i1 > n)
            return "--shard wants I/N with 1 <= I <= N, like 2/4";
        // Shards are numbered from 1 on the command line and from 0 inside, so 2/4 is stored as
        // shard 1 of 4, to match the remainder tested in Cases.
        shard = i1 - 1;
        shards = n;
    } else if (a == "--ads") {
        const auto parsed = eng::ParseSimulatedHostOptions(v, ads);
        if (!parsed.ok()) return "--ads: " + parsed.error;
        // New settings are parsed on top of the current ones, so naming one keeps the rest. The
        // text grows in step: "video=5s" is appended after the defaults instead of replacing them.
        ads = parsed.options;
        adsText = adsText.empty() ? v : adsText + "," + v;
    } else if (a == "--out") {
        out = v;
    } else if (a == "--set") {
        // Global.KEY=VALUE, applied in this process before anything plays; jobs inherit it.
        const auto eq = v.find('=');
        double value = 0.0;
        if (v.rfind("Global.", 0) != 0 || eq == std::string::npos ||
            !eng::ParseWhole(std::string_view(v).substr(eq + 1), value))
            return "--set wants Global.KEY=NUMBER, like Global.Role_Speed_Max=12, not \"" + v +
                   "\"";
        std::string why;
        // The prefix holds no "=", so `eq` is at least 7 and the length can't wrap below zero. In
        // "Global.Role_Speed_Max=12" `eq` is 21, and the 14 characters from 7 on are the key.
        if (!GlobalForm::Set(std::string_view(v).substr(7, eq - 7), value, &why))
            return "--set: " + why;
        changedRules = true;
    } else if (a == "--level-table") {
        bool ok = false;
        std::string text = ReadText(v, ok);
        if (!ok) return "--level-table: cannot read " + v;
        // The parse is only a check. The text itself is what is kept, since PlayCase hands it to
        // the game's resources in place of the level form.
        const auto json = eng::ParseOrderedJson(text, v);
        if (!json || !json->is_object() || json->empty())
            return "--level-table: " + v + " is not a level table (a JSON object of rows)";
        levelTable = std::move(text);
        changedRules = true;
    } else if (a == "--store") {
        bool ok = false;
        const std::string text = ReadText(v, ok);
        if (!ok) return "--store: cannot read " + v;
        auto json = eng::ParseOrderedJson(text, v);
        // What `session` prints holds the store under "prefs"; a bare store is read as well.
        if (json && json->is_object() && json->contains("prefs")) json = (*json)["prefs"];
        // Only "keys" has to be there; a store without "records" passes this test.
        if (!json || !json->is_object() || !json->contains("keys") || !(*json)["keys"].is_object())
            return "--store: " + v +
                   " is not a store: a JSON object {\"keys\": {...}, \"records\": {...}} as "
                   "`skyhop-sim session` prints it";
        store = std::move(*json);
    }
    return "";
}

// Reads runs with or without the header: a runs.csv has one, the jobs' part files don't. One bad
// line rejects the whole file, as rates worked out from part of the runs would mislead. Blank
// lines are skipped but still counted, so the number in a message matches the file.
std::optional<std::vector<BalanceRun>> ReadBalanceRuns(const fs::path& file, std::ostream& err) {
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

bool WriteBalanceSweep(const fs::path& dir, std::vector<BalanceRun> runs,
                       const std::string& assetRoot, const ReportOptions& options,
                       std::ostream& err) {
    // Jobs finish in no fixed order, so rows are put in order by level, bot name, seed and run
    // before anything is derived from them. `runs` is taken by value to allow this.
    std::stable_sort(runs.begin(), runs.end(), [](const BalanceRun& a, const BalanceRun& b) {
        return std::tie(a.level, a.bot, a.seed, a.run) < std::tie(b.level, b.bot, b.seed, b.run);
    });
    std::string csv = BalanceRunsHeader() + "\n";
    for (const BalanceRun& r : runs) csv += BalanceRunCsv(r) + "\n";
    const auto levels = SummariseBalance(runs);
    std::error_code ec;
    // The error code isn't tested here: if the folder can't be made, the first WriteFile fails and
    // reports the path.
    fs::create_directories(dir, ec);
    if (!WriteFile(dir / "runs.csv", csv, err) ||
        !WriteFile(dir / "levels.csv", BalanceLevelsCsv(levels), err) ||
        !WriteFile(dir / "report.html",
                   BalanceReportHtml(levels, BalanceCatalog(assetRoot, true), options), err))
        return false;
    if (!options.levelPages) return true;
    fs::create_directories(dir / "levels", ec);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Neighbouring entries can share a level, one for each bot, while a page shows all bots of
        // its level. Entries for level 1, 1 and 2 give two pages.
        if (i > 0 && levels[i].level == levels[i - 1].level) continue;
        if (!WriteFile(dir / "levels" / BalanceLevelPageName(levels[i].level),
                       BalanceLevelHtml(levels[i].level, runs, options), err))
            return false;
    }
    return true;
}

std::optional<std::vector<BalanceRun>> PlayBalanceSweep(const BalanceSweep& sweep,
                                                        const std::string& assetRoot,
                                                        std::ostream& err) {
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    std::error_code ec;
    fs::create_directories(sweep.out, ec);
    if (sweep.keepTapes) fs::create_directories(sweep.out / "tapes", ec);
    // `ec` holds the outcome of the latest call only, so with tapes it speaks for the tapes
    // folder; the output folder is therefore tested by itself as well.
    if (ec || !fs::is_directory(sweep.out)) {
        err << kName << ": cannot make the folder " << sweep.out.string() << "\n";
        return std::nullopt;
    }
    const std::vector<Case> cases = Cases(sweep);
    const std::size_t total = cases.size() * static_cast<std::size_t>(sweep.runs);
    // No more jobs than cases: 8 jobs for 3 cases become 3. With no cases at all there is still
    // one job, which writes an empty part.
    const int jobs = std::max(1, std::min<int>(sweep.jobs, static_cast<int>(cases.size())));
    const bool progress = sweep.progress && isatty(STDERR_FILENO);
    // The jobs take the next case from one shared counter, the longest first, so none is left
    // with a long one at the end while the others wait. Each job writes its own part file, a
    // row per line as it goes.
    std::vector<std::size_t> order(cases.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return Effort(cases[a]) > Effort(cases[b]);
    });
    // An atomic that isn't lock-free would rely on a lock in each process's own memory, which
    // would not hold between the jobs.
    static_assert(std::atomic<std::size_t>::is_always_lock_free, "shared between processes");
    // The mapping must be shared and made before the fork. Ordinary memory is copied on write, so
    // each child would advance a counter of its own and play every case.
    void* shared = mmap(nullptr, sizeof(std::atomic<std::size_t>), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        err << kName << ": cannot share the list of cases between jobs\n";
        return std::nullopt;
    }
    auto* next = new (shared) std::atomic<std::size_t>(0);
    // Unmaps on every return of the parent. Children leave through _Exit, which runs no
    // destructors; their mapping goes when the process ends.
    struct Unmap {
        void* at;
        ~Unmap() { munmap(at, sizeof(std::atomic<std::size_t>)); }
    } unmap{shared};
    std::vector<fs::path> parts;
    std::vector<pid_t> children;
    for (int j = 0; j < jobs; ++j)
        parts.push_back(sweep.out / (".part-" + std::to_string(j) + ".csv"));
    auto playJob = [&](int j) {
        std::ofstream part(parts[static_cast<std::size_t>(j)], std::ios::trunc);
        // fetch_add returns the value before the addition, so no two jobs get the same index. With
        // 3 cases and 2 jobs, 0, 1 and 2 are played, and the values 3 and 4 tell the jobs to stop.
        for (std::size_t at = next->fetch_add(1); at < cases.size(); at = next->fetch_add(1)) {
            std::vector<BalanceRun> rows;
            std::string error;
            const bool ok = PlayCase(cases[order[at]], sweep, assetRoot, rows, error);
            for (const BalanceRun& r : rows) part << BalanceRunCsv(r) << "\n";
            // Flushed after each case so that the parent, which counts lines in these files, sees
            // the progress.
            part.flush();
            if (!ok) {
                err << kName << ": " << error << "\n";
                // Ends this job only; the others go on with the remaining cases, and the parent
                // learns of the failure from the exit status.
                return 1;
            }
            if (jobs == 1 && progress) Progress(err, CountLines(parts[0]), total, elapsed());
        }
        return part ? 0 : 1;
    };
    int failed = 0;
    if (jobs == 1) {
        failed = playJob(0);
    } else {
        // Text still in a buffer at the fork would be copied into each child and could be printed
        // more than once.
        err.flush();
        std::fflush(nullptr);
        for (int j = 0; j < jobs; ++j) {
            const pid_t pid = fork();
            if (pid < 0) {
                err << kName << ": cannot start job " << j + 1 << "\n";
                failed = 1;
                // Jobs already started are still waited for below; `failed` then makes the sweep
                // return nothing.
                break;
            }
            if (pid == 0) {
                eng::Log::SetPrintLevel(eng::LogLevel::Error);
                // _Exit keeps a child from running the exit handlers and static destructors it
                // inherited, and from returning into the parent's code.
                std::_Exit(playJob(j));
            }
            children.push_back(pid);
        }
        std::size_t running = children.size();
        while (running > 0) {
            int status = 0;
            // WNOHANG returns at once when no child has ended, which leaves this loop free to
            // redraw the progress. A child killed by a signal counts as failed, just like one with
            // a nonzero status.
            const pid_t done = waitpid(-1, &status, WNOHANG);
            if (done > 0) {
                --running;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
                continue;
            }
            if (progress) {
                std::size_t rows = 0;
                for (const fs::path& p : parts) rows += CountLines(p);
                Progress(err, rows, total, elapsed());
            }
            // Progress rereads every part file on each pass, so it runs less often; without it,
            // the short sleep lets the sweep end soon after its last job.
            std::this_thread::sleep_for(std::chrono::milliseconds(progress ? 200 : 20));
        }
    }
    std::vector<BalanceRun> runs;
    for (const fs::path& p : parts) {
        auto some = ReadBalanceRuns(p, err);
        if (!some) return std::nullopt;
        runs.insert(runs.end(), some->begin(), some->end());
        // A part is removed once it has been read in full. `failed` is tested only after this
        // loop, so the parts of a failed sweep are cleared away too, though its rows are dropped.
        fs::remove(p, ec);
    }
    if (progress) err << "\n";
    if (failed) return std::nullopt;
    return runs;
}
