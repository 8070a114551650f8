// The command lines of skyhop-sim's prefs, session and play. Input: the program on the first
// line, then one argument a line. A refusal must say why on stderr and nothing may crash. Play
// is given no --bot, so it stops after reading its arguments instead of playing.
#include <sstream>
#include <vector>

#include "fuzz_support.h"
#include "game/data/prefs_command.h"
#include "game/sim/play_command.h"
#include "game/sim/session_command.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [program, rest] = fuzz::FirstLine(fuzz::Text(data, size));
    std::vector<std::string> args;
    if (!rest.empty()) {
        for (std::string_view arg : fuzz::Split(rest, '\n')) {
            if (args.size() >= 24) break;
            args.emplace_back(arg);
        }
    }
    std::ostringstream out, err;
    if (program == "prefs") {
        if (!ParsePrefsArgs(args, err)) FUZZ_CHECK(!err.str().empty());
    } else if (program == "session") {
        if (!ParseSessionArgs(args, err)) FUZZ_CHECK(!err.str().empty());
    } else if (program == "play") {
        std::vector<std::string> kept;
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--bot") {
                ++i;
                continue;
            }
            kept.push_back(args[i]);
        }
        FUZZ_CHECK(RunPlayCommand(kept, "", out, err) == 2);
        FUZZ_CHECK(!err.str().empty());
    }
    return 0;
}
