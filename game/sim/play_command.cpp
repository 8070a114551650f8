/*
 * Turns the play, replay and verify command lines into PlaySession runs and prints one line per
 * run. Playing checks its arguments before a session exists, stores the starting level, then lets
 * one bot play run after run on one store, and can capture the pointer on a Tape. Replay and
 * verify share one routine that rebuilds the session from a tape, feeds it the recorded frames,
 * and compares the outcome with what the tape claims. Results go to out and complaints to err.
 * Status 2 means the command line or its input was refused, 1 that something failed once the
 * session was set up.
 */
#include "game/sim/play_command.h"

#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/number_text.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/sim/tape.h"
#include "game/sim/tape_deck.h"

namespace {

// Short ads by default: a bot sits through every one.
constexpr const char* kDefaultAds = "load=0.5s,video=3s,ad=2s,open=1s,splash=1s";

// The callers pass an index counted from 1, which is only printed. A saved flag that was never set
// reads as stored, so only an explicit false gives the "not saved" wording.
std::string RunLine(long index, const RunReport& r) {
    std::ostringstream line;
    line << "run " << index << ": level " << r.level << " " << r.result << " after " << r.bounces
         << " bounces, " << r.points << " points, " << r.diamonds << " diamonds, " << r.revives
         << " revives; ";
    // Only a level the disk holds is "stored": scripts take the line as the save's receipt.
    if (r.saved.value_or(true)) {
        line << "stored level " << r.finalLevel;
    } else {
        line << "level " << r.finalLevel << " not saved";
    }
    line << "; hash " << r.hash;
    return line.str();
}

}  // namespace

int RunPlayCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                   std::ostream& out, std::ostream& err) {
    // level stays -1 without --level, and the level > 0 tests further down then leave the store's
    // own level alone.
    long level = -1, seed = 1, runs = 1;
    std::optional<BotChoice> bot;
    bool json = false;
    std::string record, adsText = kDefaultAds;
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    options.ads = eng::ParseSimulatedHostOptions(kDefaultAds).options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        // Reads the value after the current option and steps i past it. The message can still name
        // the option, because a stays bound to the element i pointed at before the step. "--runs
        // 0" fails here, as its minimum is 1.
        auto number = [&](long& target, long minimum) {
            if (!hasValue || !eng::ParseWhole(args[++i], target) || target < minimum) {
                err << "skyhop-sim play: " << a << " wants a whole number of at least " << minimum
                    << "\n";
                return false;
            }
            return true;
        };
        if (a == "--level") {
            if (!number(level, 1)) return 2;
        } else if (a == "--seed") {
            if (!number(seed, 0)) return 2;
        } else if (a == "--runs") {
            if (!number(runs, 1)) return 2;
        } else if (a == "--bot" && hasValue) {
            bot = ParseBotChoice(args[++i]);
            if (!bot) {
                err << "skyhop-sim play: --bot is perfect, sloppy, idle or skill=S (0 < S <= 1), "
                       "not \""
                    << args[i] << "\"\n";
                return 2;
            }
        } else if (a == "--data-dir" && hasValue) {
            options.dataDir = args[++i];
        } else if (a == "--ads" && hasValue) {
            const auto parsed = eng::ParseSimulatedHostOptions(args[++i], options.ads);
            if (!parsed.ok()) {
                err << "skyhop-sim play: --ads: " << parsed.error << "\n";
                return 2;
            }
            options.ads = parsed.options;
            // The tape keeps the settings as text, so each --ads is appended in the order it was
            // applied: "--ads load=2s" gives the defaults followed by ",load=2s". Dropping the
            // defaults would leave a replay with incomplete settings.
            adsText += "," + args[i];
        } else if (a == "--clock" && hasValue) {
            // A store that already lives on a clock of its own (a soak's folder) keeps to it.
            options.clock = eng::DateTime::ParseIso8601(args[++i]);
            if (!options.clock || !options.clock->IsValid()) {
                err << "skyhop-sim play: --clock wants a local date-time like 2025-09-01T10:00:00, "
                       "not \""
                    << args[i] << "\"\n";
                return 2;
            }
        } else if (a == "--json") {
            json = true;
        } else if (a == "--record" && hasValue) {
            record = args[++i];
        } else {
            // A text option in last place lands here too, since its hasValue test fails: a bare
            // "--bot" at the end is reported as incomplete.
            err << "skyhop-sim play: unknown or incomplete argument \"" << a << "\"\n";
            return 2;
        }
    }
    if (!bot) {
        err << "skyhop-sim play: --bot perfect|sloppy|idle|skill=S is required\n";
        return 2;
    }
    // A tape has room for one run's end, and the loop below rewrites the whole file after each
    // run.
    if (!record.empty() && runs != 1) {
        err << "skyhop-sim play: --record takes one run\n";
        return 2;
    }
    if (std::string why;
        !options.dataDir.empty() && !PlaySession::PrepareDataDir(options.dataDir, why)) {
        err << "skyhop-sim play: --data-dir " << options.dataDir.string() << ": " << why << "\n";
        return 2;
    }
    options.seed = static_cast<std::uint32_t>(seed);
    // A kept store is the player's before the game starts: the level goes in first, and a tape
    // holds the store as the game found it, since a replay starting on a fresh one would greet
    // a new player instead (its first launch shows other screens).
    Tape tape;
    const bool kept = !options.dataDir.empty();
    // The callback refers to level and tape in this function, so both must be declared ahead of
    // the session that calls it.
    if (kept)
        options.beforeGame = [&, first = true](eng::Application& app) mutable {
            // The callback runs at every launch, but only the first may set the level and copy the
            // store; a relaunch must not undo the player's progress.
            if (!first) return;
            first = false;
            eng::PrefStore& store = *app.services().prefs;
            if (level > 0) store.SetInt("ENDLESS_LEVEL", static_cast<int>(level));
            store.Save();
            tape.prefs = StoredPrefsJson(store);
            tape.prefsAtStart = true;
        };
    PlaySession session(options);
    if (!kept && level > 0) session.prefs().SetInt("ENDLESS_LEVEL", static_cast<int>(level));
    session.prefs().Save();
    if (!record.empty()) {
        tape.seed = options.seed;
        tape.ads = adsText;
        tape.bot = BotChoiceName(*bot);
        // Read back from the store because --level may be absent; 1 stands in when the store has
        // no level yet.
        tape.level = session.prefs().GetInt("ENDLESS_LEVEL", 1);
        // A kept store was already copied before the game started; copying again here would
        // replace that with the store as it is after the launch.
        if (!kept) tape.prefs = StoredPrefsJson(session.prefs());
        tape.clock = session.now().ToIso8601(false);
        session.Record(&tape);
    }
    // The bot draws from a seed of its own, computed with 32-bit wraparound: seed 1 gives
    // 2654435762. The result never equals the run's seed, since the multiplier is odd. One bot
    // serves every run, so its draws carry on from one run to the next.
    Bot player(*bot, static_cast<std::uint32_t>(seed) * 2654435761u + 1u);
    long unsaved = 0;
    for (long r = 0; r < runs; ++r) {
        std::string error;
        std::optional<RunReport> report = session.PlayRun(player, &error);
        if (!report) {
            err << "skyhop-sim play: run " << (r + 1) << ": " << error << "\n";
            return 1;
        }
        // Saving comes before printing because the line reports whether the save held. A failed
        // save is counted and the remaining runs still go ahead.
        report->saved = session.prefs().Save();
        if (!*report->saved) ++unsaved;
        out << (json ? report->ToJson() : RunLine(r + 1, *report)) << "\n";
        out.flush();
        if (!record.empty()) {
            tape.end = eng::OrderedJson::parse(report->ToJson());
            std::ofstream file(record, std::ios::binary | std::ios::trunc);
            WriteTape(tape, file);
            // Closing flushes the last bytes, so a full disk shows in the stream state tested
            // next; left to the destructor, that failure would go unnoticed.
            file.close();
            if (!file) {
                err << "skyhop-sim play: cannot write the tape " << record << "\n";
                return 1;
            }
        }
    }
    if (unsaved > 0) {
        // The store is tried once more while this message is built, as a later save can succeed
        // where an earlier one failed. The status is 1 either way.
        err << "skyhop-sim play: " << unsaved << " of " << runs
            << " runs ended with progress the store could not keep ("
            << (session.prefs().Save() ? "all of it is saved now"
                                       : "it is lost when this program ends")
            << "; see the prefs lines in the log)\n";
        return 1;
    }
    return 0;
}

