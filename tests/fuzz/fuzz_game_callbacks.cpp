// Host callbacks against the whole game: the lobby, its screens and the economy live, not only
// the bridge. Input: one callback a line, as for fuzz_host_callbacks ("Method ARG" to the
// bridge, "Node.Method ARG" elsewhere), each followed by a fifth of a second of play. After
// the sequence a screen is shown, no balance is below zero and nothing owned is gone.
//
// A launch costs far more than an input's few seconds of play, and the host may send anything
// to a game that has been running a while, so one game takes many inputs in turn. It starts
// afresh every kInputsPerGame inputs (with SKYHOP_FUZZ_FRESH=1 for every input); a finding
// writes out the inputs its game had before, to be run in name order ahead of it.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/services.h"
#include "engine/host/host_channel.h"
#include "game_fuzz.h"

#if defined(__SANITIZE_ADDRESS__)
#define FUZZ_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FUZZ_SANITIZED 1
#endif
#endif
#ifdef FUZZ_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

constexpr std::size_t kInputsPerGame = 64;

struct KeptGame {
    std::unique_ptr<PlaySession> session;
    std::vector<std::string> before;  // the inputs this game had before the current one
    std::string current;
    bool fresh = false;  // a game per input
};

// Never destroyed: the game would otherwise be torn down among the process's other statics.
KeptGame& Kept() {
    static KeptGame* kept = new KeptGame;
    return *kept;
}

void WriteEarlierInputs() {
    const KeptGame& kept = Kept();
    if (kept.before.empty()) return;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("skyhop-fuzz-game-callbacks-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (std::size_t i = 0; i <= kept.before.size(); ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%04zu", i);
        const std::string& bytes = i < kept.before.size() ? kept.before[i] : kept.current;
        std::ofstream(dir / name, std::ios::binary).write(bytes.data(), bytes.size());
    }
    std::fprintf(stderr,
                 "fuzz_game_callbacks: this game had %zu inputs before this one; all of them, "
                 "this one last, are in %s: run the target on those files in name order\n",
                 kept.before.size(), dir.c_str());
}

PlaySession& GameFor(std::string_view input) {
    KeptGame& kept = Kept();
    if (kept.session) kept.before.push_back(kept.current);
    if (!kept.session || kept.fresh || kept.before.size() >= kInputsPerGame) {
        kept.session.reset();
        kept.before.clear();
        kept.session = std::make_unique<PlaySession>(fuzz::GameOptions({}));
        FUZZ_CHECK(SettleAfterLaunch(*kept.session));
    }
    kept.current = std::string(input);
    return *kept.session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    const char* fresh = std::getenv("SKYHOP_FUZZ_FRESH");
    Kept().fresh = fresh && fresh[0] == '1';
    fuzz::BeforeFailing() = WriteEarlierInputs;
#ifdef FUZZ_SANITIZED
    __sanitizer_set_death_callback(WriteEarlierInputs);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PlaySession& session = GameFor(fuzz::Text(data, size));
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
