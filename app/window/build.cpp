#include "app/window/build.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "app/window/report.h"
#include "app/window/showcase.h"
#include "engine/audio/sdl/sdl_audio_service.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/program_log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/host/simulated_host.h"
#include "engine/image/png_codec.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/scene/templates.h"
#include "game/host/ad_overlay.h"
#include "game/i18n/store_notice.h"
#include "game/sim/session_command.h"
#include "game/sim/tape_deck.h"

namespace {

// The scene template's "renderSettings" block (fog, ambient light) applies to the world.
bool LoadScene(std::string_view path) {
    eng::Resources* res = eng::svc().resources;
    if (auto json = res->LoadTemplate(path); json && json->is_object()) {
        if (auto it = json->find("renderSettings"); it != json->end())
            eng::RenderSettings::current().Load(*it, std::string(path));
    }
    return eng::Templates::Instantiate(path) != nullptr;
}

}  // namespace

std::optional<int> StartWindow(WindowOptions& o, WindowGame& g) {
    // The showcase and --memory save nothing; the game keeps the player's data on disk.
    const bool keeps = !o.showcase && !o.memory;
    const std::filesystem::path prefsFile =
        keeps ? eng::SqlitePrefStore::DefaultPath(o.dataDir) : "";
    eng::SetUpProgramLog("skyhop", keeps ? prefsFile.parent_path() : "", o.verbose);
    if (o.failOnError) StartCountingErrorLines();

    std::unique_ptr<eng::SdlBackend> backend = eng::SdlBackend::MakeClosed();
    eng::SdlBackend& sdl = *backend;
    g.sdl = &sdl;

    eng::SimulatedHostOptions ads;
    if (!o.adsText.empty()) {
        const auto parsed = eng::ParseSimulatedHostOptions(o.adsText, ads);
        if (!parsed.ok()) {
            std::fprintf(stderr, "skyhop: %s: %s\n", o.replay ? "the tape's ads" : "--ads",
                         parsed.error.c_str());
            return 2;
        }
        ads = parsed.options;
    }
    // A tape's clock moves with the frames it holds, not with the machine's.
    eng::FixedClock* tapeClock = nullptr;
    eng::DateTime clockStart = eng::SystemClock().Now();
    if (o.replay && !o.replay->clock.empty())
        clockStart = *eng::DateTime::ParseIso8601(o.replay->clock);

    eng::AppOptions options;
    options.assetRoot = SKYHOP_ASSET_DIR;
    options.seed = static_cast<std::uint32_t>(o.seed);
    if (keeps) {
        options.prefsFile = prefsFile;
        ads.dataDir = options.prefsFile.parent_path();
    }
    // Opened here, before the window: SDL's subsystems start on this thread only.
    options.audio = std::make_unique<eng::SdlAudioService>();
    auto ownedHost = std::make_unique<eng::SimulatedHost>(ads);
    eng::SimulatedHost* host = ownedHost.get();
    g.host = host;
    options.host = std::move(ownedHost);
    if (o.recording || o.replay) {
        auto clock = std::make_unique<eng::FixedClock>(clockStart);
        tapeClock = clock.get();
        options.clock = std::move(clock);
    }
    auto ownedDeck = std::make_unique<TapeDeck>(std::move(backend));
    TapeDeck& deck = *ownedDeck;
    g.deck = &deck;
    if (tapeClock) deck.PinClock(tapeClock, clockStart);

    // The game is built on a second thread while this one opens the window: SDL's video start
    // and the graphics driver's loading are most of a start, and neither needs the game nor
    // the game them before the first frame. The backend is the only object both hold, and the
    // builder does not touch it; the join hands everything over.
    bool loaded = true;
    std::thread builder([&] {
        eng::Application& app = g.app.emplace(std::move(options), std::move(ownedDeck));
        eng::Services& svc = app.services();
        svc.resources->SetTextureDecoder(&eng::PngCodec::LoadTextureFile);
        if (o.fps != -2) svc.screen->targetFrameRate = o.fps == 0 ? -1 : static_cast<int>(o.fps);
        GameBoot& boot = g.boot.emplace(app);
        AdOverlay::Register();
        if (o.showcase) {
            BuildShowcase(*svc.scene);
            return;
        }
        boot.ApplyStart(
            {.level = static_cast<int>(o.level), .language = static_cast<int>(o.language)});
        if (o.replay && o.replay->prefsAtStart) RestorePrefs(*svc.prefs, o.replay->prefs);
        if (o.recording) {
            Tape& tape = g.tape;
            tape.seed = app.seed();
            tape.ads = o.adsText;
            tape.level = svc.prefs->GetInt("ENDLESS_LEVEL", 1);
            tape.prefs = StoredPrefsJson(*svc.prefs);
            tape.prefsAtStart = true;
            tape.clock = clockStart.ToIso8601(false);
            tape.overlay = true;
            deck.Record(&tape);
        }
        loaded = o.game ? boot.LoadGameScene() : LoadScene(o.scenePath);
        if (!loaded) return;
        if (!o.openScreen.empty()) boot.OpenScreen(o.openScreen);
        if (o.replay && !o.replay->prefsAtStart) RestorePrefs(*svc.prefs, o.replay->prefs);
        // A tape made headless had no pages over the game, so its replay has none either.
        if (!o.replay || o.replay->overlay) AdOverlay::ShowOver(*svc.scene, *host);
        if (keeps) StoreNotice::ShowOver(*svc.scene);
        if (o.replay) deck.Replay(&*o.replay);
    });
    std::string error;
    const bool opened = sdl.Open(o.window, error);
    builder.join();
    if (!opened) {
        std::fprintf(stderr, "skyhop: %s\n", error.c_str());
        return 1;
    }
    if (!loaded) {
        std::fprintf(stderr, "skyhop: scene \"%s\" could not be made (see the log above)\n",
                     o.scenePath.c_str());
        return 1;
    }
    // Keys for trying things by hand.
    sdl.onKey = [host, tapes = o.recording || o.replay.has_value()](std::string_view key) {
        if (tapes) {
            if (key == "D" || key == "P" || key == "F" || key == "A" || key == "C" || key == "X")
                eng::Log::Warning("skyhop: the test keys are off while a tape records or plays");
            return;
        }
        if (GameBoot::DebugAction(key)) return;
        if (key == "A") {
            host->WatchOverlay();
        } else if (key == "C") {
            host->CloseOverlay();
        } else if (key == "X") {
            host->ScriptNextAd(eng::SimulatedAdOutcome::Fail);
        }
    };
    if (!o.screenshot.empty()) sdl.RequestScreenshot(o.screenshot, o.frames);
    return std::nullopt;
}
