// The two catalogs as the game controller reads them when the game scene is made, and the
// unlock rule over a whole shop (what one shop visit asks of the store).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/resources/resources.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/unlock_rule.h"

namespace {

// Gives the forms and the unlock rule their services for one benchmark. The service table holds
// plain pointers to these members, so the object must outlive every call that is timed.
struct BenchCatalogs {
    eng::Resources resources{SKYHOP_ASSET_DIR};
    eng::MemoryPrefStore store;
    // A clock that stands still gives anything that asks for the time the same answer on each
    // pass.
    eng::FixedClock clock{eng::DateTime(2024, 3, 5, 10, 30)};

    BenchCatalogs() {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        // Clears whatever an earlier benchmark left before the three services are set.
        eng::svc() = {};
        eng::svc().resources = &resources;
        eng::svc().prefs = &store;
        eng::svc().clock = &clock;
    }
    // The destructor body runs before the members are destroyed, so the table never points at dead
    // objects.
    ~BenchCatalogs() { eng::svc() = {}; }
};

void BM_ReadRoleForm(benchmark::State& state) {
    BenchCatalogs b;
    for (auto _ : state) RoleForm::ReadForm();
    // Counted after the loop, from the list the last read left behind.
    state.counters["rows"] = static_cast<double>(RoleForm::RoleList.size());
}
BENCHMARK(BM_ReadRoleForm)->Unit(benchmark::kMicrosecond);

void BM_ReadPlatformForm(benchmark::State& state) {
    BenchCatalogs b;
    for (auto _ : state) PlatformForm::ReadForm();
    state.counters["rows"] = static_cast<double>(PlatformForm::PlatformList.size());
}
BENCHMARK(BM_ReadPlatformForm)->Unit(benchmark::kMicrosecond);

// The parse alone, from text already in memory.
void BM_ParseRoleText(benchmark::State& state) {
    BenchCatalogs b;
    // Loaded outside the loop, so file access is not timed. If the text is missing, an empty
    // string is parsed and the figure means little.
    const std::string text = b.resources.LoadText(RoleForm::kPath).value_or("");
    for (auto _ : state) RoleForm::ReadFormText(text);
}
BENCHMARK(BM_ParseRoleText)->Unit(benchmark::kMicrosecond);

void BM_UnlockRuleOverBothShops(benchmark::State& state) {
    BenchCatalogs b;
    // Both lists are filled before timing starts; only the rule calls are measured.
    RoleForm::ReadForm();
    PlatformForm::ReadForm();
    for (auto _ : state) {
        int unlocked = 0;
        for (const ItemRow& r : RoleForm::RoleList)
            unlocked += UnlockRule::IsUnlock(ShopItemType::Role, *r);
        for (const ItemRow& r : PlatformForm::PlatformList)
            unlocked += UnlockRule::IsUnlock(ShopItemType::Platform, *r);
        // Each result adds 0 or 1 to the sum. Marking the sum as used keeps the compiler from
        // dropping the loops.
        benchmark::DoNotOptimize(unlocked);
    }
}
BENCHMARK(BM_UnlockRuleOverBothShops)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
