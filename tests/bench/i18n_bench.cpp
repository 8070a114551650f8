// Localisation costs: reading the ten language tables at start, and one shaped lookup with its
// value filled, as a screen does for each text it refreshes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/ui/text.h"
#include "game/i18n/language_form.h"
#include "game/i18n/language_manager.h"

namespace {

struct BenchAssets {
    eng::Resources resources{SKYHOP_ASSET_DIR};
    BenchAssets() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::svc() = {};
        eng::svc().resources = &resources;
    }
    ~BenchAssets() { eng::svc() = {}; }
};

void BM_LoadAllTables(benchmark::State& state) {
    BenchAssets assets;
    std::size_t entries = 0;
    for (auto _ : state) {
        LanguageManager manager;  // tables only: no node, nothing else wakes
        manager.ReadTables();
        entries = manager.mDicLanguageTxt.at(LanguageType::Urdu).size();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

void BM_ShapedLookupWithValue(benchmark::State& state) {
    BenchAssets assets;
    LanguageManager manager;
    manager.ReadTables();
    manager.CurLanguageType = LanguageType::Arabic;
    eng::Text text;
    int score = 0;
    for (auto _ : state) {
        manager.SetTextMsg(&text, "best score:", ++score);
        benchmark::DoNotOptimize(text.text.data());
    }
}
BENCHMARK(BM_ShapedLookupWithValue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
