// Every run repeats from its seed: fixed runs keep their hash, and a sweep split into shards
// and merged is the sweep played whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/data/prefs_command.h"
#include "game/sim/balance_command.h"
#include "game/sim/play_command.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/sim/tape.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as text; one that can't be opened gives an empty string, not an error.
std::string Slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A change to gameplay, the level rules or the bots shows here first. When one is meant,
// update the hashes with the reason in the commit.
TEST(RunHash, FixedSeedRunsKeepTheirHash) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    struct Case {
        const char* level;
        const char* bot;
        const char* seed;
        const char* hash;
    };
    // Each case goes through the same command a user would type, so the hash covers level loading,
    // the bot and the seeding together.
    const Case cases[] = {
        {"1", "perfect", "1", "4a915203ab5d0a3b"},
        {"3", "perfect", "2", "d62eb5d3d0387c23"},
        {"15", "idle", "4", "d5273712fc27780e"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        ASSERT_EQ(RunPlayCommand({"--level", c.level, "--bot", c.bot, "--seed", c.seed, "--json"},
                                 SKYHOP_ASSET_DIR, out, err),
                  0)
            << err.str();
        const auto line = eng::ParseOrderedJson(out.str(), "play --json");
        // Asserted before the line is dereferenced; output that isn't valid JSON ends the test
        // here and is printed.
        ASSERT_TRUE(line) << out.str();
        EXPECT_EQ((*line)["hash"], c.hash)
            << "level " << c.level << " " << c.bot << " seed " << c.seed;
    }
}

TEST(Replay, ATapeReplaysToItsHashAndAnEditedOneDoesNot) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path tape = fs::temp_directory_path() / ("skyhop-tape-" + std::to_string(::getpid()));
    std::ostringstream played, err;
    ASSERT_EQ(RunPlayCommand({"--level", "12", "--bot", "sloppy", "--seed", "2", "--record",
                              tape.string(), "--json"},
                             SKYHOP_ASSET_DIR, played, err),
              0)
        << err.str();
    std::ostringstream replayed, why;
    EXPECT_EQ(RunReplayCommand({tape.string(), "--json"}, SKYHOP_ASSET_DIR, replayed, why), 0)
        << why.str();
    // The whole JSON line is compared, not just the hash, so every figure the play reported has to
    // come out of the replay too.
    EXPECT_EQ(replayed.str(), played.str());

    // The player's hand somewhere else for the rest of the run: the same seed, another run.
    std::string text = Slurp(tape);
    // Looks for a frame line ending in 1 that is followed by another frame line. Searching on from
    // at + 1 still ends when a replacement makes the text longer: the same line may match once
    // more, but 30 then replaces 30 and the match no longer moves.
    for (std::size_t at = text.find(" 1\nf "); at != std::string::npos;
         at = text.find(" 1\nf ", at + 1)) {
        // The search backwards from the match finds the start of that same line, since the next
        // line's "\nf " begins two characters after it. Skipping the three characters and the
        // first field leaves x on the second: "f 7 250 1" becomes "f 7 30 1".
        const std::size_t line = text.rfind("\nf ", at);
        const std::size_t x = text.find(' ', line + 3) + 1;
        text.replace(x, text.find(' ', x) - x, "30");
    }
    // The temporary stream closes at the end of the statement, so the edited tape is fully on disk
    // before the replay opens it.
    std::ofstream(tape, std::ios::trunc) << text;
    std::ostringstream edited, differs;
    // Exit code 1 stands for a tape that was read but whose run came out differently; the damaged
    // tape below gives 2.
    EXPECT_EQ(RunReplayCommand({tape.string()}, SKYHOP_ASSET_DIR, edited, differs), 1);
    // Steered elsewhere, the ball ends at another time or with another path.
    EXPECT_TRUE(differs.str().find("differs from the tape's") != std::string::npos ||
                differs.str().find("the tape ends before the run does") != std::string::npos)
        << differs.str();

    std::ofstream(tape, std::ios::trunc) << "skyhop-tape 1\n{\"game\":1}\n";
    std::ostringstream none, damaged;
    EXPECT_EQ(RunReplayCommand({tape.string()}, SKYHOP_ASSET_DIR, none, damaged), 2);
    EXPECT_NE(damaged.str().find("line 2"), std::string::npos) << damaged.str();
    fs::remove(tape);
}

