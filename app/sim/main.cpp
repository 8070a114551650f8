// skyhop-sim: the game without a window: bots play it (play), the player's store can be read
// and edited (prefs), and the bare engine loop runs for a number of frames (--frames).
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/sim/tune_command.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/program_log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/scene/scene.h"
#include "game/data/prefs_command.h"
#include "game/sim/balance_command.h"
#include "game/sim/play_command.h"
#include "game/sim/session_command.h"

namespace {

// Writes to stderr and leaves the exit status to the caller: --help returns 0 after it, an unknown
// argument returns 2.
void Usage() {
    std::fprintf(
        stderr,
        "usage: skyhop-sim [--frames N] [--seed S] [--demo]\n"
        "       skyhop-sim prefs list | get KEY | set KEY VALUE | keys [--data-dir D]\n"
        "       skyhop-sim play --level N --bot perfect|sloppy|idle --seed S [--runs K]\n"
        "                       [--data-dir D] [--clock ISO-DATE-TIME] [--json]\n"
        "                       [--ads fill=0.8,load=2s] [--record TAPE]\n"
        "       skyhop-sim replay TAPE [--json] [--verify]\n"
        "       skyhop-sim verify TAPE [--json]   replays a submitted run and checks its line\n"
        "       skyhop-sim session [--data-dir D] [--clock ISO-DATE-TIME] --do \"STEPS\" [--seed "
        "S]\n"
        "                          [--ads ...]  steps: press SCREEN.HANDLER; tap-item ID; wait S;\n"
        "                          play BOT; ad finish|close|fail; relaunch +DAYS; expect-screen "
        "NAME\n"
        "       skyhop-sim balance ... (see README)\n"
        "       skyhop-sim tune --target FILE --vary Global.KEY=MIN:MAX ... (see README)\n"
        "  --frames N  run N frames of the headless loop and exit (default 600)\n"
        "  --seed S    seed of the random source (default: from the machine)\n"
        "  --demo      the demo scripts/run plays when there is no display\n"
        "  --verbose   print every log line; otherwise warnings and errors only, the rest\n"
        "              going to skyhop-sim.log in the data folder (--data-dir; runs that\n"
        "              keep nothing on disk keep no log file either)\n");
}

// The folder named by "--data-dir D", or empty.
std::string DataDirArgument(const std::vector<std::string>& args) {
    // Stops one short of the end, so a --data-dir with nothing after it counts as absent; writing
    // the test as i + 1 < size also keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
        if (args[i] == "--data-dir") return args[i + 1];
    return {};
}

}  // namespace

// The first word picks a command, which gets the words after it and whose result becomes the exit
// status. With no command word, main reads the arguments as options itself and then runs the bare
// loop, or the bot for --demo.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Comes before the command is read: the option loop below has no case for --verbose, so the
    // flag must be gone from args by then.
    const bool verbose = eng::TakeVerboseFlag(args);
    const std::string command = args.empty() ? "" : args.front();
    // With no arguments the start offset is 0, not 1, so the range is empty instead of beginning
    // past the end.
    const std::vector<std::string> rest(args.begin() + (args.empty() ? 0 : 1), args.end());
    // The store commands log beside the store they read (the user's data folder by default), but
    // looking makes no folder that was not there. Play and session keep their data in memory or
    // in a scratch folder unless given one, and so keep no log either; nor do --demo and --frames.
    std::filesystem::path logDir;
    if (command == "prefs") {
        logDir = eng::SqlitePrefStore::DefaultPath(DataDirArgument(rest)).parent_path();
        // The error_code form reports a folder that cannot be examined as not a directory instead
        // of throwing, and logDir is then emptied.
        std::error_code ec;
        if (!std::filesystem::is_directory(logDir, ec)) logDir.clear();
    } else if (command == "play" || command == "session") {
        logDir = DataDirArgument(rest);
    }
    // Has to precede the commands, so that what they log already goes where logDir and verbose
    // say.
    eng::SetUpProgramLog("skyhop-sim", logDir, verbose);

    if (command == "prefs") return RunPrefsCommand(rest, std::cout, std::cerr);
    if (command == "session")
        return RunSessionCommand(rest, SKYHOP_ASSET_DIR, std::cout, std::cerr);
    if (command == "play") return RunPlayCommand(rest, SKYHOP_ASSET_DIR, std::cout, std::cerr);
    if (command == "balance")
        return RunBalanceCommand(rest, SKYHOP_ASSET_DIR, std::cout, std::cerr);
    if (command == "replay") return RunReplayCommand(rest, SKYHOP_ASSET_DIR, std::cout, std::cerr);
    if (command == "tune") {
        std::error_code ec;
        // On Linux this link names the running program by its full path, which holds whatever
        // folder a job starts in. If the link cannot be read, ec is set and argv[0] is used, as
        // typed on the command line.
        const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return RunTuneCommand(rest,
                              {.assetRoot = SKYHOP_ASSET_DIR,
                               .slurmScript = SKYHOP_SOURCE_DIR "/scripts/balance_slurm",
                               .simProgram = ec ? std::string(argv[0]) : self.string()},
                              std::cout, std::cerr);
    }
    if (command == "verify") return RunVerifyCommand(rest, SKYHOP_ASSET_DIR, std::cout, std::cerr);
    long frames = 600;
    long seed = 0;
    // Walks args, not rest, because here the first word is itself an option. Options act as they
    // are met, so in --seed 7 --demo the bot gets seed 7.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if ((arg == "--frames" || arg == "--seed") && i + 1 < args.size()) {
            long& target = arg == "--frames" ? frames : seed;
            if (!eng::ParseWhole(args[++i], target) || target < 0) {
                // arg still views the option's name although i has moved on to the value, and
                // data() ends in a NUL because the view covers a whole std::string.
                std::fprintf(stderr, "skyhop-sim: %s wants a whole number, got \"%s\"\n",
                             arg.data(), args[i].c_str());
                return 2;
            }
        } else if (arg == "--demo") {
            // A bot plays the first levels of a fresh player, a line a level.
            std::printf("skyhop-sim: the perfect bot plays levels 1 to 5 of a new player\n");
            // seed is 0 when --seed was not given, and 1 takes its place, so a plain --demo asks
            // for the same seed each time.
            return RunPlayCommand(
                {"--bot", "perfect", "--runs", "5", "--seed", std::to_string(seed ? seed : 1)},
                SKYHOP_ASSET_DIR, std::cout, std::cerr);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "skyhop-sim: unknown argument \"%s\"\n", args[i].c_str());
            Usage();
            return 2;
        }
    }

    eng::AppOptions options;
    options.assetRoot = SKYHOP_ASSET_DIR;
    options.seed = static_cast<std::uint32_t>(seed);
    eng::Application app(std::move(options), std::make_unique<eng::HeadlessBackend>());
    const long ran = app.Run(frames);
    // Prints the application's own seed, not the option, since a run without --seed takes one from
    // the machine and needs it shown to be repeated.
    std::printf("skyhop-sim: %ld frames, %.2f s of game time, seed %u\n", ran,
                app.services().time->time(), app.seed());
    return 0;
}
