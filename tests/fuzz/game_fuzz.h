#pragma once
// The whole game, headless, for the targets that start it: a session with quick ads and a
// pinned clock, and the promises about the player's data checked around it.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/host/simulated_host.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "fuzz_support.h"
#include "game/data/pref_keys.h"
#include "game/data/util.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/sim/ui_driver.h"

namespace fuzz {

inline std::filesystem::path AssetRoot() {
    const char* env = std::getenv("SKYHOP_ASSETS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(SKYHOP_ASSET_DIR);
}

// `dataDir` empty: a memory store. `fill` writes the store before the game reads it.
inline PlaySession::Options GameOptions(const std::filesystem::path& dataDir,
                                        std::function<void(eng::PrefStore&)> fill = {}) {
    PlaySession::Options options;
    options.assetRoot = AssetRoot();
    options.dataDir = dataDir;
    options.seed = 1;
    options.ads =
        eng::ParseSimulatedHostOptions("fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s")
            .options;
    options.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);
    options.maxRunSeconds = 120.0;
    options.beforeGame = [fill = std::move(fill)](eng::Application& app) {
        if (fill && app.services().prefs) fill(*app.services().prefs);
    };
    return options;
}

// What the player owns, as the store holds it.
struct Holdings {
    int level = 0, best = 0, diamonds = 0, total = 0;
    std::map<std::string, int> owned;  // composed item keys that read 1

    static Holdings Read(eng::PrefStore& store) {
        Holdings h;
        h.level = store.GetInt(PrefKeys::EndlessLevel.name, PrefKeys::EndlessLevel.fallback);
        h.best = store.GetInt(PrefKeys::BestScore.name, 0);
        h.diamonds = store.GetInt(PrefKeys::Diamond.name, 0);
        h.total = store.GetInt(PrefKeys::TotalScore.name, 0);
        for (std::string_view prefix :
             {PrefKeys::ItemPrefix, PrefKeys::RoleMoneyPrefix, PrefKeys::PlatformMoneyPrefix}) {
            for (int id = 100; id < 300; ++id) {
                const std::string key = PrefKeys::Composed(prefix, id);
                if (store.GetInt(key, 0) == 1) h.owned[key] = 1;
            }
        }
        return h;
    }
};

// Nothing the player had is gone and no balance went below zero. A value that was already out
// of range when the game started is the input's, not the game's.
inline void CheckKept(const Holdings& before, const Holdings& after) {
    if (before.level >= 1) FUZZ_CHECK(after.level >= before.level);
    FUZZ_CHECK(after.best >= before.best || before.best < 0);
    if (before.diamonds >= 0) FUZZ_CHECK(after.diamonds >= 0);
    if (before.total >= 0) FUZZ_CHECK(after.total >= 0);
    for (const auto& [key, value] : before.owned) {
        if (after.owned.find(key) == after.owned.end()) Fail(__FILE__, __LINE__, key.c_str());
    }
}

// Some screen is shown, and every shown one is still in the scene.
inline void CheckScreens() {
    FUZZ_CHECK(UiDriver::TopScreen() != nullptr);
    for (UIBase* screen : UiDriver::ShownScreens()) FUZZ_CHECK(screen != nullptr);
}

}  // namespace fuzz