TEST(Verify, ASubmittedLineHoldsOnlyWhenTheTapeEarnsIt) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path tape =
        fs::temp_directory_path() / ("skyhop-verify-" + std::to_string(::getpid()));
    std::ostringstream played, err;
    ASSERT_EQ(RunPlayCommand({"--level", "3", "--bot", "perfect", "--seed", "2", "--record",
                              tape.string(), "--json"},
                             SKYHOP_ASSET_DIR, played, err),
              0)
        << err.str();
    const auto line = eng::ParseOrderedJson(played.str(), "play --json");
    ASSERT_TRUE(line);
    // The score is taken from the play's own output, so the expected messages below follow the run
    // and need no update when its points change.
    const int points = (*line)["points"].get<int>();
    {
        std::ostringstream out, why;
        EXPECT_EQ(RunVerifyCommand({tape.string()}, SKYHOP_ASSET_DIR, out, why), 0) << why.str();
        EXPECT_NE(out.str().find("verified: the tape earns " + std::to_string(points) + " points"),
                  std::string::npos)
            << out.str();
    }
    // A claim edited after the run: the hash still matches, the score does not.
    const std::string text = Slurp(tape);
    // One edit of the tape: the text to replace, its replacement, and the complaint that has to
    // follow.
    struct Case {
        std::string from, to;
        std::string says;
    };
    const std::string claimed = "\"points\":" + std::to_string(points);
    // A raised score, a missing one and a field no run reports. For a run of 120 points the first
    // claims 620 and must be told that the run earns 120. The second takes the comma along with
    // the field, so the JSON stays well formed and the refusal is about the claim.
    const Case cases[] = {
        {claimed, "\"points\":" + std::to_string(points + 500),
         "points: the tape claims " + std::to_string(points + 500) + ", the run earns " +
             std::to_string(points)},
        {claimed + ",", "", "points: the tape claims nothing"},
        {"\"level\":", "\"bonus\":7,\"level\":", "bonus: the tape claims 7, which no run reports"},
    };
    for (const Case& c : cases) {
        // Every case starts from the untouched text, so the edits don't add up.
        std::string edited = text;
        // Searched from the end because the claimed result closes the tape; an earlier field of
        // the same name, such as a level in the header, must stay as it is.
        const std::size_t at = edited.rfind(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        edited.replace(at, c.from.size(), c.to);
        std::ofstream(tape, std::ios::trunc) << edited;
        std::ostringstream out, why;
        // Both commands share one signature, so the same checks run on each; replay compares the
        // claims only when given --verify.
        for (const auto& run : {RunVerifyCommand, RunReplayCommand}) {
            const bool viaReplay = run == RunReplayCommand;
            std::vector<std::string> args = {tape.string()};
            if (viaReplay) args.push_back("--verify");
            std::ostringstream o, w;
            EXPECT_EQ(run(args, SKYHOP_ASSET_DIR, o, w), 1) << c.says;
            EXPECT_NE(w.str().find(c.says), std::string::npos) << w.str();
        }
        // A plain replay only checks the hash, which the edit left alone.
        EXPECT_EQ(RunReplayCommand({tape.string()}, SKYHOP_ASSET_DIR, out, why), 0) << why.str();
    }
    fs::remove(tape);
}

TEST(Replay, APlayOnAKeptStoreReplaysOnAFreshOne) {
    // A returning player's store on disk: a replay that started as a new player would meet
    // other screens after the run than the tape's taps answer.
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path dir = fs::temp_directory_path() / ("skyhop-kept-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The first pair is spelled out because bare braces give the compiler no type to deduce for
    // the list; the others then convert to it.
    for (auto [key, value] : {std::pair{"_TUTORIAL", "1"},
                              {"FirstPlay", "1"},
                              {"LanguageInit", "1"},
                              {"_PLAYTIMES", "3"}}) {
        std::ostringstream out, err;
        ASSERT_EQ(RunPrefsCommand({"set", key, value, "--data-dir", dir.string()}, out, err), 0)
            << err.str();
    }
    // Kept inside the store's directory, so the one remove_all at the end clears both.
    const fs::path tape = dir / "run.tape";
    std::ostringstream played, err;
    ASSERT_EQ(RunPlayCommand({"--level", "15", "--bot", "perfect", "--seed", "5", "--data-dir",
                              dir.string(), "--record", tape.string(), "--json"},
                             SKYHOP_ASSET_DIR, played, err),
              0)
        << err.str();
    // The tape has to say that its stored values date from the start of the run, because the play
    // goes on to use the same store.
    EXPECT_NE(Slurp(tape).find("\"prefsAt\":\"start\""), std::string::npos);
    std::ostringstream replayed, why;
    // No --data-dir is passed, so the returning player's values can reach the replay only through
    // the tape.
    EXPECT_EQ(RunReplayCommand({tape.string(), "--json"}, SKYHOP_ASSET_DIR, replayed, why), 0)
        << why.str();
    EXPECT_EQ(replayed.str(), played.str());
    fs::remove_all(dir);
}

TEST(Replay, ARevivedRunReplaysToTheSameLine) {
    // The revive is the game's count, not the bot's presses, which a replay has none of.
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    // Used twice: parsed into options for the live session, and kept as text in the tape so that
    // the replay can set up the same ads.
    const std::string ads = "fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s";
    Tape tape;
    std::string played;
    {
        // The inner block ends the live session before the replay starts in the same process.
        PlaySession::Options o;
        o.assetRoot = SKYHOP_ASSET_DIR;
        o.seed = 7;
        o.ads = eng::ParseSimulatedHostOptions(ads).options;
        // A fixed date and time keeps the machine's clock out of the run; the tape stores the
        // session's time below for the replay.
        o.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);
        PlaySession session(o);
        // A returning player past the ad-free runs: a fall offers the revive video.
        for (auto [key, value] : {std::pair{"_TUTORIAL", 1},
                                  {"FirstPlay", 1},
                                  {"ENDLESS_LEVEL", 15},
                                  {"_PLAYTIMES", 3},
                                  {"LanguageInit", 1}})
            session.prefs().SetInt(key, value);
        session.prefs().SetString("LastEveryDayTime", session.now().ToStoredText());
        tape.seed = o.seed;
        tape.ads = ads;
        tape.clock = session.now().ToIso8601(false);
        // The snapshot belongs after the last value is set and before PlayRun: earlier it would
        // miss some of them, later it could hold what the run itself changed.
        tape.prefs = StoredPrefsJson(session.prefs());
        session.Record(&tape);
        Bot idle(BotKind::Idle, 1);
        std::string error;
        const auto run = session.PlayRun(idle, &error);
        ASSERT_TRUE(run) << error;
        // Without a revive the comparison below could pass and prove nothing about reviving.
        ASSERT_EQ(run->revives, 1);
        played = run->ToJson();
        // The result is known only after the run, so the tape's end is filled in last, from the
        // same line the replay is compared with.
        tape.end = eng::OrderedJson::parse(played);
    }
    const fs::path file =
        fs::temp_directory_path() / ("skyhop-revive-" + std::to_string(::getpid()));
    {
        // The block closes the stream, which flushes the tape before the replay reads it.
        std::ofstream out(file);
        WriteTape(tape, out);
    }
    std::ostringstream replayed, why;
    EXPECT_EQ(RunReplayCommand({file.string(), "--json"}, SKYHOP_ASSET_DIR, replayed, why), 0)
        << why.str();
    // The command ends its line with a newline, which ToJson leaves out.
    EXPECT_EQ(replayed.str(), played + "\n");
    fs::remove(file);
}

