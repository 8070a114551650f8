// Opening a shop: the fill routine builds one entry a frame, so a visit to the role shop (49
// entries) spreads over 49 frames; closing it destroys them one a frame on the pool manager.
// Figures: frames to fill, wall time and allocations of a whole visit and of one fill frame,
// and the idle frame of a filled shop (should allocate nothing). The icons are drawn by the
// game's picture generators on first use; BM_OpenRoleShopDrawingIcons counts that in, since
// closing the shop lets go of them and the next visit draws them again.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_types.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/text/font_library.h"
#include "game/art/game_pictures.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/obj_role_manager.h"
#include "game/shop/shop_types.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "game/ui/ui_manager.h"

namespace {

struct ShopWorld {
    explicit ShopWorld(bool drawIcons) {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::RegisterEngineTypes();
        RegisterShopTypes();
        XSingleton<UIManager>::Destroy();
        XSingleton<EventManager>::Destroy();
        eng::AppOptions o;
        o.assetRoot = SKYHOP_ASSET_DIR;
        o.seed = 1;
        o.prefs = std::make_unique<eng::MemoryPrefStore>();
        app = std::make_unique<eng::Application>(std::move(o),
                                                 std::make_unique<eng::HeadlessBackend>(720, 1280));
        app->Frame();
        if (drawIcons) RegisterGamePictures(*eng::svc().resources, Fonts());
        eng::Templates::Instantiate("Prefab/UI/Common/UICanvas");
        eng::svc().scene->CreateNode("ObjRoleManager")->AddComponent<ObjRoleManager>();
        eng::svc().scene->CreateNode("ObjPlatformManager")->AddComponent<ObjPlatformManager>();
        RoleForm::ReadForm();
        PlatformForm::ReadForm();
    }
    ~ShopWorld() {
        XSingleton<UIManager>::Destroy();
        XSingleton<EventManager>::Destroy();
        app.reset();
    }
    static eng::FontLibrary& Fonts() {
        static eng::FontLibrary fonts;
        return fonts;
    }

    // Shows the shop and runs frames until its fill ends; the frames it took.
    int Fill(UIShopScreen* shop) {
        shop->Init(nullptr);
        shop->Appear(true);
        int frames = 0;
        while (shop->IsFilling()) {
            app->Frame();
            ++frames;
        }
        return frames;
    }
    // Hides it and runs frames until the cleanup has destroyed every entry.
    void Close(UIShopScreen* shop) {
        shop->DisAppear();
        while (shop->mContent.get()->childCount() > 0) app->Frame();
    }

    std::unique_ptr<eng::Application> app;
};

template <class Shop>
void OpenShop(benchmark::State& state, bool drawIcons) {
    ShopWorld w(drawIcons);
    Shop* shop = UIManager::Instance().GetUI<Shop>();
    if (!shop) {
        state.SkipWithError("shop template missing");
        return;
    }
    int frames = 0;
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::AllocationCount();
        frames = w.Fill(shop);
        allocs += bench::AllocationCount() - before;
        state.PauseTiming();
        w.Close(shop);
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(shop->ListedCount());
    state.counters["frames"] = frames;
    state.counters["allocs/visit"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["allocs/entry"] = benchmark::Counter(
        static_cast<double>(allocs) / shop->ListedCount(), benchmark::Counter::kAvgIterations);
}

void BM_OpenRoleShop(benchmark::State& state) { OpenShop<UIRoleShop>(state, false); }
BENCHMARK(BM_OpenRoleShop)->Unit(benchmark::kMillisecond);

void BM_OpenPlatformShop(benchmark::State& state) { OpenShop<UIPlatformShop>(state, false); }
BENCHMARK(BM_OpenPlatformShop)->Unit(benchmark::kMillisecond);

// Under the sanitizers one such visit takes about a minute; the figure comes from release.
#ifndef __SANITIZE_ADDRESS__
void BM_OpenRoleShopDrawingIcons(benchmark::State& state) { OpenShop<UIRoleShop>(state, true); }
BENCHMARK(BM_OpenRoleShopDrawingIcons)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// The close: 49 frames, each destroying one entry.
void BM_CloseRoleShop(benchmark::State& state) {
    ShopWorld w(false);
    UIRoleShop* shop = UIManager::Instance().GetUI<UIRoleShop>();
    std::uint64_t allocs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.Fill(shop);
        state.ResumeTiming();
        const std::uint64_t before = bench::AllocationCount();
        w.Close(shop);
        allocs += bench::AllocationCount() - before;
    }
    state.counters["allocs/visit"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CloseRoleShop)->Unit(benchmark::kMillisecond);

// A frame of the filled role shop standing open.
void BM_FilledShopFrame(benchmark::State& state) {
    ShopWorld w(false);
    UIRoleShop* shop = UIManager::Instance().GetUI<UIRoleShop>();
    w.Fill(shop);
    for (int i = 0; i < 10; ++i) w.app->Frame();
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) w.app->Frame();
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(bench::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FilledShopFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