namespace {

// What the tape claims and the replay earned disagree on, as "points: the tape claims 500, the
// run earns 320"; a claim must name every field of the line.
std::vector<std::string> LineDifferences(const eng::OrderedJson& claimed,
                                         const eng::OrderedJson& earned) {
    // Two passes are needed: the first sees only the fields the run reports, the second finds
    // claims beyond them. An empty list means both lines agree.
    std::vector<std::string> out;
    for (const auto& [key, value] : earned.items()) {
        if (!claimed.contains(key))
            out.push_back(key + ": the tape claims nothing, the run earns " + value.dump());
        else if (claimed[key] != value)
            out.push_back(key + ": the tape claims " + claimed[key].dump() + ", the run earns " +
                          value.dump());
    }
    for (const auto& [key, value] : claimed.items())
        if (!earned.contains(key))
            out.push_back(key + ": the tape claims " + value.dump() + ", which no run reports");
    return out;
}

// Both tape commands end up here. The tape supplies everything that shapes the run (seed, ads,
// clock, screen size, store), so the command line names only the file and how to report.
int Replay(const std::vector<std::string>& args, const std::string& assetRoot, std::ostream& out,
           std::ostream& err, bool verify) {
    const std::string name = verify ? "skyhop-sim verify" : "skyhop-sim replay";
    const std::string usage = "usage: " + name + " FILE [--json]" + (verify ? "" : " [--verify]");
    std::string file;
    bool json = false;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a == "--verify" && !verify) {
            // For the verify command the flag is already set, so a further --verify is refused as
            // unknown. The name was fixed above, so "replay --verify" still signs its messages as
            // replay.
            verify = true;
        } else if (file.empty() && !a.starts_with("--")) {
            file = a;
        } else {
            err << name << ": unknown argument \"" << a << "\"\n" << usage << "\n";
            return 2;
        }
    }
    if (file.empty()) {
        err << usage << "\n";
        return 2;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << name << ": cannot read " << file << "\n";
        return 2;
    }
    std::string error;
    const std::optional<Tape> tape = ReadTape(in, &error);
    if (!tape) {
        err << name << ": " << file << ": " << error << "\n";
        return 2;
    }
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    options.seed = tape->seed;
    // No base settings are passed, because the text recorded by play begins with its defaults.
    const auto ads = eng::ParseSimulatedHostOptions(tape->ads);
    if (!ads.ok()) {
        err << name << ": " << file << ": the tape's ad settings: " << ads.error << "\n";
        return 2;
    }
    options.ads = ads.options;
    if (!tape->clock.empty()) options.clock = eng::DateTime::ParseIso8601(tape->clock);
    options.width = tape->width;
    options.height = tape->height;
    options.adPages = tape->overlay;
    // The store goes back at the same stage it was copied: before the game starts when
    // prefsAtStart is set, otherwise once the session exists. Swapping the two would let the game
    // start on a different store from the recorded one.
    if (tape->prefsAtStart)
        options.beforeGame = [&tape](eng::Application& app) {
            RestorePrefs(*app.services().prefs, tape->prefs);
        };
    PlaySession session(options);
    if (!tape->prefsAtStart) RestorePrefs(session.prefs(), tape->prefs);
    session.prefs().Save();
    session.Replay(&*tape);
    // PlayRun needs a bot, but the pointer comes from the tape, so an idle one fills the place.
    Bot nobody(BotKind::Idle, 0);
    std::optional<RunReport> report = session.PlayRun(nobody, &error);
    if (!report) {
        err << name << ": " << file << ": " << error << "\n";
        return 1;
    }
    // A replay keeps nothing of its own: its line repeats what the recording said of its save.
    if (const auto saved = tape->end.find("saved"); saved != tape->end.end() && saved->is_boolean())
        report->saved = saved->get<bool>();
    out << (json ? report->ToJson() : RunLine(1, *report)) << "\n";
    if (verify) {
        const std::vector<std::string> wrong =
            LineDifferences(tape->end, eng::OrderedJson::parse(report->ToJson()));
        // Every difference is named before the exit, so one call shows them all.
        for (const std::string& w : wrong) err << name << ": " << file << ": " << w << "\n";
        if (!wrong.empty()) return 1;
        // Left out with --json so that the output stays a single JSON line.
        if (!json) out << "verified: the tape earns " << report->points << " points\n";
        return 0;
    }
    // Without verify only the hash decides. It covers the path, points, bounces, result and random
    // state, but not fields such as diamonds or revives.
    const std::string expected = tape->end["hash"].get<std::string>();
    if (report->hash != expected) {
        err << name << ": " << file << ": the run's hash " << report->hash
            << " differs from the tape's " << expected << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunReplayCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                     std::ostream& out, std::ostream& err) {
    return Replay(args, assetRoot, out, err, false);
}

int RunVerifyCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                     std::ostream& out, std::ostream& err) {
    return Replay(args, assetRoot, out, err, true);
}
