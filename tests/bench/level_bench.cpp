// Lane generation costs: making a platform from its template (20 per lane reset), laying out a
// whole tutorial level, and recycling one random row with its children (the steady-play
// cost, about once a bounce).
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/core/services.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/level/game_helper.h"
#include "game/level/lane_controller.h"
#include "game/level/level_registration.h"
#include "game/level/platform.h"
#include "game/level/small_pool.h"
#include "game/level/teaching_manager.h"
#include "game/scene/game_registration.h"

namespace {

// Places rows like the random rules of spawning: next z, x in the difficulty range.
class BenchLane final : public LaneController {
public:
    void SpawnPlatform(eng::Node* n, bool, int) override {
        ++mSpawnPlatformCount;
        Platform* p = n->GetComponent<Platform>();
        GameHelper::SetPlatformRandomSize(p, GameHelper::GetPlatformPlaneScale(), glm::vec3(1.0f),
                                          70, 0.5f);
        const float x =
            eng::svc().random->Range(GameHelper::GetXOffMin(), GameHelper::GetXOffMax());
        // The count has already been raised for this row, so the first lands at z 0 and the third
        // at 2 * zDistance.
        n->SetPosition({x, 0.0f, zDistance * static_cast<float>(mSpawnPlatformCount - 1)});
        // A row is either marked moving or given a random item, not both.
        if (GameHelper::IsMovingPlatform())
            p->MarkMoving(false);
        else
            p->SpawnRandomItem(false);
    }
    void AddSinglePlatform(Platform*) override {}
    void RefreshDiamondText() override {}
    void AudioInit() override {}
};

// Both members are built before the constructor body runs, so lane is made while app is still null
// and must not need the engine's services.
struct World {
    World() {
        RegisterGameTypes();
        RegisterLevelTypes();
        eng::AppOptions o;
        o.assetRoot = SKYHOP_ASSET_DIR;
        o.seed = 1;
        o.prefs = std::make_unique<eng::MemoryPrefStore>();
        app = std::make_unique<eng::Application>(std::move(o),
                                                 std::make_unique<eng::HeadlessBackend>());
        LaneController::current = &lane;
        // Levels above 30 give rows children; spare ones wait here.
        eng::svc().scene->CreateNode("SmallPool")->AddComponent<SmallPool>();
    }
    // Members go in reverse order, lane before app, so current is cleared first; otherwise it
    // would point at a dead lane while the application shuts down.
    ~World() { LaneController::current = nullptr; }
    std::unique_ptr<eng::Application> app;
    BenchLane lane;
};

// Only Instantiate is timed. Destroying and flushing inside the pause stops platforms piling up in
// the scene from pass to pass.
void BM_InstantiatePlatform(benchmark::State& state) {
    World w;
    for (auto _ : state) {
        eng::Node* n = eng::Templates::Instantiate("Prefab/Platform/Platform");
        benchmark::DoNotOptimize(n);
        state.PauseTiming();
        n->scene().Destroy(n);
        n->scene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiatePlatform)->Unit(benchmark::kMicrosecond);

// One iteration lays out a whole level on a single reused platform, so making platforms is left
// out; divide the time by the rows counter for the cost of one row.
void BM_TutorialLevelLayout(benchmark::State& state) {
    World w;
    GameHelper::SetENDLESS_LEVEL(10);
    Platform* p = eng::Templates::Instantiate("Prefab/Platform/Platform")->GetComponent<Platform>();
    TeachingManager tm;
    const int rows = GameHelper::GetNumberOfPlatform();
    for (auto _ : state) {
        // Index is static and outlives a pass, so it is set back to 1 for each layout to start
        // alike.
        Platform::Index = 1;
        for (int k = 1; k <= rows; ++k) {
            p->HideItems();
            tm.SpawnPlatform(k, 10, LaneController::Run().zDistance, p);
            p->ShowItems();
        }
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_TutorialLevelLayout)->Unit(benchmark::kMicrosecond);

void BM_RecycleRandomRow(benchmark::State& state) {
    World w;
    GameHelper::SetENDLESS_LEVEL(60);
    LaneController::Run().mSteps = 300;
    Platform* p = eng::Templates::Instantiate("Prefab/Platform/Platform")->GetComponent<Platform>();
    // This frame runs before the baseline count is read, so its allocations stay out of
    // allocs/row.
    w.app->Frame();
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t n = 0;
    for (auto _ : state) {
        // The same p is used again on the next pass, so DODestroy has to leave it usable. No frame
        // runs in between, so work left for a frame is not in the figure.
        p->DODestroy();
        ++n;
    }
    // An average over the passes: 50 allocations in 25 rows would read as 2.
    state.counters["allocs/row"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(n);
}
BENCHMARK(BM_RecycleRandomRow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
