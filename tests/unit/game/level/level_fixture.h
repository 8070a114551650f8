#pragma once
// The level tests' world: a headless application over a scratch asset folder (the authored
// platform, decor and effect templates, the models, and two test skins), a stand-in run
// controller that places rows the simple way, and every process-wide counter zeroed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/level/game_helper.h"
#include "game/level/lane_controller.h"
#include "game/level/level_form.h"
#include "game/level/level_registration.h"
#include "game/level/platform.h"
#include "game/scene/game_boot.h"
#include "game/scene/game_registration.h"

namespace leveltest {

namespace fs = std::filesystem;

// Skins as the catalog helper authors them: a model under the pad, top at -0.3.
inline const char* kSkinA = R"({"name": "TestSkinA", "scale": [1.25, 1, 0.96],
  "children": [{"template": "Mesh/Platform01", "name": "Model", "position": [0, -0.3, 0]}]})";
inline const char* kSkinB = R"({"name": "TestSkinB",
  "children": [{"template": "Mesh/Platform02", "name": "Model", "position": [0, -0.3, 0]}]})";

// Catalog rows the skin tests use: 205, 209 and 210 are the offset skins.
inline const char* kCatalog = R"({
  "a": {"id": 201, "model": "TestSkinA", "getCondition": 1, "size_x": 1.3},
  "b": {"id": 202, "model": "TestSkinB", "getCondition": 1, "size_x": 1.0},
  "c": {"id": 205, "model": "TestSkinB", "getCondition": 1, "size_x": 1.2},
  "d": {"id": 209, "model": "TestSkinA", "getCondition": 1, "size_x": 1.2},
  "e": {"id": 210, "model": "TestSkinB", "getCondition": 1, "size_x": 1.2},
  "f": {"id": 211, "model": "NoSuchSkin", "getCondition": 1, "size_x": 1.2},
  "g": {"id": 212, "model": "TestSkinB", "getCondition": 1}})";

// The scratch asset root, made once per test program.
inline const fs::path& AssetRoot() {
    static const fs::path root = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("skyhop-level-" + std::to_string(getpid()));
        fs::remove_all(dir);
        const fs::path src = SKYHOP_ASSET_DIR;
        for (const char* sub : {"Mesh", "Prefab/Platform", "Prefab/Decor", "Prefab/Buff"}) {
            fs::create_directories(dir / sub);
            fs::copy(src / sub, dir / sub, fs::copy_options::recursive);
        }
        fs::create_directories(dir / "Form");
        fs::copy_file(src / "Form/InitialLevel.json", dir / "Form/InitialLevel.json");
        for (const auto& e : fs::directory_iterator(src / "Prefab"))
            if (e.is_regular_file() && e.path().filename().string().rfind("effect_", 0) == 0)
                fs::copy_file(e.path(), dir / "Prefab" / e.path().filename());
        std::ofstream(dir / "Prefab/Platform/TestSkinA.json") << kSkinA;
        std::ofstream(dir / "Prefab/Platform/TestSkinB.json") << kSkinB;
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::temp_directory_path() / ("skyhop-level-" + std::to_string(getpid())),
                           ec);
        });
        return dir;
    }();
    return root;
}

// Places rows the way spawning does in its simplest form: a main row at the next z, x = 0;
// a child 3 units beside its main platform. Records every call.
class FakeLane final : public LaneController {
public:
    struct Call {
        eng::Node* node;
        bool child;
        int dir;
    };
    std::vector<Call> calls;
    int counted = 0;
    int diamondShown = 0;
    // Rows placed stop here, as at the flag row.
    int lastRow = 1000;

    void SpawnPlatform(eng::Node* n, bool child, int dir) override {
        calls.push_back({n, child, dir});
        if (mSpawnPlatformCount >= lastRow) return;
        if (!child) {
            ++mSpawnPlatformCount;
            n->SetPosition({0.0f, 0.0f, zDistance * static_cast<float>(mSpawnPlatformCount - 1)});
            return;
        }
        const Platform* p = n->GetComponent<Platform>();
        const glm::vec3 m =
            p && p->MainPlatform ? p->MainPlatform->node().position() : glm::vec3(0.0f);
        n->SetPosition({m.x + (dir == 1 ? 3.0f : dir == 2 ? -3.0f : 0.0f), 0.0f, m.z});
    }
    void AddSinglePlatform(Platform*) override { ++counted; }
    void RefreshDiamondText() override { ++diamondShown; }
    void AudioInit() override {}
};

// The run's state and the level statics as a new case inside one test needs them (fixtures
// start and end with the game's own list, GameBoot::ResetProcessState).
inline void ResetStatics() {
    LaneController::ResetRun();
    Platform::Index = 1;
    GameHelper::ComboMax = 8;
    GameHelper::AutoJumpStepMax = 10;
    GameHelper::CountOfStr = 0;
    LevelForm::mLevelDict.clear();
    XSingleton<EventManager>::Destroy();
}

class LevelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        RegisterGameTypes();
        RegisterLevelTypes();
        GameBoot::ResetProcessState();
        eng::AppOptions options;
        options.assetRoot = AssetRoot();
        options.seed = 7;
        options.prefs = std::make_unique<eng::MemoryPrefStore>();
        app = std::make_unique<eng::Application>(std::move(options),
                                                 std::make_unique<eng::HeadlessBackend>());
        lane = std::make_unique<FakeLane>();
        LaneController::current = lane.get();
        PlatformForm::ReadFormText(kCatalog);
    }
    void TearDown() override {
        app.reset();
        lane.reset();
        GameBoot::ResetProcessState();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    eng::Scene& scene() { return *eng::svc().scene; }
    eng::Random& random() { return *eng::svc().random; }
    void SetLevel(int level) { GameHelper::SetENDLESS_LEVEL(level); }

    // A platform made from the authored template, as spawning makes them.
    Platform* MakePlatform() {
        eng::Node* n = eng::Templates::Instantiate("Prefab/Platform/Platform");
        EXPECT_NE(n, nullptr);
        return n ? n->GetComponent<Platform>() : nullptr;
    }
    // The main camera, placed at z.
    eng::Node* MakeCamera(float z) {
        eng::Node* n = scene().CreateNode("Main Camera");
        n->SetTag("MainCamera");
        n->AddComponent<eng::Camera>();
        n->SetPosition({0.0f, 5.0f, z});
        return n;
    }

    std::unique_ptr<eng::Application> app;
    std::unique_ptr<FakeLane> lane;
};

}  // namespace leveltest
