// Costs of a real run: the game scene played headless by the perfect bot on level 60.
//   BM_PlayFrame  one frame of play (engine + game logic; the bot's look-ahead is left out),
//                 with heap allocations per frame, split into frames that start a bounce and
//                 the rest. Instructions per frame: scripts/callgrind_run.sh.
//   BM_LaneReset  the run reset in the lobby, which lays out a new lane (/20: the game's rows;
//                 /160: eight times as many, to show how the reset grows).
// Extra flags: --frames=N runs BM_PlayFrame for exactly N frames (scripts/callgrind_run.sh uses
// it with valgrind; only the frames themselves are collected, via CALLGRIND_TOGGLE_COLLECT);
// --warmup=N first plays N frames unmeasured, so the pools have filled (steady play).
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/application.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/gameplay/game_manager.h"
#include "game/level/game_helper.h"
#include "game/sim/play_session.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "tests/bench/alloc_counter.h"

namespace {

constexpr int kLevel = 60;

bool Playing(const GameManager* gm) { return gm && gm->gameIsStarted && !gm->isGameOver; }

bool InLobby() {
    const GameManager* gm = GameManager::instance;
    const UIBase* top = UiDriver::TopScreen();
    return gm && top && top->node().name() == UIManager::kLobbyScreen &&
           gm->gameState == GameState::lobby;
}

PlaySession::Options SessionOptions() {
    PlaySession::Options o;
    o.assetRoot = SKYHOP_ASSET_DIR;
    o.seed = 60;
    // The simulator's short ads: a run that ends goes back to the lobby quickly.
    o.ads = eng::ParseSimulatedHostOptions("load=0.5s,video=3s,ad=2s,open=1s,splash=1s").options;
    o.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);
    return o;
}

// One game for the whole program: launching it loads every table and template, and the
// benchmark functions are entered several times while the library sizes its runs.
class Game {
public:
    static Game& Get() {
        if (!sGame) sGame = std::make_unique<Game>();
        return *sGame;
    }
    static void Close() { sGame.reset(); }

    Game() : mSession(SessionOptions()), mBot(BotKind::Perfect, 60) {
        eng::PrefStore& prefs = mSession.prefs();
        prefs.SetInt("_TUTORIAL", 1);
        prefs.SetInt("FirstPlay", 1);
        prefs.SetInt("_PLAYTIMES", 3);
        prefs.Save();
        mSession.Frame();  // the controller's first frame lays out a lane
    }

    GameManager* gm() const { return GameManager::instance; }
    PlaySession& session() { return mSession; }

    // Back in the lobby with a fresh lane of level 60; false when the game got stuck.
    bool ToLobby() {
        if (!gm()) return Fail("no controller in the game scene");
        if (!InLobby() || gm()->gameIsStarted) {
            std::string error;
            // PlayRun would get there too, but it plays a whole new run from the lobby.
            if (!ReachLobby() && !mSession.PlayRun(mBot, &error)) return Fail(error);
        }
        GameHelper::SetENDLESS_LEVEL(kLevel);
        gm()->clickedEndSpace();
        if (!ReachLobby()) return Fail("the lobby did not come back after the reset");
        return true;
    }

    // In play on level 60 with a bounce in flight.
    bool ToPlay() {
        if (Playing(gm())) return true;
        if (!ToLobby()) return false;
        std::string why;
        if (!mSession.ui().Press(*UiDriver::TopScreen(), "OnBtnStart", &why))
            return Fail("the lobby's start cannot be pressed: " + why);
        GameManager* g = gm();
        if (!mSession.RunUntil([g] { return Playing(g) && g->forwardTween().IsActive(); }, 20.0))
            return Fail("the countdown did not start the run");
        return true;
    }

    // The bot's pointer for the coming frame, as PlaySession::Frame sets it.
    void Steer() {
        GameManager* g = gm();
        UiDriver& ui = mSession.ui();
        if (ui.busy()) return;
        const std::optional<float> x = g->forwardTween().IsActive() ? mBot.Steer(*g) : std::nullopt;
        if (!x) {
            ui.Release();
            return;
        }
        const eng::Screen& screen = *mSession.app().services().screen;
        const float s = g->mSwipeSensibility > 0.0f ? g->mSwipeSensibility : 14.0f;
        const float u = std::clamp(*x / s + 0.5f, 0.0f, 1.0f);
        ui.Hold(
            {u * static_cast<float>(screen.width()), 0.3f * static_cast<float>(screen.height())});
    }

    const std::string& error() const { return mError; }

private:
    // Declines a revive and taps through end screens and lobby pop-ups until the lobby itself
    // has been on top long enough to be read (its opening pulse is over).
    bool ReachLobby() {
        static constexpr std::string_view kCarryOn[] = {
            "OnBtnRestart", "OnBtnThanks",   "OnCloseNewRecordUI", "OnBtnOK",     "OnGetGift",
            "OnClickGet",   "OnClickReturn", "BtnClose",           "OnBtnOpenBox"};
        constexpr int kReadFrames = 42;  // 0.7 s
        const UIBase* shown = nullptr;
        int framesShown = 0;
        for (int frame = 0; frame < 60 * 60; ++frame) {
            UIBase* top = UiDriver::TopScreen();
            framesShown = top == shown ? framesShown + 1 : 0;
            shown = top;
            if (InLobby() && !gm()->gameIsStarted && framesShown >= kReadFrames) return true;
            if (top && !InLobby() && framesShown % (kReadFrames * 4) == kReadFrames &&
                !mSession.ui().busy())
                for (std::string_view handler : kCarryOn)
                    if (mSession.ui().Press(*top, handler)) break;
            mSession.Frame();
        }
        return false;
    }

