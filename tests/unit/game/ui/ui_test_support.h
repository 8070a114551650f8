#pragma once
// Screen tests: a headless application (fixed 1/60 s step, 720x1280 screen) with the node
// "UICanvas", the screen framework's types registered, and taps that go through the engine's
// UI hit testing exactly as a finger's would. Include it from any game test folder:
//   #include "unit/game/ui/ui_test_support.h"
//   class UIReviveTest : public uitest::ScreenTest {};
//   TEST_F(UIReviveTest, CloseHides) {
//       auto* ui = UIManager::Instance().ShowUI<UIRevive>();
//       ASSERT_TRUE(Press(ui, "BtnClose"));
//       EXPECT_FALSE(ui->IsAppear());
//   }
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/engine_registration.h"
#include "engine/platform/headless_backend.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/scene/game_boot.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_click.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_registration.h"
#include "support/test_guard.h"

namespace uitest {

class ScreenTest : public ::testing::Test {
protected:
    static constexpr float kStep = static_cast<float>(eng::HeadlessBackend::kStep);
    // Screens are made here without the run's scene, so without its sound centre.
    skytest::AllowError noSoundCentre{"no sound centre in the scene"};

    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        eng::RegisterEngineTypes();
        RegisterUiTypes();
        RegisterTypes();
        GameBoot::ResetProcessState();

        auto backend = std::make_unique<eng::HeadlessBackend>(720, 1280);
        backend->SetInputScript([this](eng::Input& input, long) {
            for (const Event& e : mPending)
                input.SetPointer(eng::Input::kMouseId, e.position, e.down);
            mPending.clear();
        });
        eng::AppOptions options;
        options.assetRoot = AssetRoot();
        options.seed = 1;
        app = std::make_unique<eng::Application>(std::move(options), std::move(backend));
        // The screen size is set by the backend on the first frame.
        app->Frame();

        canvas = eng::Templates::Instantiate("Prefab/UI/Common/UICanvas");
        if (!canvas) {  // a scratch asset folder without the shared templates
            canvas = scene().CreateNode(std::string(UIManager::kCanvasName));
            canvas->SetLayer(5);
            canvas->AddComponent<eng::Canvas>()->matchWidthOrHeight = 0.0f;
        }
    }

    void TearDown() override {
        app.reset();
        GameBoot::ResetProcessState();
    }

    // Where templates are loaded from; the build's copy of assets/ unless a test overrides it.
    virtual std::filesystem::path AssetRoot() const { return SKYHOP_ASSET_DIR; }
    // Registers the test's own component types (screens under test).
    virtual void RegisterTypes() {}

    eng::Scene& scene() { return *eng::svc().scene; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) app->Frame();
    }
    // Frames covering `seconds` of game time at the fixed step.
    void StepSeconds(float seconds) { Step(static_cast<int>(std::ceil(seconds / kStep - 1e-3f))); }

    // The active node under `root` whose UIClick calls `handler`, or null.
    static eng::Node* FindHandler(eng::Node& root, std::string_view handler) {
        if (!root.activeInHierarchy()) return nullptr;
        if (const auto* click = root.GetComponent<UIClick>();
            click && click->handlerName() == handler)
            return &root;
        for (std::size_t i = 0; i < root.childCount(); ++i)
            if (eng::Node* n = FindHandler(*root.child(i), handler)) return n;
        return nullptr;
    }

    // Taps the centre of the button that calls `handler` on `screen`, through hit testing: a
    // button that is hidden, covered by another element or missing fails the test here.
    bool Press(UIBase* screen, std::string_view handler) {
        if (!screen) {
            ADD_FAILURE() << "Press(\"" << handler << "\"): no screen";
            return false;
        }
        eng::Node* button = FindHandler(screen->node(), handler);
        if (!button) {
            ADD_FAILURE() << "Press: no active button with handler \"" << handler << "\" under "
                          << screen->node().Path();
            return false;
        }
        return Tap(*button);
    }

    // Taps the centre of `node`'s rect if a hit test there lands on it or inside it.
    bool Tap(eng::Node& node) {
        const eng::Rect r = eng::RectTransform::FrameOf(node).screen();
        const glm::vec2 at = r.center();
        const eng::EventSystem* events = eng::svc().eventSystem;
        const eng::Graphic* hit = events ? events->Raycast(at) : nullptr;
        if (!hit || (&hit->node() != &node && !hit->node().IsChildOf(&node))) {
            ADD_FAILURE() << "Tap " << node.Path() << " at (" << at.x << ", " << at.y
                          << "): the hit is "
                          << (hit ? hit->node().Path() : std::string("nothing"));
            return false;
        }
        TapAt(at);
        return true;
    }

    // A press on one frame and the release on the next, at a screen point (pixels, origin
    // bottom-left). The click runs in the release frame, before the components update.
    void TapAt(glm::vec2 at) {
        mPending.push_back({at, true});
        Step();
        mPending.push_back({at, false});
        Step();
    }

    std::unique_ptr<eng::Application> app;
    eng::Node* canvas = nullptr;

private:
    struct Event {
        glm::vec2 position;
        bool down;
    };
    std::vector<Event> mPending;
};

}  // namespace uitest
