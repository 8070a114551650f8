// Model building costs: primitives made at load (sphere, rounded box), a pattern texture
// painted on first use, and a 256 px shop icon painted on the CPU.
#include <benchmark/benchmark.h>

#include "engine/core/services.h"
#include "engine/mesh/icon_painter.h"
#include "engine/mesh/material_json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/pattern.h"
#include "engine/mesh/primitives.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

void BM_Sphere(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    // The third argument is two thirds of the segments: 24 gives 16 and 48 gives 32. The
    // multiplication must stay first, since 2 / 3 alone is 0 in whole numbers.
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::primitives::Sphere(0.5f, segments, segments * 2 / 3));
}
BENCHMARK(BM_Sphere)->Arg(24)->Arg(48);

void BM_RoundedBox(benchmark::State& state) {
    const int segments = static_cast<int>(state.range(0));
    // The box keeps its size and only the segment count changes, so the runs with 4 and 8 show
    // what doubling it costs.
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::primitives::RoundedBox({1, 0.2f, 1}, 0.08f, segments));
}
BENCHMARK(BM_RoundedBox)->Arg(4)->Arg(8);

void BM_PatternFace(benchmark::State& state) {
    eng::Pattern p;
    p.kind = eng::Pattern::Kind::Face;
    p.color = {1.0f, 0.82f, 0.25f, 1.0f};
    // The pattern is filled in once, outside the loop, so only Paint is timed.
    for (auto _ : state) benchmark::DoNotOptimize(p.Paint());
}
BENCHMARK(BM_PatternFace)->Unit(benchmark::kMillisecond);

void BM_PaintIcon256(benchmark::State& state) {
    // Services are emptied and pointed at the local scene before any node exists. They are emptied
    // again at the end, because the pointer would otherwise outlive the scene.
    eng::svc() = {};
    eng::Scene scene;
    eng::svc().scene = &scene;
    eng::Node* ball = scene.CreateNode("Ball");
    ball->AddComponent<eng::MeshFilter>()->mesh = eng::primitives::Sphere(0.5f, 48, 32);
    ball->AddComponent<eng::MeshRenderer>()->SetSharedMaterial(eng::MaterialFromJson(
        eng::Json::parse(R"({"shader": "lit", "pattern": {"kind": "face", "color": "#FFD23F"}})"),
        "bench"));
    const int supersample = static_cast<int>(state.range(0));
    // Mesh and material are ready by now, so the two runs differ only in the supersample value at
    // the same 256 px.
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::PaintIcon(*ball, {.size = 256, .supersample = supersample}));
    eng::svc() = {};
}
BENCHMARK(BM_PaintIcon256)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
