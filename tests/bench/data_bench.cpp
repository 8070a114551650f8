// Player data at start-up (login counting and the records, on a real store file) and the cost
// of writing and reading the records the screens save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "game/data/local_records.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"

namespace {

// Sets up a store on disk with saved records and makes it the current service. PlayerLocalData is
// a singleton, so its contents outlive this object and pass from one benchmark to the next.
struct BenchData {
    // The process id keeps two runs at the same time out of each other's directory.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("skyhop-data-bench-" + std::to_string(getpid()));
    std::unique_ptr<eng::SqlitePrefStore> store;
    eng::FixedClock clock{eng::DateTime(2024, 3, 5, 10, 30)};

    BenchData() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        // An earlier process with the same id may have left files behind.
        std::filesystem::remove_all(dir);
        store = eng::SqlitePrefStore::Open(dir / "prefs.db");
        eng::svc() = {};
        eng::svc().prefs = store.get();
        eng::svc().clock = &clock;
        // Must follow the service assignments above, since loading and saving need the store.
        PlayerLocalData& data = PlayerLocalData::Instance();
        data.InitLocalData();
        // Twenty items, ids 101 to 120, give the item record a realistic size.
        for (int id = 101; id < 121; ++id) data.ItemData.InfoList.push_back({id, true});
        data.SaveItemLocalData();
        data.SaveSevenDayInfo();
        data.SaveOnlineLocalInfo();
        store->Save();
    }
    ~BenchData() {
        // Order matters: the services let go of the store, the store closes its file, and only
        // then is the directory deleted.
        eng::svc() = {};
        store.reset();
        std::filesystem::remove_all(dir);
    }
};

// What the controller does once when the game scene is made.
void BM_StartUpLoad(benchmark::State& state) {
    BenchData b;
    for (auto _ : state) {
        // 86400 s is one full day, so the time of day stays the same while the day changes. The
        // step itself is inside the timed loop.
        b.clock.Advance(86400.0);  // a new login day each time: the writing path
        Util::Init();
        PlayerLocalData::Instance().InitLocalData();
        PlayerLocalData::Instance().LoadOnlineTimeLocalInfo();
    }
}
BENCHMARK(BM_StartUpLoad)->Unit(benchmark::kMicrosecond);

// Needs no BenchData, as it only turns a record into text and back in memory.
void BM_SevenDayRoundTrip(benchmark::State& state) {
    SevenDayInfo week;
    week.DailyInfoList[2] = {DailyState::Now, DailyRewardState::Get};
    std::string why;
    for (auto _ : state) {
        const std::string text = week.ToJson();
        benchmark::DoNotOptimize(SevenDayInfo::FromJson(text, why));
    }
}
BENCHMARK(BM_SevenDayRoundTrip)->Unit(benchmark::kMicrosecond);

void BM_OnlineRecordSave(benchmark::State& state) {
    BenchData b;
    PlayerLocalData& data = PlayerLocalData::Instance();
    data.OnlineTimeData.OpenTime = b.clock.Now();
    for (auto _ : state) {
        // Changes the record on each pass, so no save repeats the value before it.
        ++data.OnlineTimeData.OnlineTime;
        data.SaveOnlineLocalInfo();
    }
    // Outside the loop, so this final store save is not part of the measured time.
    b.store->Save();
}
BENCHMARK(BM_OnlineRecordSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
