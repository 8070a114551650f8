// skyhop: the game in a window (SDL + OpenGL ES 3.0). Also writes screenshots for the
// picture checks and prints start-up and frame figures with --frames.
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/window/screen_opener.h"
#include "app/window/showcase.h"
#include "engine/audio/sdl/sdl_audio_service.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/process_figures.h"
#include "engine/core/program_log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/host/simulated_host.h"
#include "engine/image/png_codec.h"
#include "engine/mesh/mesh_registration.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_registration.h"
#include "engine/platform/sdl/sdl_backend.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/render/gl/render_stats.h"
#include "engine/render/render_settings.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/ui_main.h"
#include "game/host/ad_overlay.h"
#include "game/i18n/store_notice.h"
#include "game/level/game_helper.h"
#include "game/scene/game_boot.h"
#include "game/scene/game_registration.h"
#include "game/shop/box_type.h"
#include "game/sim/run_watch.h"
#include "game/sim/session_command.h"
#include "game/sim/tape.h"
#include "game/sim/tape_deck.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

void Usage() {
    std::fprintf(
        stderr,
        "usage: skyhop [--showcase] [--size WxH] [--frames N] [--screenshot FILE]\n"
        "              [--seed S] [--fps N] [--data-dir D] [--memory] [--ads SETTINGS]\n"
        "              [--level N] [--lang 0-4] [--open SCREEN] [--verbose]\n"
        "              [--record TAPE | --replay TAPE] [--click T:X,Y ...]\n"
        "  --showcase         the renderer's showcase scene instead of the game\n"
        "  --scene PATH       another scene template under the assets (Showcase = --showcase)\n"
        "  --data-dir D       keep the player's data in D (default: the user's data folder)\n"
        "  --memory           keep nothing: a fresh player every start, no log file\n"
        "  --verbose          print every log line here; otherwise warnings and errors\n"
        "                     only, the rest goes to skyhop.log in the data folder\n"
        "  --ads SETTINGS     the simulated ad network, e.g. fill=0.8,load=2s,video=15s\n"
        "  --level N          store level N before the start\n"
        "  --lang L           store the language before the start: 0 English, 1 French,\n"
        "                     2 Arabic, 3 Urdu, 4 Hindi\n"
        "  --open SCREEN      open that screen over the lobby once it shows (UIRoleShop,\n"
        "                     UIItemDetail:ID, UIGiftBox:ID:open, UINewRecord:SCORE ...)\n"
        "  --start            press start once the lobby shows (and the tutorial's OK)\n"
        "  --open start:ACTION  start, then: countdown (held on its first number), run\n"
        "                     or autojump (held), fail (revive offer), pass (reward dial)\n"
        "  --size WxH         window size in points (default 450x800)\n"
        "  --frames N         run N frames, print frame figures and exit\n"
        "  --screenshot FILE  write the last frame drawn as a PNG\n"
        "  --seed S           seed of the random source (default: from the machine)\n"
        "  --fps N            target frame rate; 0 = as fast as possible (default 60)\n"
        "  --record TAPE      put the next run on a tape (the store, the seed, each frame's\n"
        "                     time and pointer); written, and the window closed, once the run\n"
        "                     is back in the lobby. skyhop-sim replay TAPE plays it again\n"
        "  --replay TAPE      show a tape: its store (nothing is saved), its seed and its\n"
        "                     pointer; closes when the tape ends and says if the run matched\n"
        "  --click T:X,Y      press and release the left button at window point X,Y once T\n"
        "                     seconds of game time have passed (repeatable; scripted runs)\n"
        "  F11 toggles full screen. Test keys: D +100 diamonds, P pass the level,\n"
        "  F fail the run, A watch the ad to the end, C close the ad, X fail the next ad.\n");
}

bool ParseNumber(std::string_view text, long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && out >= 0;
}

// A scripted press and release of the left button.
struct Click {
    double at = 0.0;  // game seconds since the start, unscaled: slow frames do not hurry it
    float x = 0.0f, y = 0.0f;
};

// "T:X,Y" with T in seconds and X,Y in window points.
std::optional<Click> ParseClick(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::size_t comma = text.find(',');
    Click c;
    double x = 0.0, y = 0.0;
    if (colon == std::string_view::npos || comma == std::string_view::npos || comma < colon ||
        !eng::ParseWhole(text.substr(0, colon), c.at) ||
        !eng::ParseWhole(text.substr(colon + 1, comma - colon - 1), x) ||
        !eng::ParseWhole(text.substr(comma + 1), y) || !(c.at >= 0.0) || !(x >= 0.0) ||
        !(y >= 0.0) || x > 16384.0 || y > 16384.0)
        return std::nullopt;
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    return c;
}