    bool Fail(std::string why) {
        mError = std::move(why);
        return false;
    }

    static inline std::unique_ptr<Game> sGame;
    PlaySession mSession;
    Bot mBot;
    std::string mError;
};

long gWarmupFrames = 0;

void BM_PlayFrame(benchmark::State& state) {
    Game& game = Game::Get();
    for (; gWarmupFrames > 0; --gWarmupFrames) {
        if (!game.ToPlay()) {
            state.SkipWithError(game.error().c_str());
            return;
        }
        game.Steer();
        game.session().app().Frame();
    }
    eng::Application& app = game.session().app();
    std::uint64_t quietAllocs = 0, bounceAllocs = 0;
    std::int64_t quietFrames = 0, bounceFrames = 0, runsEnded = 0;
    std::int64_t allocatingQuietFrames = 0;  // quiet frames that allocated at all
    for (auto _ : state) {
        state.PauseTiming();
        if (!Playing(game.gm())) {
            if (!game.ToPlay()) {
                state.SkipWithError(game.error().c_str());
                break;
            }
        }
        game.Steer();
        GameManager* gm = game.gm();
        const float target = gm->posZTarget;
        const int steps = GameManager::Run().mSteps;
        state.ResumeTiming();

        const std::uint64_t before = bench::AllocationCount();
        CALLGRIND_TOGGLE_COLLECT;
        bench::TraceAllocations(true);
        app.Frame();
        bench::TraceAllocations(false);
        CALLGRIND_TOGGLE_COLLECT;
        const std::uint64_t allocs = bench::AllocationCount() - before;
        if (!Playing(gm)) ++runsEnded;

        // A bounce starts when PlayerMove sets a new target (or the landing counts a step).
        if (gm->posZTarget != target || GameManager::Run().mSteps != steps) {
            ++bounceFrames;
            bounceAllocs += allocs;
        } else {
            ++quietFrames;
            quietAllocs += allocs;
            if (allocs > 0) ++allocatingQuietFrames;
        }
    }
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
    state.counters["bounces"] = static_cast<double>(bounceFrames);
    state.counters["allocs/bounce"] =
        ratio(static_cast<double>(bounceAllocs), static_cast<double>(bounceFrames));
    state.counters["allocs_quiet"] = static_cast<double>(quietAllocs);
    state.counters["allocs/quiet_frame"] =
        ratio(static_cast<double>(quietAllocs), static_cast<double>(quietFrames));
    state.counters["allocs/frame"] = ratio(static_cast<double>(quietAllocs + bounceAllocs),
                                           static_cast<double>(quietFrames + bounceFrames));
    state.counters["quiet_frames_allocating"] = static_cast<double>(allocatingQuietFrames);
    state.counters["runs_ended"] = static_cast<double>(runsEnded);
}

void BM_LaneReset(benchmark::State& state) {
    Game& game = Game::Get();
    if (!game.ToLobby()) {
        state.SkipWithError(game.error().c_str());
        return;
    }
    GameManager* gm = game.gm();
    eng::Scene& scene = *game.session().app().services().scene;
    // The argument is how many rows a reset lays out (the game's 20, or many more: a reset must
    // grow with the rows, not with their square).
    const int rowsBefore = gm->numberOfPlatformToSpawnedAtStart;
    gm->numberOfPlatformToSpawnedAtStart = static_cast<int>(state.range(0));
    gm->clickedEndSpace();  // the pools grow to the lane's size outside the measured resets
    game.session().Frame();
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        bench::TraceAllocations(true);
        gm->clickedEndSpace();
        bench::TraceAllocations(false);
        allocs += bench::AllocationCount() - before;
        state.PauseTiming();
        game.session().Frame();  // the old lane goes at the end of the frame
        state.ResumeTiming();
    }
    state.counters["allocs/reset"] =
        static_cast<double>(allocs) /
        static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["rows"] = static_cast<double>(gm->ListedPlatforms().size());
    state.counters["nodes"] = static_cast<double>(scene.nodeCount());
    gm->numberOfPlatformToSpawnedAtStart = rowsBefore;
    gm->clickedEndSpace();
    game.session().Frame();
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 0;
    std::vector<char*> args;
    // True when `arg` is "--name=N"; a value that is no whole number of at least `minimum` ends
    // the program with a message.
    auto flag = [](const char* arg, const char* name, long minimum, long& out) {
        const std::size_t n = std::strlen(name);
        if (std::strncmp(arg, name, n) != 0) return false;
        char* end = nullptr;
        out = std::strtol(arg + n, &end, 10);
        if (end == arg + n || *end != '\0' || out < minimum) {
            std::fprintf(stderr, "run_bench: %s wants a whole number of at least %ld, got \"%s\"\n",
                         name, minimum, arg + n);
            std::exit(2);
        }
        return true;
    };
    for (int i = 0; i < argc; ++i)
        if (!flag(argv[i], "--frames=", 1, frames) && !flag(argv[i], "--warmup=", 0, gWarmupFrames))
            args.push_back(argv[i]);
    int count = static_cast<int>(args.size());
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    auto* play =
        benchmark::RegisterBenchmark("BM_PlayFrame", BM_PlayFrame)->Unit(benchmark::kMicrosecond);
    if (frames > 0) play->Iterations(frames);
    benchmark::RegisterBenchmark("BM_LaneReset", BM_LaneReset)
        ->Arg(20)
        ->Arg(160)
        ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Game::Close();
    return 0;
}
