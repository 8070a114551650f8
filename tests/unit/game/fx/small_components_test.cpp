/*
 * Runs three small components in a headless application: pooled particle effects that return
 * themselves when they die out or when a broadcast recalls them, and a button that fires on the
 * press. Effects are built inactive, switched on once complete, and followed by counting the nodes
 * parked under their key. Events go through the shared event manager, and pointer input comes from
 * a script that the backend consults by frame number.
 */
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/render/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/fx/particle_auto_over.h"
#include "game/fx/repeat_press_button.h"
#include "game/level/obj_effect_manager.h"

namespace {

class SmallComponentsTest : public ::testing::Test {
protected:
    // The plain backend pointer is taken before ownership moves into the application, so tests can
    // still script input; it is valid only as long as app is.
    SmallComponentsTest() {
        auto b = std::make_unique<eng::HeadlessBackend>(720, 1280);
        backend = b.get();
        app = std::make_unique<eng::Application>(eng::AppOptions{}, std::move(b));
        scene = app->services().scene;
        pool = scene->CreateNode("ObjEffectManager")->AddComponent<ObjEffectManager>();
    }
    // A one-shot burst that dies out after about half a second.
    eng::Node* Effect() {
        eng::Node* fx = scene->CreateNode("Fx_Perfect");
        // Kept inactive while it is put together, so the enabling that starts playback sees the
        // finished particle settings and the pool key.
        fx->SetActive(false);
        eng::Node* child = scene->CreateNode("Sparks", fx);
        auto* sparks = child->AddComponent<eng::ParticleSystem>();
        sparks->loop = false;
        sparks->duration = 0.1f;
        sparks->burstCount = 5;
        sparks->rateOverTime = 0;
        sparks->startLifetime = 0.4f;
        fx->AddComponent<ParticleAutoOver>()->Key = "Prefab/Fx_Perfect";
        fx->SetActive(true);
        return fx;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Frame();
    }
    // Counts only idle nodes. A key with no entry in the pool counts as zero, which is the state
    // before the first effect comes back.
    std::size_t Parked() {
        auto it = pool->pool().find("Prefab/Fx_Perfect");
        return it == pool->pool().end() ? 0 : it->second.mPool.size();
    }

    eng::HeadlessBackend* backend;
    std::unique_ptr<eng::Application> app;
    eng::Scene* scene;
    ObjEffectManager* pool;
};

TEST_F(SmallComponentsTest, FinishedEffectReturnsToThePoolOnceAndAgainAfterReuse) {
    eng::Node* fx = Effect();
    Frames(10);
    EXPECT_EQ(Parked(), 0u) << "still burning";
    Frames(40);
    ASSERT_EQ(Parked(), 1u);
    EXPECT_FALSE(fx->activeSelf());
    // The broadcast of a cleared run reaches the parked effect too: it must not park twice.
    XSingleton<EventManager>::Instance().SendListening(EventEnum::PickUpEffect);
    Frames(2);
    EXPECT_EQ(Parked(), 1u);

    // Get must hand out the same node with its picked-up mark cleared, and the effect must then be
    // able to play out and park a second time.
    ASSERT_EQ(pool->Get("Prefab/Fx_Perfect"), fx);
    EXPECT_FALSE(fx->GetComponent<ParticleAutoOver>()->pickedUp());
    Frames(5);
    EXPECT_EQ(Parked(), 0u) << "replayed on enable";
    Frames(60);
    EXPECT_EQ(Parked(), 1u);
}

TEST_F(SmallComponentsTest, PickUpBroadcastReturnsEveryEffectInUse) {
    eng::Node* a = Effect();
    eng::Node* b = Effect();
    Frames(2);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::PickUpEffect);
    // No frame runs after the broadcast, so both effects have to be parked inside the call. The 60
    // frames further down show that their particles running out does not park them again.
    EXPECT_EQ(Parked(), 2u);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    Frames(60);
    EXPECT_EQ(Parked(), 2u);
}

TEST_F(SmallComponentsTest, RepeatPressButtonFiresOnThePressOncePerPress) {
    eng::Node* canvas = scene->CreateNode("UICanvas");
    canvas->AddComponent<eng::Canvas>();
    eng::Node* node = scene->CreateNode("Add", canvas);
    auto* rt = node->AddComponent<eng::RectTransform>();
    rt->sizeDelta = {200, 200};
    node->AddComponent<eng::Image>();
    int fired = 0;
    node->AddComponent<RepeatPressButton>()->m_OnLongpress.Add([&] { ++fired; });
    // Centre of the screen, held for five frames, twice.
    backend->SetInputScript([](eng::Input& input, long frame) {
        const bool down = (frame >= 2 && frame < 7) || (frame >= 9 && frame < 12);
        input.SetPointer(eng::Input::kMouseId, {360, 640}, down);
    });
    // Three frames end while the first press is still held, so a button that waited for the
    // release would not have fired yet. Twelve more run past the end of the second press.
    Frames(3);
    EXPECT_EQ(fired, 1) << "on the press, not the release";
    Frames(12);
    EXPECT_EQ(fired, 2);
}

}  // namespace
