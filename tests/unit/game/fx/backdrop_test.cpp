/*
 * Checks that a Backdrop on a camera builds one textured rectangle whose corners project onto the
 * screen corners, and that it can switch between the exact size and the larger banner size. SetUp
 * makes the application and takes the scene from it; the tests add nodes to that scene and run
 * frames before they look at the mesh. OnScreen projects the mesh back through the camera and
 * ExpectCorners compares the result in pixels, so the expected numbers do not depend on the
 * camera's pose. The remaining tests cover a node without a camera and a screen too wide for the
 * enlargement.
 */
#include "game/fx/backdrop.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "fx_test_support.h"
#include "support/test_guard.h"

namespace {

using Corners = std::vector<glm::vec2>;

class BackdropTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = fxtest::MakeApp({.width = 1080, .height = 1920});
        scene = app->services().scene;
        image = std::make_shared<eng::Texture>();
        image->width = image->height = 2;
        // 2 x 2 pixels with four channels each make 16 entries.
        image->rgba.assign(16, 200);
    }
    // Where the rectangle's vertices land on screen, and their depth in front of the camera.
    Corners OnScreen(const eng::Camera& cam, const Backdrop& bd,
                     std::vector<float>* depths = nullptr) {
        Corners out;
        for (const eng::Vertex& v : bd.mesh->vertices) {
            // Vertices are local to the backdrop node, so they go through its transform to world
            // space before the camera turns them into pixels.
            const glm::vec3 s = cam.WorldToScreenPoint(bd.backdrop->TransformPoint(v.position));
            out.push_back({s.x, s.y});
            if (depths) depths->push_back(s.z);
        }
        return out;
    }
    static void ExpectCorners(const Corners& got, const Corners& want) {
        // A failed size check returns from this helper only, which keeps the loop from indexing
        // past a short list; the calling test carries on.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, 0.05f) << "vertex " << i;
            EXPECT_NEAR(got[i].y, want[i].y, 0.05f) << "vertex " << i;
        }
    }

    std::unique_ptr<eng::Application> app;
    eng::Scene* scene = nullptr;
    std::shared_ptr<eng::Texture> image;
};

