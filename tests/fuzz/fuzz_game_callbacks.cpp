// Host callbacks against the whole game: the lobby, its screens and the economy live, not only
// the bridge. Input: one callback a line, as for fuzz_host_callbacks ("Method ARG" to the
// bridge, "Node.Method ARG" elsewhere), each followed by a fifth of a second of play. After
// the sequence a screen is shown, no balance is below zero and nothing owned is gone.
#include "engine/core/services.h"
#include "engine/host/host_channel.h"
#include "game_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlaySession session(fuzz::GameOptions({}));
    FUZZ_CHECK(SettleAfterLaunch(session));
    const fuzz::Holdings before = fuzz::Holdings::Read(session.prefs());
    std::size_t lines = 0;
    for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
        if (++lines > 24) break;
        std::string node = "SSPManager";
        std::optional<std::string> arg;
        const std::size_t space = line.find(' ');
        std::string_view target = line.substr(0, space);
        if (space != std::string_view::npos) arg = std::string(line.substr(space + 1));
        if (const std::size_t dot = target.find('.'); dot != std::string_view::npos) {
            node = std::string(target.substr(0, dot));
            target = target.substr(dot + 1);
        }
        session.app().services().host->Post(std::move(node), std::string(target), std::move(arg));
        session.Seconds(0.2);
    }
    session.Seconds(2.0);
    fuzz::CheckScreens();
    const fuzz::Holdings after = fuzz::Holdings::Read(session.prefs());
    fuzz::CheckKept(before, after);
    return 0;
}
