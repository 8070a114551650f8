// Callbacks from the host activity, by node name and method name with at most one text
// argument, delivered to the bridge and the ad policy of a fresh headless application.
// Input: one callback a line, "Method", "Method ARG" (the text after the first space is the
// argument, possibly empty) or "Node.Method ARG" to address another node.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/services.h"
#include "engine/host/scripted_host.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_registration.h"
#include "engine/platform/headless_backend.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "fuzz_support.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/host/build_config.h"
#include "game/host/host_registration.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/scene/game_boot.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_registration.h"

namespace {

struct Callback {
    std::string node = "SSPManager";
    std::string method;
    std::optional<std::string> arg;
};

Callback ParseLine(std::string_view line) {
    Callback cb;
    const std::size_t space = line.find(' ');
    std::string_view target = line.substr(0, space);
    if (space != std::string_view::npos) cb.arg = std::string(line.substr(space + 1));
    if (const std::size_t dot = target.find('.'); dot != std::string_view::npos) {
        cb.node = std::string(target.substr(0, dot));
        target = target.substr(dot + 1);
    }
    cb.method = std::string(target);
    return cb;
}

void ResetStatics() {
    GameBoot::ResetProcessState();
    SSPManager::QuitHandler = [] {};  // "StopApp" must not end the fuzzer
}

std::filesystem::path AssetRoot() {
    const char* env = std::getenv("SKYHOP_ASSETS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(SKYHOP_ASSET_DIR);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    eng::RegisterEngineTypes();
    RegisterUiTypes();
    RegisterHostTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ResetStatics();
    {
        eng::AppOptions options;
        options.assetRoot = AssetRoot();
        options.seed = 1;
        options.host = std::make_unique<eng::ScriptedHost>();
        eng::Application app(std::move(options), std::make_unique<eng::HeadlessBackend>());
        eng::Scene& scene = *eng::svc().scene;
        eng::Node* canvas = scene.CreateNode(std::string(UIManager::kCanvasName));
        canvas->SetLayer(5);
        canvas->AddComponent<eng::Canvas>()->matchWidthOrHeight = 0.0f;
        auto* bridge = scene.CreateNode("SSPManager")->AddComponent<SSPManager>();
        auto config = std::make_shared<BuildConfig>();
        config->ChannelType = ChannelEnum::ZEPH;
        bridge->BuildConfigAgent = std::move(config);
        scene.CreateNode("SkarroAdManager")->AddComponent<SkarroAdManager>();
        app.Frame();

        std::size_t lines = 0;
        for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
            if (++lines > 32) break;
            Callback cb = ParseLine(line);
            eng::svc().host->Post(std::move(cb.node), std::move(cb.method), std::move(cb.arg));
            app.Frame();
        }
        // Let whatever the callbacks started (tips, delayed reloads) run on for a second.
        for (int i = 0; i < 60; ++i) app.Frame();
    }
    ResetStatics();
    return 0;
}
