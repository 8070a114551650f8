// Ray casts against a lane of 200 platform-like boxes: one pad collider under each platform
// node and a thin "perfect" mark on every other one, as the landing check sees them.
#include <benchmark/benchmark.h>

#include "engine/core/services.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "tests/bench/alloc_counter.h"

namespace {

// Members go in reverse order, so the scene with its colliders is destroyed while the physics
// object still exists. The destructor body has emptied the services before either goes.
struct Lane {
    eng::Physics physics;
    eng::Scene scene;
    Lane() {
        eng::svc() = {};
        eng::svc().scene = &scene;
        eng::svc().physics = &physics;
        int boxes = 0;
        // Even rows add two boxes and odd rows one, so 132 platforms make 198 and the 133rd brings
        // the last two. The last row is at z = 132 * 3.5 = 462.
        for (int i = 0; boxes < 200; ++i) {
            eng::Node* platform = scene.CreateNode("platform");
            // The x offset cycles through -1.2, -0.6, 0, 0.6 and 1.2.
            platform->SetPosition({(i % 5 - 2) * 0.6f, -1.0f, i * 3.5f});
            platform->SetLocalScale({1.2f, 1.0f, 1.2f});
            eng::Node* pad = scene.CreateNode("plane", platform);
            auto* c = pad->AddComponent<eng::BoxCollider>();
            c->size = {2.0f, 0.2f, 2.0f};
            ++boxes;
            if (i % 2 == 0 && boxes < 200) {
                eng::Node* mark = scene.CreateNode("perfect", platform);
                // The mark is 0.02 thick and centred at 0.11, so it starts at 0.10, exactly the
                // top of the 0.2 thick pad.
                mark->SetLocalPosition({0, 0.11f, 0});
                auto* m = mark->AddComponent<eng::BoxCollider>();
                m->size = {0.5f, 0.02f, 0.5f};
                ++boxes;
            }
        }
    }
    ~Lane() { eng::svc() = {}; }
};

void BM_RaycastLandingHit(benchmark::State& state) {
    Lane lane;
    eng::RaycastHit hit;
    float z = 0.0f;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        // Steps of 3.5 match the row spacing, so each ray starts at the z of a row. The value
        // climbs to 402.5 and then returns to 0, which stays inside the lane's 462.
        z = z > 400.0f ? 0.0f : z + 3.5f;
        benchmark::DoNotOptimize(lane.physics.Raycast({0, 0, z}, {0, -1, 0}, hit));
    }
    state.counters["allocs/cast"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["colliders"] = static_cast<double>(lane.physics.colliderCount());
}
BENCHMARK(BM_RaycastLandingHit);

void BM_RaycastMiss(benchmark::State& state) {
    Lane lane;
    eng::RaycastHit hit;
    for (auto _ : state)
        benchmark::DoNotOptimize(lane.physics.Raycast({50, 0, 10}, {0, -1, 0}, hit));
}
BENCHMARK(BM_RaycastMiss);

}  // namespace

BENCHMARK_MAIN();