// Both halves at once, as a quick click can arrive: the input keeps them a frame apart.
void PushClick(const Click& c) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(c.x);
        e.button.y = static_cast<int>(c.y);
        if (SDL_PushEvent(&e) < 0) eng::Log::Warning(eng::Cat("skyhop: --click: ", SDL_GetError()));
    }
}

std::optional<Tape> LoadTape(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skyhop: --replay: cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<Tape> tape = ReadTape(in, &error);
    if (!tape) std::fprintf(stderr, "skyhop: --replay: %s: %s\n", file.c_str(), error.c_str());
    return tape;
}

bool ParseSize(std::string_view text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    long lw = 0, lh = 0;
    if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), lw) ||
        !ParseNumber(text.substr(x + 1), lh))
        return false;
    if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

// CPU time of the calling thread, to the nanosecond (getrusage counts in scheduler ticks).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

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

int main(int argc, char** argv) {
    const SteadyClock::time_point started = eng::ProcessStart();
    std::string scenePath;
    std::filesystem::path screenshot;
    long frames = -1;
    long seed = 0;
    long fps = -2;  // -2 = leave the screen's default
    long level = 0;
    long language = -1;
    std::string dataDir, adsText, openScreen;
    std::filesystem::path recordFile, replayFile;
    std::vector<Click> clicks;
    bool sizeGiven = false;
    bool memory = false;
    bool verbose = false;
    eng::SdlBackendOptions window;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--showcase") {
            scenePath = "Showcase";
        } else if ((arg == "--frames" || arg == "--seed" || arg == "--fps") && hasValue) {
            long& target = arg == "--frames" ? frames : arg == "--seed" ? seed : fps;
            if (!ParseNumber(argv[++i], target)) {
                std::fprintf(stderr, "skyhop: %s wants a whole number, got \"%s\"\n", arg.data(),
                             argv[i]);
                return 2;
            }
        } else if ((arg == "--level" || arg == "--lang") && hasValue) {
            long& target = arg == "--level" ? level : language;
            if (!ParseNumber(argv[++i], target) || (arg == "--lang" && target > 4) ||
                (arg == "--level" && target < 1)) {
                std::fprintf(stderr, "skyhop: %s: bad value \"%s\" (see --help)\n", arg.data(),
                             argv[i]);
                return 2;
            }
        } else if (arg == "--data-dir" && hasValue) {
            dataDir = argv[++i];
        } else if (arg == "--ads" && hasValue) {
            adsText = argv[++i];
        } else if (arg == "--open" && hasValue) {
            openScreen = argv[++i];
        } else if (arg == "--memory") {
            memory = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--start") {
            openScreen = "start";
        } else if ((arg == "--record" || arg == "--replay") && hasValue) {
            (arg == "--record" ? recordFile : replayFile) = argv[++i];
        } else if (arg == "--click" && hasValue) {
            const auto click = ParseClick(argv[++i]);
            if (!click) {
                std::fprintf(stderr,
                             "skyhop: --click wants SECONDS:X,Y with X,Y in window points "
                             "(e.g. 0.6:225,606), got \"%s\"\n",
                             argv[i]);
                return 2;
            }
            clicks.push_back(*click);
        } else if (arg == "--size" && hasValue) {
            sizeGiven = true;
            if (!ParseSize(argv[++i], window.width, window.height)) {
                std::fprintf(stderr,
                             "skyhop: --size wants WIDTHxHEIGHT in points, 64 to 16384 each "
                             "(e.g. 450x800), got \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else if (arg == "--scene" && hasValue) {
            scenePath = argv[++i];
            if (scenePath.empty()) {
                std::fprintf(stderr, "skyhop: --scene wants a template path such as Scene/Game\n");
                return 2;
            }
        } else if (arg == "--screenshot" && hasValue) {
            screenshot = argv[++i];
            if (screenshot.empty() || screenshot.extension() != ".png") {
                std::fprintf(stderr,
                             "skyhop: --screenshot wants a file name ending in .png, got \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else {
            const bool wantsValue = arg == "--scene" || arg == "--size" || arg == "--frames" ||
                                    arg == "--screenshot" || arg == "--seed" || arg == "--fps" ||
                                    arg == "--level" || arg == "--lang" || arg == "--data-dir" ||
                                    arg == "--ads" || arg == "--open" || arg == "--record" ||
                                    arg == "--replay" || arg == "--click";
            std::fprintf(stderr, "skyhop: %s \"%s\"\n",
                         wantsValue ? "missing value after" : "unknown argument", argv[i]);
            Usage();
            return 2;
        }
    }
    if (frames == 0) {
        std::fprintf(stderr, "skyhop: --frames wants at least 1\n");
        return 2;
    }

    const std::filesystem::path assets = SKYHOP_ASSET_DIR;
    if (scenePath.empty()) scenePath = "Game";
    const bool showcase = IsShowcaseName(scenePath);
    const bool game = scenePath == "Game";
    const bool recording = !recordFile.empty();
    std::optional<Tape> replay;
    if (recording || !replayFile.empty()) {
        const char* clash = !recordFile.empty() && !replayFile.empty() ? "--record and --replay"
                            : !game               ? "a scene other than the game"
                            : !openScreen.empty() ? "--open (it presses for the player)"
                                                  : nullptr;
        if (!clash && !replayFile.empty() &&
            (level > 0 || language >= 0 || !dataDir.empty() || !adsText.empty() || seed != 0))
            clash = "--level, --lang, --data-dir, --ads or --seed (the tape holds them)";
        if (clash) {
            std::fprintf(stderr, "skyhop: a tape does not go with %s\n", clash);
            return 2;
        }
    }
    if (!replayFile.empty()) {
        replay = LoadTape(replayFile);
        if (!replay) return 2;
        seed = replay->seed;
        adsText = replay->ads;
        memory = true;  // the tape's store, and nothing of the player's
        if (!sizeGiven) {
            window.width = replay->width;
            window.height = replay->height;
        }
    }
    std::sort(clicks.begin(), clicks.end(),
              [](const Click& a, const Click& b) { return a.at < b.at; });
    // The showcase and --memory save nothing; the game keeps the player's data on disk.
    const bool keeps = !showcase && !memory;
    const std::filesystem::path prefsFile = keeps ? eng::SqlitePrefStore::DefaultPath(dataDir) : "";
    eng::SetUpProgramLog("skyhop", keeps ? prefsFile.parent_path() : "", verbose);

    std::unique_ptr<eng::SdlBackend> backend = eng::SdlBackend::MakeClosed();
    eng::SdlBackend& sdl = *backend;

    eng::SimulatedHostOptions ads;
    if (!adsText.empty()) {
        const auto parsed = eng::ParseSimulatedHostOptions(adsText, ads);
        if (!parsed.ok()) {
            std::fprintf(stderr, "skyhop: %s: %s\n", replay ? "the tape's ads" : "--ads",
                         parsed.error.c_str());
            return 2;
        }
        ads = parsed.options;
    }
    // A tape's clock moves with the frames it holds, not with the machine's.
    eng::FixedClock* tapeClock = nullptr;
    eng::DateTime clockStart = eng::SystemClock().Now();
    if (replay && !replay->clock.empty()) clockStart = *eng::DateTime::ParseIso8601(replay->clock);

    eng::AppOptions options;
    options.assetRoot = assets;
    options.seed = static_cast<std::uint32_t>(seed);
    if (keeps) {
        options.prefsFile = prefsFile;
        ads.dataDir = options.prefsFile.parent_path();
    }
    // Opened here, before the window: SDL's subsystems start on this thread only.
    options.audio = std::make_unique<eng::SdlAudioService>();
    auto ownedHost = std::make_unique<eng::SimulatedHost>(ads);
    eng::SimulatedHost* host = ownedHost.get();
    options.host = std::move(ownedHost);
    if (recording || replay) {
        auto clock = std::make_unique<eng::FixedClock>(clockStart);
        tapeClock = clock.get();
        options.clock = std::move(clock);
    }
    auto ownedDeck = std::make_unique<TapeDeck>(std::move(backend));
    TapeDeck& deck = *ownedDeck;
    if (tapeClock) deck.PinClock(tapeClock, clockStart);

    // The game is built on a second thread while this one opens the window: SDL's video start
    // and the graphics driver's loading are most of a start, and neither needs the game nor
    // the game them before the first frame. The backend is the only object both hold, and the
    // builder does not touch it; the join hands everything over.
    std::optional<eng::Application> appSlot;
    std::optional<GameBoot> bootSlot;
    Tape tape;
    bool loaded = true;
    std::thread builder([&] {
        eng::Application& app = appSlot.emplace(std::move(options), std::move(ownedDeck));
        eng::Services& svc = app.services();
        svc.resources->SetTextureDecoder(&eng::PngCodec::LoadTextureFile);
        if (fps != -2) svc.screen->targetFrameRate = fps == 0 ? -1 : static_cast<int>(fps);
        bootSlot.emplace(app);
        AdOverlay::Register();
        if (showcase) {
            BuildShowcase(*svc.scene);
            return;
        }
        if (level > 0) svc.prefs->SetInt("ENDLESS_LEVEL", static_cast<int>(level));
        if (language >= 0) {
            svc.prefs->SetInt("LanguageType", static_cast<int>(language));
            svc.prefs->SetInt("LanguageInit", 1);
        }
        if (replay && replay->prefsAtStart) RestorePrefs(*svc.prefs, replay->prefs);
        if (recording) {
            tape.seed = app.seed();
            tape.ads = adsText;
            tape.level = svc.prefs->GetInt("ENDLESS_LEVEL", 1);
            tape.prefs = StoredPrefsJson(*svc.prefs);
            tape.prefsAtStart = true;
            tape.clock = clockStart.ToIso8601(false);
            tape.overlay = true;
            deck.Record(&tape);
        }
        loaded = game ? bootSlot->LoadGameScene() : LoadScene(scenePath);
        if (!loaded) return;
        if (!openScreen.empty()) {
            eng::Node* n = svc.scene->CreateNode("ScreenOpener");
            svc.scene->DontDestroyOnLoad(n);
            n->AddComponent<ScreenOpener>()->screen = openScreen;
        }
        if (replay && !replay->prefsAtStart) RestorePrefs(*svc.prefs, replay->prefs);
        // A tape made headless had no pages over the game, so its replay has none either.
        if (!replay || replay->overlay) AdOverlay::ShowOver(*svc.scene, *host);
        if (keeps) StoreNotice::ShowOver(*svc.scene);
        if (replay) deck.Replay(&*replay);
    });
    std::string error;
    const bool opened = sdl.Open(window, error);
    builder.join();
    if (!opened) {
        std::fprintf(stderr, "skyhop: %s\n", error.c_str());
        return 1;
    }
    if (!loaded) {
        std::fprintf(stderr, "skyhop: scene \"%s\" could not be made (see the log above)\n",
                     scenePath.c_str());
        return 1;
    }
    eng::Application& app = *appSlot;
    eng::Services& svc = app.services();
    // Keys for trying things by hand.
    sdl.onKey = [host, tapes = recording || replay](std::string_view key) {
        GameManager* gm = GameManager::instance;
        if (tapes) {
            if (key == "D" || key == "P" || key == "F" || key == "A" || key == "C" || key == "X")
                eng::Log::Warning("skyhop: the test keys are off while a tape records or plays");
            return;
        }
        if (key == "D" && gm) {
            gm->diamond += 100;
            Util::SetDiamond(gm->diamond);
            gm->RefreshDiamondText();
        } else if (key == "P" && gm && gm->gameIsStarted && !gm->isGameOver) {
            gm->SuccessRace();
        } else if (key == "F" && gm && gm->gameIsStarted && !gm->isGameOver) {
            gm->lastEndCause = RunEndCause::Fell;
            gm->GameOver();
        } else if (key == "A") {
            host->WatchOverlay();
        } else if (key == "C") {
            host->CloseOverlay();
        } else if (key == "X") {
            host->ScriptNextAd(eng::SimulatedAdOutcome::Fail);
        }
    };
    if (!screenshot.empty()) sdl.RequestScreenshot(screenshot, frames);

    const auto loopStart = SteadyClock::now();
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    const double mainCpuStart = CpuSeconds(RUSAGE_THREAD);
    // The loop of Application::Run, timing the main thread's work in each frame (the pacer's
    // sleep and the driver's own threads left out): the longest after the first, which builds
    // the scene, shows a stall such as a shop painting its icons. A run on tape is watched from
    // the lobby back to the lobby, as the headless sessions watch it.
    std::optional<RunWatch> watch;
    if (game && (recording || replay)) watch.emplace();
    std::size_t nextClick = 0;
    bool runOver = false;
    long ran = 0;
    double longestMs = 0.0;
    long longestAt = 0;
    while (frames < 0 || ran < frames) {
        while (nextClick < clicks.size() && clicks[nextClick].at <= svc.time->unscaledTime())
            PushClick(clicks[nextClick++]);
        if (watch && watch->Look()) {
            runOver = true;
            break;
        }
        if (replay && deck.framesLeft() == 0) break;
        if (replay) {
            // At the tape's pace, not the screen's: each frame shows when it happened.
            svc.screen->targetFrameRate = -1;
            std::this_thread::sleep_until(
                loopStart + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double>(deck.steps().seconds())));
        }
        const double frameStart = ThreadCpuMs();
        ++ran;
        const bool more = app.Frame();
        const double ms = ThreadCpuMs() - frameStart;
        if (ran > 1 && ms > longestMs) longestMs = ms, longestAt = ran;
        if (watch) watch->Stepped(deck.lastStep());
        if (!more) break;
    }
    const double wall = std::chrono::duration<double>(SteadyClock::now() - loopStart).count();
    const double cpu = CpuSeconds(RUSAGE_SELF) - cpuStart;
    const double mainCpu = CpuSeconds(RUSAGE_THREAD) - mainCpuStart;

    int status = 0;
    if (watch && runOver) {
        const RunReport report = watch->Finish(false);
        std::printf("skyhop: %s %s\n", recording ? "recorded" : "replayed",
                    report.ToJson().c_str());
        if (recording) {
            tape.end = eng::OrderedJson::parse(report.ToJson());
            std::ofstream file(recordFile, std::ios::binary | std::ios::trunc);
            WriteTape(tape, file);
            file.close();
            if (!file) {
                std::fprintf(stderr, "skyhop: cannot write the tape %s\n", recordFile.c_str());
                status = 1;
            }
        } else if (const std::string expected = replay->end["hash"].get<std::string>();
                   report.hash != expected) {
            std::fprintf(stderr, "skyhop: %s: the run's hash %s differs from the tape's %s\n",
                         replayFile.c_str(), report.hash.c_str(), expected.c_str());
            status = 1;
        }
    } else if (watch && (frames < 0 || ran < frames)) {
        std::fprintf(stderr, "skyhop: %s\n",
                     recording ? "the window closed before the run was back in the lobby; no "
                                 "tape written"
                               : "the tape ended before the run did");
        status = 1;
    } else if (watch) {
        std::fprintf(stderr, "skyhop: --frames %ld ran out before the run was back in the lobby\n",
                     frames);
        status = recording ? 1 : 0;
    }
    if (!screenshot.empty() && !sdl.screenshotWritten()) {
        std::fprintf(stderr, "skyhop: the screenshot %s was not written (see the log above)\n",
                     screenshot.c_str());
        status = 1;
    }
    if (frames > 0) {
        const double perFrame = ran > 0 ? 1000.0 / static_cast<double>(ran) : 0.0;
        const eng::RenderStats& stats = sdl.renderStats();
        std::printf("skyhop: %ld frames of %s at %dx%d on %s\n", ran, scenePath.c_str(),
                    svc.screen->width(), svc.screen->height(), sdl.glDescription().c_str());
        std::printf(
            "skyhop: mean per frame: %.2f ms CPU (all threads, GL driver included), "
            "%.2f ms CPU main thread, %.2f ms wall\n",
            cpu * perFrame, mainCpu * perFrame, wall * perFrame);
        if (longestAt > 0)
            std::printf(
                "skyhop: longest frame after the first: %.1f ms CPU main thread (frame %ld)\n",
                longestMs, longestAt);
        if (const auto first = sdl.firstPresent())
            std::printf(
                "skyhop: process start to first presented frame: %.0f ms (at %lld us on the "
                "steady clock)\n",
                std::chrono::duration<double, std::milli>(*first - started).count(),
                static_cast<long long>(std::llround(eng::SteadySeconds(*first) * 1e6)));
        std::printf(
            "skyhop: peak RSS %.1f MB; last frame %d draw calls, %zu triangles, "
            "%.1f MB textures\n",
            static_cast<double>(eng::PeakRssKb()) / 1024.0, stats.drawCalls, stats.triangles,
            static_cast<double>(stats.textureBytes) / (1024.0 * 1024.0));
    }
    return status;
}
