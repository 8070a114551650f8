// Tween service costs: allocations of a start-to-completion cycle in steady play (must be 0)
// and the per-tween cost of one frame with many tweens running.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_service.h"
#include "tests/bench/alloc_counter.h"

namespace {

// Measures the tween service in two situations: short tweens started and finished over and over,
// and 10000 endless tweens advanced frame by frame. Each benchmark builds its own scene and tween
// service and publishes them through the global service table, which the tween code under test
// relies on. Only one such world may exist at a time, because building or destroying one resets
// that table.
struct World {
    World() {
        // Clearing the table first drops whatever was registered before, so the benchmark runs
        // with just these two services.
        eng::svc() = {};
        eng::svc().scene = &scene;
        eng::svc().tweens = &tweens;
    }
    ~World() {
        // Tweens are killed while the scene and the table still exist; the members are destroyed
        // only after this body ends.
        tweens.KillAll();
        eng::svc() = {};
    }
    eng::Scene scene;
    eng::TweenService tweens;
};

constexpr float kFrame = 1.0f / 60;

// One bounce's worth: two node tweens with callbacks, started and run to completion.
void StartAndComplete(eng::Node* node, int& counter) {
    eng::Tween::LocalMoveZ(node, 3.5f, kFrame)
        .SetEase(eng::Ease::Linear)
        .OnUpdate([&counter] { ++counter; })
        .OnComplete([&counter] { ++counter; });
    // Two loops of one frame each, there and back, take two frames; the two Update calls below
    // cover them.
    eng::Tween::LocalMoveY(node, 2, kFrame).SetLoops(2, eng::LoopType::Yoyo);
    eng::Tween::Sequence().Append(eng::Tween::Scale(node, 0.0f, kFrame)).AppendCallback([&counter] {
        ++counter;
    });
    eng::svc().tweens->Update(kFrame, kFrame);
    eng::svc().tweens->Update(kFrame, kFrame);
}

void BM_StartCompleteSteady(benchmark::State& state) {
    World world;
    eng::Node* node = world.scene.CreateNode("Ball");
    int counter = 0;
    for (int i = 0; i < 100; ++i) StartAndComplete(node, counter);  // warm the pool up
    // Read after the 100 warm-up cycles, so growth of the pool does not count as steady play.
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) StartAndComplete(node, counter);
    // Taken before the counters are filled in, as adding entries to that map allocates too.
    const std::uint64_t allocations = bench::AllocationCount() - before;
    benchmark::DoNotOptimize(counter);
    // A plain total, not an average: a single stray allocation shows as 1 instead of vanishing in
    // a rounded fraction.
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["live_after"] = static_cast<double>(world.tweens.activeCount());
}
BENCHMARK(BM_StartCompleteSteady);

constexpr int kRunning = 10000;

void BM_AdvanceValues(benchmark::State& state) {
    World world;
    // Sized once and not resized afterwards: the lambdas hold references to the elements, and a
    // reallocation would leave them dangling.
    std::vector<float> values(kRunning, 0.0f);
    for (float& v : values)
        eng::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f)
            .SetLoops(-1, eng::LoopType::Yoyo);
    for (auto _ : state) world.tweens.Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    // The flags turn the frame time into time per tween: a frame of 1 ms over 10000 tweens shows
    // as 100 ns.
    state.counters["per_tween"] = benchmark::Counter(
        kRunning, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceValues);

void BM_AdvanceNodes(benchmark::State& state) {
    World world;
    for (int i = 0; i < kRunning; ++i) {
        eng::Node* n = world.scene.CreateNode("N");
        // Endless yoyo loops keep the number of running tweens the same in each iteration, however
        // long the benchmark runs.
        eng::Tween::LocalMove(n, {1, 2, 3}, 1.0f).SetLoops(-1, eng::LoopType::Yoyo);
    }
    for (auto _ : state) world.tweens.Update(kFrame, kFrame);
    state.counters["per_tween"] = benchmark::Counter(
        kRunning, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AdvanceNodes);

}  // namespace

BENCHMARK_MAIN();
