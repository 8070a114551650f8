// Cost of one key write + Save (a durable commit) and of a read, on a store in a temp folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/bench/alloc_counter.h"

namespace {

struct BenchStore {
    // The process id in the folder name keeps benchmark processes running at the same time out of
    // each other's store.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skyhop-prefs-bench-" + std::to_string(getpid()));
    std::unique_ptr<eng::SqlitePrefStore> store;
    BenchStore() {
        // Clearing the folder first means the store starts without keys left by an earlier process
        // that had the same id.
        std::filesystem::remove_all(dir);
        store = eng::SqlitePrefStore::Open(dir / "prefs.db");
        store->SetInt("_DIAMOND", 120);
        store->SetString("_LASTLOGIN", "2024/03/05 10:20:30");
        for (int i = 0; i < 200; ++i) store->SetInt("ITEM" + std::to_string(i), 1);
        // The setup writes are saved here, so the first timed Save does not have to carry them.
        store->Save();
    }
    ~BenchStore() {
        // The store is let go before its folder is deleted. Left to the member's own destruction,
        // it would still be open at that point, since members go after this body.
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

void BM_SetIntAndSave(benchmark::State& state) {
    BenchStore b;
    int value = 0;
    std::uint64_t allocations = bench::AllocationCount();
    for (auto _ : state) {
        // The value changes on each pass, so no write repeats the number already stored.
        b.store->SetInt("_DIAMOND", ++value);
        if (!b.store->Save()) state.SkipWithError("save failed");
    }
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SetIntAndSave)->Unit(benchmark::kMicrosecond);

void BM_SetIntUnsaved(benchmark::State& state) {
    BenchStore b;
    int value = 0;
    for (auto _ : state) b.store->SetInt("_DIAMOND", ++value);
    // The loop times SetInt alone. This one Save comes after it and so stays out of the figure.
    b.store->Save();
}
BENCHMARK(BM_SetIntUnsaved)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    BenchStore b;
    std::uint64_t allocations = bench::AllocationCount();
    // ITEM150 is one of the 200 keys, ITEM0 to ITEM199, written by the setup, so this measures a
    // read that finds its key.
    for (auto _ : state) benchmark::DoNotOptimize(b.store->GetInt("ITEM150"));
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(bench::AllocationCount() - allocations),
                           benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GetInt)->Unit(benchmark::kMicrosecond);

void BM_GetString(benchmark::State& state) {
    BenchStore b;
    // This key was also stored by the setup. Unlike the integer read, it reports time only, with
    // no allocation counter.
    for (auto _ : state) benchmark::DoNotOptimize(b.store->GetString("_LASTLOGIN"));
}
BENCHMARK(BM_GetString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
