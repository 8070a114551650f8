// The headless game inside the page, for the browser tests: `play`, `replay`, `verify` and
// `prefs` as skyhop-sim runs them, but on this build's maths and libraries, with tapes kept in the
// page's memory. Only in a page opened with ?sim, where no game of the player's is running.
#include <emscripten.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/web/web_page.h"
#include "game/data/prefs_command.h"
#include "game/sim/play_command.h"

namespace {

constexpr std::string_view kFolder = "/tmp/tapes/";

bool sSimPage = false;

char* Reply(const nlohmann::json& value) { return eng::web::MallocText(value.dump()); }

// A bare file name under the page's tape folder; empty for anything that would leave it.
std::string TapePath(std::string_view name) {
    if (name.empty() || name.size() > 64 || name.find('/') != std::string_view::npos ||
        name.find("..") != std::string_view::npos)
        return {};
    return std::string(kFolder) + std::string(name);
}

}  // namespace

void EnableSimPage() {
    sSimPage = true;
    std::error_code ec;
    std::filesystem::create_directories(std::string(kFolder), ec);
}

// {"args": ["play", "--level", "3", ...]} -> {"status": N, "out": "...", "err": "..."}. A tape
// or a --data-dir is a bare name in the page's tape folder. Returns malloc'd JSON for the caller.
extern "C" EMSCRIPTEN_KEEPALIVE char* skyhop_sim(const char* request) {
    if (!sSimPage) return Reply({{"status", 2}, {"err", "skyhop_sim: open the page with ?sim"}});
    const auto parsed = nlohmann::json::parse(request ? request : "", nullptr, false);
    if (!parsed.is_object() || !parsed.contains("args") || !parsed["args"].is_array() ||
        parsed["args"].empty())
        return Reply({{"status", 2}, {"err", "skyhop_sim: want {\"args\": [COMMAND, ...]}"}});
    std::vector<std::string> args;
    for (const auto& a : parsed["args"]) {
        if (!a.is_string()) return Reply({{"status", 2}, {"err", "skyhop_sim: args are strings"}});
        args.push_back(a.get<std::string>());
    }
    const std::string command = args.front();
    args.erase(args.begin());
    // Tape and store names become paths in the folder; the commands see nothing else of the
    // file system.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool after = i > 0 && (args[i - 1] == "--record" || args[i - 1] == "--data-dir");
        const bool named =
            after || ((command == "replay" || command == "verify") && !args[i].starts_with("--"));
        if (!named) continue;
        args[i] = TapePath(args[i]);
        if (args[i].empty())
            return Reply({{"status", 2}, {"err", "skyhop_sim: a tape or store is a bare name"}});
    }
    std::ostringstream out, err;
    int status = 2;
    if (command == "play") {
        status = RunPlayCommand(args, "/assets", out, err);
    } else if (command == "replay") {
        status = RunReplayCommand(args, "/assets", out, err);
    } else if (command == "verify") {
        status = RunVerifyCommand(args, "/assets", out, err);
    } else if (command == "prefs") {
        status = RunPrefsCommand(args, out, err);
    } else {
        err << "skyhop_sim: the page runs play, replay, verify and prefs, not \"" << command
            << "\"\n";
    }
    return Reply({{"status", status}, {"out", out.str()}, {"err", err.str()}});
}

// Writes `text` as the tape `name` (1) or reads it back (text null): {"text": ...} or null.
extern "C" EMSCRIPTEN_KEEPALIVE char* skyhop_sim_tape(const char* name, const char* text) {
    const std::string path = sSimPage ? TapePath(name ? name : "") : "";
    if (path.empty()) return Reply(nullptr);
    if (text) {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        return Reply(static_cast<bool>(file));
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return Reply(nullptr);
    std::ostringstream all;
    all << file.rdbuf();
    return Reply({{"text", all.str()}});
}
