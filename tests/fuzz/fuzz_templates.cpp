// Object templates: a JSON node tree instantiated with every engine and game component type
// registered, in a headless application over the built assets (so "template" children load).
// The tree then lives for one frame (start, update, late update) and is destroyed, with
// whatever roots its components made.
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/json.h"
#include "engine/core/services.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_registration.h"
#include "engine/platform/headless_backend.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "fuzz_support.h"
#include "game/scene/game_boot.h"
#include "game/scene/game_registration.h"
#include "game/ui/ui_manager.h"

namespace {

std::filesystem::path AssetRoot() {
    const char* env = std::getenv("SKYHOP_ASSETS");
    return env && *env ? std::filesystem::path(env) : std::filesystem::path(SKYHOP_ASSET_DIR);
}

// One application for the whole run: making one per input would cost more than the input.
// It stays reachable until exit, so it is no leak.
eng::Application* gApp = nullptr;

void AddCanvas() {
    eng::Node* canvas = eng::svc().scene->CreateNode(std::string(UIManager::kCanvasName));
    canvas->SetLayer(5);
    canvas->AddComponent<eng::Canvas>()->matchWidthOrHeight = 0.0f;
}

// Every root goes, persistent ones included, so no input leaves state for the next.
void ClearScene() {
    eng::Scene& scene = *eng::svc().scene;
    for (std::size_t i = 0; i < scene.rootCount(); ++i) scene.Destroy(scene.root(i));
    gApp->Frame();
    GameBoot::ResetProcessState();
    AddCanvas();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    eng::RegisterEngineTypes();
    RegisterGameTypes();
    eng::AppOptions options;
    options.assetRoot = AssetRoot();
    options.seed = 1;
    gApp = new eng::Application(std::move(options), std::make_unique<eng::HeadlessBackend>());
    gApp->Frame();  // the backend sets the screen size on the first frame
    AddCanvas();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto tree = eng::ParseJson(fuzz::Text(data, size), "fuzz template");
    if (!tree) return 0;
    // Screens (layer 5) live under the canvas, as the screen stack puts them.
    eng::Node* parent = nullptr;
    if (tree->is_object() && eng::JsonInt(*tree, "layer", 0) == 5)
        parent = eng::svc().scene->Find(UIManager::kCanvasName);
    if (eng::Templates::InstantiateJson(*tree, parent, "fuzz template")) gApp->Frame();
    ClearScene();
    return 0;
}
