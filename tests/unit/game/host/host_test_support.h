#pragma once
// Host bridge tests: an application whose frame step a test sets (real seconds, so the ad
// gap clock can jump), a host the test owns a view of, the bridge and the ad policy on their
// nodes, and a record of the ad events on the bus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/host/scripted_host.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/backend.h"
#include "engine/platform/engine_registration.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/host/host_registration.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/scene/game_boot.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_registration.h"
#include "support/temp_dir.h"

namespace hosttest {

// A headless backend whose next frame lasts `step` real seconds.
class StepBackend final : public eng::Backend {
public:
    explicit StepBackend(double* step) : mStep(step) {}
    const char* name() const override { return "host-step"; }
    bool PollEvents(eng::Input& input, eng::Screen& screen) override {
        if (!mSized) screen.SetSize(720, 1280);
        mSized = true;
        input.BeginFrame();
        return true;
    }
    double NextFrameSeconds(const eng::Screen&) override { return *mStep; }

private:
    double* mStep;
    bool mSized = false;
};

using TempDir = skytest::TempDir;

class HostTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        GameBoot::ResetProcessState();
    }
    void TearDown() override {
        app.reset();
        GameBoot::ResetProcessState();
    }

    // The application with `hostChannel` (a ScriptedHost when null) and the tip's canvas.
    void MakeApp(std::unique_ptr<eng::HostChannel> hostChannel = nullptr,
                 const std::filesystem::path& assetRoot = SKYHOP_ASSET_DIR) {
        eng::RegisterEngineTypes();
        RegisterUiTypes();
        RegisterHostTypes();
        if (!hostChannel) {
            auto scripted = std::make_unique<eng::ScriptedHost>();
            host = scripted.get();
            hostChannel = std::move(scripted);
        }
        eng::AppOptions options;
        options.assetRoot = assetRoot;
        options.seed = 1;
        options.host = std::move(hostChannel);
        app = std::make_unique<eng::Application>(std::move(options),
                                                 std::make_unique<StepBackend>(&step));
        eng::Node* canvas = scene().CreateNode(std::string(UIManager::kCanvasName));
        canvas->SetLayer(5);
        canvas->AddComponent<eng::Canvas>()->matchWidthOrHeight = 0.0f;
    }

    // The bridge on its node; `config` null leaves it without a build configuration.
    SSPManager* AddBridge(std::shared_ptr<const BuildConfig> config = Config(ChannelEnum::ZEPH),
                          const char* name = "SSPManager") {
        auto* bridge = scene().CreateNode(name)->AddComponent<SSPManager>();
        bridge->BuildConfigAgent = std::move(config);
        return bridge;
    }
    SkarroAdManager* AddPolicy() {
        return scene().CreateNode("SkarroAdManager")->AddComponent<SkarroAdManager>();
    }
    // App, bridge, policy (unless the bridge is tested alone), the first frame run, and the
    // host's calls so far forgotten.
    void Start(std::shared_ptr<const BuildConfig> config = Config(ChannelEnum::ZEPH),
               bool withPolicy = true) {
        MakeApp();
        bridge = AddBridge(std::move(config));
        if (withPolicy) policy = AddPolicy();
        Frame();
        host->ClearCalls();
    }

    static std::shared_ptr<const BuildConfig> Config(ChannelEnum channel) {
        auto c = std::make_shared<BuildConfig>();
        c->ChannelType = channel;
        return c;
    }

    // Records the four ad events as their names, in the order they are raised.
    void ListenToAdEvents() {
        auto& bus = XSingleton<EventManager>::Instance();
        const std::pair<EventEnum, const char*> events[] = {
            {EventEnum::Ad_Success, "Ad_Success"},
            {EventEnum::Ad_Fail, "Ad_Fail"},
            {EventEnum::InterstitialClose, "InterstitialClose"},
            {EventEnum::AppOpenAdClose, "AppOpenAdClose"},
        };
        for (const auto& [id, name] : events) {
            const std::string label = name;
            bus.AddListening(id, this, [this, label](const EventParams* p) {
                std::string entry = label;
                if (p)
                    for (std::size_t i = 0; i < p->GetCount(); ++i)
                        entry += "(" + std::to_string(p->Get<int>(i)) + ")";
                adEvents.push_back(entry);
            });
        }
    }

    // A host callback to the bridge's node, delivered by the next frame.
    void Post(const char* method, std::optional<std::string> arg = std::nullopt) {
        eng::svc().host->Post("SSPManager", method, std::move(arg));
    }
    void Frame(double seconds = kFrame) {
        step = seconds;
        app->Frame();
        step = kFrame;
    }
    // Frames of the fixed step covering `seconds` of game time (routines wait on game time).
    void Run(double seconds) {
        const long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) app->Frame();
    }
    static eng::Scene& scene() { return *eng::svc().scene; }

    double step = kFrame;
    std::unique_ptr<eng::Application> app;
    eng::ScriptedHost* host = nullptr;
    SSPManager* bridge = nullptr;
    SkarroAdManager* policy = nullptr;
    std::vector<std::string> adEvents;
};

}  // namespace hosttest
