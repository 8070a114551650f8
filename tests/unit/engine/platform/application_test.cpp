/*
 * Runs an Application on a HeadlessBackend to pin down the order of work in a frame, when Run
 * stops, and whose services svc() refers to as applications come and go. The component callbacks,
 * routine, tween and host receiver append words to gOrder, so a frame's order is compared as one
 * list. The application takes ownership of the backend, so a test installs its input script before
 * the move or keeps a raw pointer for later.
 */
#include "engine/platform/application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/host/host_channel.h"
#include "engine/host/host_receivers.h"
#include "engine/input/input.h"
#include "engine/platform/headless_backend.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "support/test_guard.h"

namespace eng {
namespace {

std::vector<std::string> gOrder;

struct Recorder : Component {
    void OnUpdate() override {
        gOrder.push_back("update");
        // Looks for the press inside update, which proves that input is taken in before components
        // run in the same frame.
        if (svc().input->GetMouseButtonDown(0)) gOrder.push_back("input seen");
    }
    void OnLateUpdate() override { gOrder.push_back("late"); }
};

struct Victim : Component {
    void OnDestroy() override { gOrder.push_back("destroy"); }
};

// Destroys the victim mid-frame: it must go only after late update.
Routine OneFrameLater(Node* victim) {
    co_await NextFrame();
    gOrder.push_back("routine");
    svc().scene->Destroy(victim);
}

TEST(ApplicationTest, OneFrameRunsInTheDocumentedOrder) {
    gOrder.clear();
    auto backend = std::make_unique<HeadlessBackend>(450, 800);
    backend->SetInputScript([](Input& input, long frame) {
        // The script counts frames from 0, so frame 1 is the second call to Frame, the one whose
        // order is checked.
        if (frame == 1) input.SetPointer(Input::kMouseId, {10, 10}, true);
    });
    Application app({}, std::move(backend));
    Services& s = app.services();
    ASSERT_EQ(svc().scene, s.scene);

    Node* node = s.scene->CreateNode("Recorder");
    auto* rec = node->AddComponent<Recorder>();
    Node* victim = s.scene->CreateNode("Victim");
    victim->AddComponent<Victim>();
    s.hostReceivers->Register("Recorder", "OnHost", [](const std::optional<std::string>& arg) {
        gOrder.push_back("host " + arg.value_or(""));
    });
    app.Frame();  // starts the component
    rec->StartRoutine(OneFrameLater(victim));
    // Even with no delay the callback waits for the tween step of the next frame, after the
    // routine.
    Tween::DelayedCall(0.0f, [] { gOrder.push_back("tween"); });
    s.host->Post("Recorder", "OnHost", "x");
    // Drops what the first frame recorded, so the list below holds the second frame alone.
    gOrder.clear();

    app.Frame();
    EXPECT_EQ(gOrder, (std::vector<std::string>{"host x", "update", "input seen", "routine",
                                                "tween", "late", "destroy"}));
    EXPECT_EQ(s.screen->width(), 450);
    EXPECT_NEAR(s.time->deltaTime(), 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(s.time->frameCount(), 2);
}

TEST(ApplicationTest, RunStopsAtTheFrameLimitOrOnQuit) {
    auto backend = std::make_unique<HeadlessBackend>();
    HeadlessBackend* raw = backend.get();
    Application app({}, std::move(backend));
    EXPECT_EQ(app.Run(30), 30);
    raw->SetInputScript([raw](Input&, long frame) {
        if (frame == 40) raw->RequestQuit();
    });
    // The first Run used frames 0 to 29, and the count carries on from there. Frames 30 to 40 make
    // 11, with the frame that asks to quit counted too.
    EXPECT_EQ(app.Run(), 11);
}

TEST(ApplicationTest, ASecondApplicationWhileOneIsLiveIsAFailedCheck) {
    {
        Application first({}, std::make_unique<HeadlessBackend>());
        {
            skytest::ExpectError clash("Application: made while another");
            // Declared after the guard, so it is destroyed first and the guard covers its whole
            // life. While it lives, svc() refers to its services and not to the first one's.
            Application second({}, std::make_unique<HeadlessBackend>());
            EXPECT_EQ(svc().scene, second.services().scene);
        }
        EXPECT_EQ(svc().scene, nullptr) << "the second took its services with it";
    }
    EXPECT_EQ(svc().scene, nullptr) << "the first does not clear what is not its own";
    Application next({}, std::make_unique<HeadlessBackend>());
    EXPECT_EQ(svc().scene, next.services().scene) << "one at a time is fine";
}

}  // namespace
}  // namespace eng
