// skyhop in the browser: the same game as the window program, on WebGL 2 through SDL, with the
// page's host script as its host and the saves in IndexedDB. The page (index.html) starts it.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/web/page_sim.h"
#include "app/web/page_tapes.h"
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
#include "game/i18n/store_notice.h"
#include "game/scene/game_boot.h"

namespace {

// The page passes "?args=--level 3 --lang 2 --open UISevenDayLogin" through as arguments: the
// window program's start options, for screenshots and trying a screen by hand.
struct StartOptions {
    GameBoot::StartOptions store;
    std::string openScreen;
};

StartOptions ReadStartOptions(const std::vector<std::string>& argv) {
    StartOptions start;
    const auto argc = static_cast<int>(argv.size());
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        int value = 0;
        if (arg == "--level" && hasValue && eng::ParseWhole(argv[i + 1].c_str(), value) &&
            value >= 1) {
            start.store.level = value;
            ++i;
        } else if (arg == "--lang" && hasValue && eng::ParseWhole(argv[i + 1].c_str(), value) &&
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
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--sim") {
        EnableSimPage();
        eng::Log::Info("skyhop: the page plays skyhop_sim() only (?sim)");
        return 0;
    }
    // Kept for the page's lifetime, as the application is.
    auto* tapes = new PageTapes;
    tapes->TakeArguments(args);
    const StartOptions start = ReadStartOptions(args);
    std::string error;
    std::unique_ptr<eng::SdlBackend> backend = eng::SdlBackend::Create({}, error);
    if (!backend) {
        eng::Log::Error("skyhop: " + error);
        return 1;
    }

    eng::AppOptions options;
    options.assetRoot = "/assets";
    if (const std::filesystem::path saves = eng::web::SaveFolder();
        !saves.empty() && !tapes->replaying()) {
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
    std::unique_ptr<eng::Backend> loopBackend = std::move(backend);
    if (tapes->active()) loopBackend = tapes->Prepare(options, std::move(loopBackend));

    // Kept for the page's lifetime: the main loop outlives main().
    auto* app = new eng::Application(std::move(options), std::move(loopBackend));
    app->services().resources->SetTextureDecoder(&eng::PngCodec::LoadTextureFile);
    auto* boot = new GameBoot(*app);
    boot->ApplyStart(start.store);
    if (tapes->active()) tapes->BeforeGame(*app);
    if (!boot->LoadGameScene()) {
        eng::Log::Error("skyhop: the game scene could not be made (see the log above)");
        return 1;
    }
    // The page tells a browser that keeps no saves at all; this tells a store that failed.
    if (app->services().prefs) StoreNotice::ShowOver(*app->services().scene);
    if (!start.openScreen.empty() && tapes->active())
        eng::Log::Warning(
            "skyhop: --open presses for the player; ignored while a tape records or plays");
    else if (!start.openScreen.empty())
        boot->OpenScreen(start.openScreen);
    if (tapes->active()) tapes->AfterGame(*app);
    eng::web::RunMainLoop(*app, tapes->Hooks());
}
