// Exact draw-call counts: what batching must hold for the game's lane and menus, and what
// breaks a batch.
#include "tests/unit/engine/gl/gl_fixture.h"
#include "tests/unit/engine/gl/lane_scene.h"

namespace eng::test {
namespace {

class BudgetTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        Resize(360, 640);
    }
};

TEST_F(BudgetTest, LaneOfTwentyPlatformsWithHudFitsTheBudget) {
    lane::BuildLane(scene);
    Render();
    Save("lane");
    // Opaque meshes bake their material into the vertices: one draw. Then the trail, the
    // floating score, and the HUD (sprites from one atlas page plus glyphs): one each.
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    EXPECT_LE(renderer->stats().drawCalls, 50);
    EXPECT_GT(renderer->stats().triangles, 20u * 100u);
    // A second frame costs the same and uploads nothing new.
    const std::size_t bytes = renderer->stats().textureBytes;
    Render();
    EXPECT_EQ(renderer->stats().drawCalls, 4);
    EXPECT_EQ(renderer->stats().textureBytes, bytes);
}

TEST_F(BudgetTest, FullScreenMenuFitsTheBudget) {
    if (Fonts().DefaultChain().empty()) GTEST_SKIP() << "no fonts installed";
    lane::BuildMenu(scene);
    Render();
    Save("menu");
    // The backdrop is too big for the atlas and has its own texture; everything over it
    // shares the atlas page and the glyph page.
    EXPECT_EQ(renderer->stats().drawCalls, 2);
    EXPECT_LE(renderer->stats().drawCalls, 30);
}

TEST_F(BudgetTest, OnlyDifferentLargeTexturesBreakUiBatches) {
    Node* canvasNode = scene.CreateNode("Canvas");
    canvasNode->AddComponent<Canvas>()->referenceResolution = {360.0f, 640.0f};
    auto bigA = lane::Solid(600, 600, 255, 0, 0), bigB = lane::Solid(600, 600, 0, 255, 0);
    auto smallA = lane::Solid(64, 64, 0, 0, 255), smallB = lane::Solid(100, 50, 255, 255, 0);
    struct Case {
        const char* what;
        std::vector<std::shared_ptr<Texture>> sprites;  // null = a plain colour rect
        int draws;
    };
    const Case cases[] = {
        {"small pictures share an atlas page", {smallA, smallB, smallA, nullptr}, 1},
        {"plain rects join any batch", {bigA, nullptr, bigA}, 1},
        {"two big pictures", {bigA, bigB}, 2},
        {"big, small, big", {bigA, smallA, bigA}, 3},
    };
    for (const Case& c : cases) {
        for (std::size_t i = canvasNode->childCount(); i-- > 0;)
            scene.Destroy(canvasNode->child(i));
        scene.FlushDestroyed();
        int k = 0;
        for (const auto& t : c.sprites) {
            auto* img =
                lane::UiNode(scene, canvasNode, "Img", {0.5f, 0.5f}, {k * 20.0f, 0}, {50, 50})
                    ->AddComponent<Image>();
            if (t) img->sprite = lane::SpriteOf(t);
            ++k;
        }
        Render();
        EXPECT_EQ(renderer->stats().drawCalls, c.draws) << c.what;
    }
}

}  // namespace
}  // namespace eng::test
