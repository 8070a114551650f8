// Cost of laying out a UI string (Latin, shaped Arabic, Hindi), of Arabic shaping, and of
// atlas lookups once the glyphs are cached (the per-frame path of the text renderer).
#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/text/arabic_shaper.h"
#include "engine/text/glyph_atlas.h"
#include "engine/text/text_layout.h"
#include "tests/bench/alloc_counter.h"

namespace {

// Measures the CPU cost and heap allocations of text layout, Arabic shaping and glyph atlas
// lookups. One font library, built on first use and kept until exit, is shared by the layouts and
// atlases, so loading fonts is not charged to each benchmark. The layout cases go through one
// helper that lays the text out once untimed, samples the allocation counter and then times
// repeats. The atlas cases lay out a string untimed and feed its glyphs to an atlas. The program's
// own main lowers log output before it runs the registered cases.
eng::FontLibrary& Fonts() {
    static eng::FontLibrary fonts;
    return fonts;
}

void Layout(benchmark::State& state, std::string text) {
    eng::TextLayout layout(Fonts());
    // The span {&run, 1} points at this local, so it has to stay alive and unchanged for the whole
    // timed loop.
    const eng::LayoutRun run{.text = std::move(text)};
    const eng::TextLayoutParams params{
        .fontSize = 36, .boxWidth = 600, .boxHeight = 200, .align = eng::TextAlign::MiddleCenter};
    benchmark::DoNotOptimize(layout.Layout({&run, 1}, params));  // warm the scratch
    // Sampled after the warm-up call, so buffers that grow on first use are not counted.
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(layout.Layout({&run, 1}, params));
    // kAvgIterations divides the difference by the iteration count: 500 allocations over 100
    // iterations show as 5.
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_LayoutLatin(benchmark::State& state) { Layout(state, "Hold and drag to move. Level 12"); }
void BM_LayoutArabic(benchmark::State& state) {
    // The shaping runs once, while the argument is built, so the timing covers only the layout of
    // shaped text.
    Layout(state, eng::ArabicShaper::ShapeArabic(std::string_view("اضغط واسحب للتحرك المستوى")));
}
void BM_LayoutHindi(benchmark::State& state) { Layout(state, "पकड़ें और खींचें क्षत्रिय हिन्दी"); }

void BM_ShapeArabic(benchmark::State& state) {
    const std::u32string text = U"\u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u0644\u0627";
    for (auto _ : state) benchmark::DoNotOptimize(eng::ArabicShaper::ShapeArabic(text));
}

void BM_AtlasLookupCached(benchmark::State& state) {
    eng::TextLayout layout(Fonts());
    const eng::LayoutRun run{.text = "Score 12345 PERFECT"};
    const eng::LaidOutText laid = layout.Layout({&run, 1}, {.fontSize = 40});
    eng::GlyphAtlas atlas(Fonts());
    // The first lookups happen outside the timing; the loop below repeats the same font, glyph and
    // size, so it meets an atlas that has seen them.
    for (const auto& g : laid.glyphs) atlas.Lookup(g.font, g.glyph, g.pixelSize);
    const std::uint64_t before = bench::AllocationCount();
    // One iteration looks up the whole string; divide its time by the glyphs counter for the cost
    // of one lookup.
    for (auto _ : state) {
        for (const auto& g : laid.glyphs) {
            benchmark::DoNotOptimize(atlas.Lookup(g.font, g.glyph, g.pixelSize));
        }
    }
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
    state.counters["glyphs"] = static_cast<double>(laid.glyphs.size());
}

void BM_AtlasRasterise(benchmark::State& state) {
    eng::TextLayout layout(Fonts());
    const eng::LayoutRun run{.text = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    const eng::LaidOutText laid = layout.Layout({&run, 1}, {.fontSize = 40});
    for (auto _ : state) {
        // A new atlas per iteration means no glyph is left over from the last one; its
        // construction and destruction are timed too.
        eng::GlyphAtlas atlas(Fonts(), 256);
        for (const auto& g : laid.glyphs) atlas.Lookup(g.font, g.glyph, g.pixelSize);
    }
    // Items are glyphs, so the reported rate is glyphs per second, not strings.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(laid.glyphs.size()));
}

BENCHMARK(BM_LayoutLatin);
BENCHMARK(BM_LayoutArabic);
BENCHMARK(BM_LayoutHindi);
BENCHMARK(BM_ShapeArabic);
BENCHMARK(BM_AtlasLookupCached);
BENCHMARK(BM_AtlasRasterise);

}  // namespace

int main(int argc, char** argv) {
    eng::Log::SetPrintLevel(eng::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