TEST(BalanceSweep, ShardsMergedAreTheWholeSweep) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    const fs::path root =
        fs::temp_directory_path() / ("skyhop-balance-" + std::to_string(::getpid()));
    fs::remove_all(root);
    // Two levels, one bot and one seed make two cases, level 3 then level 4; the extra arguments
    // change only how they are shared out.
    auto sweep = [&](const std::vector<std::string>& extra, const fs::path& dir) {
        std::vector<std::string> args = {"--levels", "3-4", "--bots", "idle",
                                         "--seeds",  "2",   "--out",  dir.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        EXPECT_EQ(RunBalanceCommand(args, SKYHOP_ASSET_DIR, out, err), 0) << err.str();
    };
    sweep({"--jobs", "2"}, root / "whole");
    // One job plays both cases, the second after the first in one process: the same rows as
    // two processes of one case each.
    sweep({"--jobs", "1"}, root / "one");
    sweep({"--shard", "1/2"}, root / "a");
    sweep({"--shard", "2/2"}, root / "b");
    std::ostringstream out, err;
    ASSERT_EQ(RunBalanceCommand({"merge", (root / "a").string(), (root / "b").string(), "--out",
                                 (root / "merged").string()},
                                SKYHOP_ASSET_DIR, out, err),
              0)
        << err.str();
    const std::string whole = Slurp(root / "whole" / "runs.csv");
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 3) << whole;  // the header and 2 runs
    // Compared as whole text, so the order of the rows has to match as well, whichever job or
    // shard played them.
    EXPECT_EQ(Slurp(root / "merged" / "runs.csv"), whole);
    EXPECT_EQ(Slurp(root / "one" / "runs.csv"), whole);
    EXPECT_EQ(Slurp(root / "merged" / "levels.csv"), Slurp(root / "whole" / "levels.csv"));
    EXPECT_NE(Slurp(root / "whole" / "report.html").find("<svg"), std::string::npos);
    EXPECT_NE(Slurp(root / "a" / "runs.csv").find("3,idle,2"), std::string::npos);
    EXPECT_EQ(Slurp(root / "a" / "runs.csv").find("4,idle,2"), std::string::npos)
        << "the second case is shard 2's";
    EXPECT_NE(Slurp(root / "b" / "runs.csv").find("4,idle,2"), std::string::npos);

    std::ostringstream same, bad;
    EXPECT_EQ(RunBalanceCommand({"diff", (root / "whole").string(), (root / "merged").string()},
                                SKYHOP_ASSET_DIR, same, bad),
              0);
    // The merged sweep must also count as equal to the diff command, which reads both directories
    // back.
    EXPECT_EQ(same.str(), "no level changed\n");
    std::ofstream(root / "a" / "runs.csv", std::ios::app) << "3,idle,9,1,won\n";
    std::ostringstream none, why;
    EXPECT_EQ(RunBalanceCommand({"diff", (root / "a").string(), (root / "b").string()},
                                SKYHOP_ASSET_DIR, none, why),
              1);
    EXPECT_NE(why.str().find("line 3"), std::string::npos) << why.str();
    fs::remove_all(root);
}

}  // namespace
