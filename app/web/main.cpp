// skyhop in the browser: the same game as the window program, on WebGL 2 through SDL, with the
// page's host script as its host and the saves in IndexedDB. The page (index.html) starts it.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/sdl/sdl_audio_service.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/services.h"
#include "engine/image/png_codec.h"
#include "engine/platform/application.h"
#include "engine/platform/sdl/sdl_backend.h"
#include "engine/platform/web/web_host.h"
#include "engine/platform/web/web_page.h"
#include "engine/prefs/flushing_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/resources/resources.h"
#include "game/scene/game_boot.h"

namespace {

// The page passes "?args=--level 3 --lang 2 --open UISevenDayLogin" through as arguments: the
// window program's start options, for screenshots and trying a screen by hand.
struct StartOptions {
    GameBoot::StartOptions store;
    std::string openScreen;
};

StartOptions ReadStartOptions(int argc, char** argv) {
    StartOptions start;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int value = 0;
        if (arg == "--level" && hasValue && eng::ParseWhole(argv[i + 1], value) && value >= 1) {
            start.store.level = value;
            ++i;
        } else if (arg == "--lang" && hasValue && eng::ParseWhole(argv[i + 1], value) &&
                   value >= 0 && value <= 4) {
            start.store.language = value;
            ++i;
        } else if (arg == "--open" && hasValue) {
            start.openScreen = argv[++i];
        } else if (arg == "--start") {
            start.openScreen = "start";
        } else if (!arg.empty()) {
            eng::Log::Warning("skyhop: ignoring the page argument \"" + std::string(arg) +
                              "\" (known: --level N, --lang 0-4, --open SCREEN, --start)");
        }
    }
    return start;
}

}  // namespace

int main(int argc, char** argv) {
    const StartOptions start = ReadStartOptions(argc, argv);
    std::string error;
    std::unique_ptr<eng::SdlBackend> backend = eng::SdlBackend::Create({}, error);
    if (!backend) {
        eng::Log::Error("skyhop: " + error);
        return 1;
    }

    eng::AppOptions options;
    options.assetRoot = "/assets";
    if (const std::filesystem::path saves = eng::web::SaveFolder(); !saves.empty()) {
        std::unique_ptr<eng::SqlitePrefStore> store =
            eng::SqlitePrefStore::Open(saves / "prefs.db", eng::SqlitePrefStore::Journal::Rollback);
        if (store && !store->InMemory())
            options.prefs =
                std::make_unique<eng::FlushingPrefStore>(std::move(store), &eng::web::RequestFlush);
        else if (store)
            options.prefs = std::move(store);
    }
    options.audio = std::make_unique<eng::SdlAudioService>();
    options.host = std::make_unique<eng::WebHost>();

    // Kept for the page's lifetime: the main loop outlives main().
    auto* app = new eng::Application(std::move(options), std::move(backend));
    app->services().resources->SetTextureDecoder(&eng::PngCodec::LoadTextureFile);
    auto* boot = new GameBoot(*app);
    boot->ApplyStart(start.store);
    if (!boot->LoadGameScene()) {
        eng::Log::Error("skyhop: the game scene could not be made (see the log above)");
        return 1;
    }
    if (!start.openScreen.empty()) boot->OpenScreen(start.openScreen);
    eng::web::RunMainLoop(*app);
}
