// `skyhop-sim session --do SCRIPT` on a fresh player. Input: the script. One that does not parse
// must say why; one that does is played (play steps and long waits are left out: a whole run
// takes seconds), and afterwards a screen is shown and the player owns what they owned.
#include <vector>

#include "game_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto steps = ParseSessionSteps(fuzz::Text(data, size), &error);
    if (!steps) {
        FUZZ_CHECK(!error.empty());
        return 0;
    }
    double waits = 0.0;
    for (const SessionStep& step : *steps) {
        if (step.kind == SessionStep::Kind::Play) return 0;
        if (step.kind == SessionStep::Kind::Wait) waits += step.amount;
        if (step.kind == SessionStep::Kind::Relaunch) waits += 1.0;
    }
    if (steps->size() > 10 || waits > 8.0) return 0;

    PlaySession session(fuzz::GameOptions({}));
    FUZZ_CHECK(SettleAfterLaunch(session));
    const fuzz::Holdings before = fuzz::Holdings::Read(session.prefs());
    std::vector<RunReport> runs;
    if (!RunSessionSteps(session, *steps, runs, &error)) FUZZ_CHECK(!error.empty());
    session.Seconds(1.0);
    fuzz::CheckScreens();
    fuzz::CheckKept(before, fuzz::Holdings::Read(session.prefs()));
    return 0;
}
