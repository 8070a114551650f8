/*
 * Steps a TweenService by hand and checks what MaterialTween changes on a renderer and how its
 * tweens end. Both renderers start with the same shared material, so a tween on one must work on
 * that renderer's own copy and leave the other alone. The last two tests remove the node or just
 * the renderer in mid-tween and keep stepping.
 */
#include "engine/mesh/material_tween.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_service.h"

namespace eng {
namespace {

class MaterialTweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        svc().tweens = &tweens;
        // White is the known start value for each tween and the value the shared material must
        // still have afterwards.
        shared->color = {1, 1, 1, 1};
        for (Node*& n : nodes) {
            n = scene.CreateNode("Platform");
            n->AddComponent<MeshRenderer>()->SetSharedMaterial(shared);
        }
    }
    void TearDown() override {
        // Tweens are killed while the nodes they act on still exist and before the services are
        // emptied.
        tweens.KillAll();
        svc() = {};
    }
    MeshRenderer& R(int i) { return *nodes[i]->GetComponent<MeshRenderer>(); }
    void Frames(int n) {
        // Steps of 0.25 add up exactly in binary, so four frames make exactly one second.
        for (int i = 0; i < n; ++i) tweens.Update(0.25f, 0.25f);
    }

    Scene scene;
    TweenService tweens{3};
    std::shared_ptr<Material> shared = std::make_shared<Material>();
    Node* nodes[2] = {};
};

TEST_F(MaterialTweenTest, ColourChangesOnlyThisRenderersOwnMaterial) {
    TweenRef t = MaterialTween::Color(R(0), {0, 0, 0, 0}, 1.0f).SetEase(Ease::Linear);
    EXPECT_TRUE(t.IsActive());
    // Half of the one second has passed, so the linear tween from 1 to 0 stands at 0.5.
    Frames(2);
    EXPECT_NEAR(R(0).material().color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(R(0).material().color.a, 0.5f, 1e-5f);
    Frames(2);
    EXPECT_EQ(R(0).material().color, glm::vec4(0));
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(shared->color, glm::vec4(1));
    // The second renderer was never tweened, so it must not have gained a copy.
    EXPECT_FALSE(R(1).hasOwnMaterial());
}

TEST_F(MaterialTweenTest, FadeAndEmissionDriveTheirOwnChannels) {
    MaterialTween::Fade(R(0), 0.0f, 0.5f).SetEase(Ease::Linear);
    MaterialTween::Emission(R(1), {1, 0.5f, 0, 0}, 0.5f).SetEase(Ease::Linear);
    // Two frames cover the whole 0.5 seconds, so the end values are compared exactly. Fade may
    // move only alpha, and Emission must leave the colour white.
    Frames(2);
    EXPECT_EQ(R(0).material().color, glm::vec4(1, 1, 1, 0));
    EXPECT_EQ(R(1).material().emission, glm::vec4(1, 0.5f, 0, 0));
    EXPECT_EQ(R(1).material().color, glm::vec4(1));
}

TEST_F(MaterialTweenTest, KilledByNodeAndStoppedWhenTheRendererGoes) {
    TweenRef a = MaterialTween::Color(R(0), {0, 0, 0, 1}, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(nodes[0]));
    // Kill takes the node, not the TweenRef, and returns how many tweens it ended.
    EXPECT_EQ(Tween::Kill(nodes[0]), 1);
    EXPECT_FALSE(a.IsActive());

    TweenRef b = MaterialTween::Color(R(1), {0, 0, 0, 1}, 1.0f);
    scene.Destroy(nodes[1]);
    // The flush comes before the frames, so the tween is stepped with its target already gone.
    scene.FlushDestroyed();
    Frames(4);  // must not touch the destroyed renderer (ASan watches)
    EXPECT_FALSE(b.IsActive());
}

TEST_F(MaterialTweenTest, RendererRemovedAloneLeavesTheTweenHarmless) {
    TweenRef t = MaterialTween::Color(R(0), {0, 0, 0, 1}, 1.0f);
    scene.Destroy(&R(0));
    scene.FlushDestroyed();
    ASSERT_EQ(nodes[0]->GetComponent<MeshRenderer>(), nullptr);
    Frames(4);  // the setter finds no renderer; ASan would catch a stale pointer
    EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace eng
