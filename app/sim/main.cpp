// skyhop-sim: the game without a window: bots play it (play), the player's store can be read
// and edited (prefs), and the bare engine loop runs for a number of frames (--frames).
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/scene/scene.h"
#include "game/data/prefs_command.h"
#include "game/sim/balance_command.h"
#include "game/sim/play_command.h"
#include "game/sim/session_command.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: skyhop-sim [--frames N] [--seed S] [--demo]\n"
        "       skyhop-sim prefs list | get KEY | set KEY VALUE | keys [--data-dir D]\n"
        "       skyhop-sim play --level N --bot perfect|sloppy|idle --seed S [--runs K]\n"
        "                       [--data-dir D] [--json] [--ads fill=0.8,load=2s] [--record TAPE]\n"
        "       skyhop-sim replay TAPE [--json]\n"
        "       skyhop-sim balance ... (see README)\n"
        "       skyhop-sim session [--data-dir D] [--clock ISO-DATE-TIME] --do \"STEPS\" [--seed "
        "S]\n"
        "                          [--ads ...]  steps: press SCREEN.HANDLER; tap-item ID; wait S; "
        "play BOT;\n"
        "                          ad finish|close|fail; relaunch +DAYS; expect-screen NAME\n"
        "  --frames N  run N frames of the headless loop and exit (default 600)\n"
        "  --seed S    seed of the random source (default: from the machine)\n"
        "  --demo      the demo scripts/run plays when there is no display\n");
}

bool ParseNumber(const char* text, long& out) {
    const char* end = text + std::strlen(text);
    auto [ptr, ec] = std::from_chars(text, end, out);
    return ec == std::errc{} && ptr == end && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "prefs") {
        return RunPrefsCommand(std::vector<std::string>(argv + 2, argv + argc), std::cout,
                               std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "session") {
        return RunSessionCommand(std::vector<std::string>(argv + 2, argv + argc), SKYHOP_ASSET_DIR,
                                 std::cout, std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "replay") {
        return RunReplayCommand(std::vector<std::string>(argv + 2, argv + argc), SKYHOP_ASSET_DIR,
                                std::cout, std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "balance") {
        return RunBalanceCommand(std::vector<std::string>(argv + 2, argv + argc), SKYHOP_ASSET_DIR,
                                 std::cout, std::cerr);
    }
    if (argc > 1 && std::string_view(argv[1]) == "play") {
        return RunPlayCommand(std::vector<std::string>(argv + 2, argv + argc), SKYHOP_ASSET_DIR,
                              std::cout, std::cerr);
    }
    long frames = 600;
    long seed = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if ((arg == "--frames" || arg == "--seed") && i + 1 < argc) {
            long& target = arg == "--frames" ? frames : seed;
            if (!ParseNumber(argv[++i], target)) {
                std::fprintf(stderr, "skyhop-sim: %s wants a whole number, got \"%s\"\n",
                             arg.data(), argv[i]);
                return 2;
            }
        } else if (arg == "--demo") {
            // A bot plays the first levels of a fresh player, a line a level.
            std::printf("skyhop-sim: the perfect bot plays levels 1 to 5 of a new player\n");
            return RunPlayCommand(
                {"--bot", "perfect", "--runs", "5", "--seed", std::to_string(seed ? seed : 1)},
                SKYHOP_ASSET_DIR, std::cout, std::cerr);
        } else if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "skyhop-sim: unknown argument \"%s\"\n", argv[i]);
            Usage();
            return 2;
        }
    }

    eng::AppOptions options;
    options.assetRoot = SKYHOP_ASSET_DIR;
    options.seed = static_cast<std::uint32_t>(seed);
    eng::Application app(std::move(options), std::make_unique<eng::HeadlessBackend>());
    const long ran = app.Run(frames);
    std::printf("skyhop-sim: %ld frames, %.2f s of game time, seed %u\n", ran,
                app.services().time->time(), app.seed());
    return 0;
}