TEST_F(BackdropTest, CoversTheScreenAndGrowsAboutItsCentreForTheBanner) {
    // On a 1080 x 1920 screen the banner takes 168.75 px: W2 = 1185, H2 = 2107.
    const Corners screen = {{0, 0}, {1080, 0}, {0, 1920}, {1080, 1920}};
    // Growth is shared evenly by opposite sides: (1185 - 1080) / 2 = 52.5 and (2107 - 1920) / 2 =
    // 93.5, so x runs from -52.5 to 1132.5 and y from -93.5 to 2013.5.
    const Corners banner = {
        {-52.5f, -93.5f}, {1132.5f, -93.5f}, {-52.5f, 2013.5f}, {1132.5f, 2013.5f}};
    struct Pose {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
    };
    // The backdrop is a child of the camera node and inherits its scale and rotation, so the
    // second pose fails if the size is worked out without undoing the parent's scale of 2.
    const Pose poses[] = {
        {"at the origin", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
        {"moved, tilted and scaled", {3, 12, -20}, {25, -40, 5}, {2, 2, 2}},
    };
    for (const Pose& pose : poses) {
        SCOPED_TRACE(pose.name);
        eng::Node* camNode = scene->CreateNode("Main Camera");
        camNode->SetPosition(pose.position);
        camNode->SetEulerAngles(pose.euler);
        camNode->SetLocalScale(pose.scale);
        auto* cam = camNode->AddComponent<eng::Camera>();
        auto* bd = camNode->AddComponent<Backdrop>();
        bd->image = image;
        fxtest::Frames(*app, 1);

        ASSERT_TRUE(bd->backdrop);
        ASSERT_EQ(camNode->childCount(), 1u);
        EXPECT_EQ(camNode->child(0), bd->backdrop.get());
        EXPECT_EQ(bd->backdrop->name(), "Backdrop");
        auto* renderer = bd->backdrop->GetComponent<eng::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_EQ(bd->backdrop->GetComponent<eng::MeshFilter>()->mesh, bd->mesh);
        // Kept as a raw pointer to compare identity after further frames.
        const eng::Material* material = renderer->sharedMaterial.get();
        EXPECT_EQ(material->mainTexture, image);

        std::vector<float> depths;
        ExpectCorners(OnScreen(*cam, *bd, &depths), screen);
        for (float z : depths) EXPECT_NEAR(z, 400.0f, 0.05f);
        const std::vector<glm::vec2> uvs = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(bd->mesh->vertices[i].uv, uvs[i]);
        // The triangles 1-0-3 and 3-0-2 share the diagonal between vertices 0 and 3 and wind the
        // same way.
        EXPECT_EQ(bd->mesh->indices, (std::vector<std::uint32_t>{1, 0, 3, 3, 0, 2}));
        // Front faces look at the camera.
        const glm::vec3 towardCamera = -glm::normalize(camNode->forward());
        const glm::vec3 normal =
            glm::normalize(bd->backdrop->TransformDirection(bd->mesh->vertices[0].normal));
        // A dot product above 0.99 allows a tilt of about 8 degrees; a rectangle facing away would
        // give a value near -1.
        EXPECT_GT(glm::dot(normal, towardCamera), 0.99f);

        // Copied by value, because the calls below change the mesh. The rounds then compare for
        // exact equality, so resizing from the current size instead of from the original would
        // show up as drift.
        const std::vector<eng::Vertex> exact = bd->mesh->vertices;
        bd->OpenBannerRefreshScreen();
        ExpectCorners(OnScreen(*cam, *bd), banner);
        const std::vector<eng::Vertex> enlarged = bd->mesh->vertices;
        for (int round = 0; round < 5; ++round) {
            bd->RefreshInitScreenBg();
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(bd->mesh->vertices[i].position, exact[i].position);
            bd->OpenBannerRefreshScreen();
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_EQ(bd->mesh->vertices[i].position, enlarged[i].position);
        }
        fxtest::Frames(*app, 2);
        EXPECT_EQ(camNode->childCount(), 1u) << "the rectangle is made once";
        EXPECT_EQ(bd->backdrop->GetComponent<eng::MeshFilter>()->mesh, bd->mesh);
        EXPECT_EQ(renderer->sharedMaterial.get(), material) << "the material is made once";
        // The next pose creates its own camera, so this one is removed first and a frame is run
        // for the removal.
        scene->Destroy(camNode);
        fxtest::Frames(*app, 1);
    }
}

TEST_F(BackdropTest, WithoutACameraItLogsAndBuildsNothing) {
    skytest::ExpectError expected("Backdrop must be used on a camera!");
    eng::Node* node = scene->CreateNode("NotACamera");
    auto* bd = node->AddComponent<Backdrop>();
    bd->image = image;
    // Clearing the log first ties the message found below to these two frames.
    eng::Log::ClearRecent();
    fxtest::Frames(*app, 2);
    EXPECT_TRUE(eng::Log::Contains("Backdrop must be used on a camera!", eng::LogLevel::Error));
    EXPECT_EQ(node->childCount(), 0u);
    EXPECT_FALSE(bd->backdrop);
    // The host bridge may still forward banner events.
    bd->OpenBannerRefreshScreen();
    // Both calls must cope with a mesh that was never built, and must not build one now.
    bd->RefreshInitScreenBg();
    EXPECT_EQ(bd->mesh, nullptr);
}

TEST_F(BackdropTest, ScreenTooWideForTheBannerKeepsTheExactScreen) {
    app.reset();  // one application at a time: the old one clears the services as it goes
    app = fxtest::MakeApp({.width = 1400, .height = 200});
    // The pointer from SetUp belonged to the application that was just destroyed.
    scene = app->services().scene;
    eng::Node* camNode = scene->CreateNode("Main Camera");
    auto* cam = camNode->AddComponent<eng::Camera>();
    auto* bd = camNode->AddComponent<Backdrop>();
    fxtest::Frames(*app, 1);
    // Cleared after the first frame, so the warning must come from the banner call itself.
    eng::Log::ClearRecent();
    bd->OpenBannerRefreshScreen();
    EXPECT_TRUE(eng::Log::Contains("no room beside the banner", eng::LogLevel::Warning));
    // A refused enlargement leaves the corners at the exact 1400 x 200 screen instead of a
    // half-changed size.
    ExpectCorners(OnScreen(*cam, *bd), {{0, 0}, {1400, 0}, {0, 200}, {1400, 200}});
}

}  // namespace
