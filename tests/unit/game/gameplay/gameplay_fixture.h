#pragma once
// The real game scene, headless, with a fixed seed, a pinned clock, an in-memory store and one
// scripted pointer. Tests set the stored level (and other keys) first, then Load() the scene
// and step frames of 1/60 s.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/host/scripted_host.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_registration.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/fx/particle_auto_over.h"
#include "game/gameplay/game_manager.h"
#include "game/gameplay/game_scene.h"
#include "game/gameplay/gameplay_registration.h"
#include "game/host/host_registration.h"
#include "game/i18n/i18n_registration.h"
#include "game/level/game_helper.h"
#include "game/level/level_registration.h"
#include "game/level/platform.h"
#include "game/scene/game_boot.h"
#include "game/scene/game_registration.h"
#include "game/screens/screen_registration.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_registration.h"

class GameplayFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t kSeed = 20240501;

    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        RegisterGameTypes();
        RegisterUiTypes();
        RegisterScreenTypes();
        RegisterI18nTypes();
        RegisterAudioTypes();
        RegisterHostTypes();
        RegisterLevelTypes();
        RegisterGameplayTypes();
        GameBoot::ResetProcessState();

        eng::AppOptions options;
        options.assetRoot = SKYHOP_ASSET_DIR;
        options.seed = kSeed;
        options.clock = std::make_unique<eng::FixedClock>(eng::DateTime{2024, 5, 1, 12, 0, 0});
        auto prefs = std::make_unique<eng::MemoryPrefStore>();
        store = prefs.get();
        options.prefs = std::move(prefs);
        auto host = std::make_unique<eng::ScriptedHost>();
        this->host = host.get();
        options.host = std::move(host);
        auto backend = std::make_unique<eng::HeadlessBackend>(720, 1280);
        backend->SetInputScript([this](eng::Input& input, long) {
            if (held || wasHeld) input.SetPointer(eng::Input::kMouseId, {pointerX, 640.0f}, held);
            wasHeld = held;
        });
        app = std::make_unique<eng::Application>(std::move(options), std::move(backend));
    }

    void TearDown() override {
        app.reset();
        GameBoot::ResetProcessState();
    }

    // Builds the game scene and runs its first frame (the run reset lays out the lane).
    void Load(int level = 1, int playTimes = 1) {
        store->SetInt("ENDLESS_LEVEL", level);
        store->SetInt("_PLAYTIMES", playTimes);
        ASSERT_GT(GameScene::Load(), 0) << "Prefab/GameScene did not load";
        gm = GameManager::instance;
        ASSERT_NE(gm, nullptr);
        Frames(1);
    }

    // A new run as the game makes one after a restart: tweens killed, the run reset, and one
    // frame so the old lane is gone.
    void Reset() {
        eng::Tween::KillAll();
        gm->clickedEndSpace();
        Frames(1);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    // Steps frames until pred holds; false when it did not within maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            app->Frame();
        }
        return pred();
    }
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.0f))); }

    eng::Node* Carrier() const { return gm->playerParent.get(); }
    eng::Node* Ball() const { return gm->playerSphere.get(); }

    // Every listed platform lined up at x = 0 without items or motion: a lane the ball can
    // cross without steering.
    void StraightLane() {
        for (Platform* p : gm->ListedPlatforms()) p->ZeroPosAndItem();
    }
    // The listed main platform of row k (z = 3.5 (k - 1)), or null.
    Platform* Row(int k) const {
        const float z = LaneController::Run().zDistance * static_cast<float>(k - 1);
        for (Platform* p : gm->ListedPlatforms())
            if (!p->MainPlatform && std::fabs(p->node().position().z - z) < 1e-3f) return p;
        return nullptr;
    }
    // Gives a platform an item and shows it, as spawning would.
    static void Carry(Platform* p, ItemType type) {
        p->mItemType = type;
        p->ShowItems();
    }
    // Puts the ball at the bottom of a bounce over (x, z), as PlayerMove finds it.
    void PlaceBall(float x, float z) {
        Carrier()->SetPosition({x, 1.0f, z});
        Ball()->SetPosition({x, 0.0f, z});
    }

    bool ScreenShown(std::string_view name) {
        UIBase* ui = UIManager::Instance().TryGetUI(name);
        return ui && ui->IsAppear();
    }

    std::unique_ptr<eng::Application> app;
    eng::PrefStore* store = nullptr;
    eng::ScriptedHost* host = nullptr;
    GameManager* gm = nullptr;
    bool held = false;
    bool wasHeld = false;
    float pointerX = 360.0f;
};
