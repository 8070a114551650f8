/*
 * Checks how Camera converts between world, viewport and screen points, builds rays, culls by
 * depth and picks the main camera. The fixture puts a scene and a 720 by 1280 screen into the
 * global svc() and adds one tagged camera, moved and turned so that a conversion ignoring its
 * placement would fail. Tests with hand-computed numbers first reset that placement. Tests here
 * share svc(), so it is cleared before and after use.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/test_guard.h"

namespace eng {
namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        screen.SetSize(720, 1280);
        svc().screen = &screen;
        Log::ClearRecent();
        Node* n = scene.CreateNode("Main Camera");
        n->SetTag("MainCamera");
        n->SetPosition({1, 2, -10});
        n->SetLocalEulerAngles({20, 30, 0});
        cam = n->AddComponent<Camera>();
    }
    // svc() holds pointers to the members below, so it is emptied before they are destroyed.
    void TearDown() override { svc() = {}; }

    Screen screen;
    Scene scene;
    Camera* cam = nullptr;
};

void ExpectVec(glm::vec3 got, glm::vec3 want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

TEST_F(CameraTest, WorldScreenWorldRoundTrips) {
    // The last point is half a unit from the camera, to test the conversion at close range. The z
    // of a screen or viewport point carries the depth, without which the way back would not be
    // unique.
    const glm::vec3 points[] = {{0, 0, 0}, {3, -1, 5}, {-4, 6, 40}, {1, 2, -9.5f}};
    for (bool ortho : {false, true}) {
        cam->orthographic = ortho;
        for (glm::vec3 p : points) {
            SCOPED_TRACE(testing::Message()
                         << "ortho " << ortho << " point " << p.x << "," << p.y << "," << p.z);
            const glm::vec3 s = cam->WorldToScreenPoint(p);
            ExpectVec(cam->ScreenToWorldPoint(s), p);
            ExpectVec(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(p)), p);
        }
    }
}

TEST_F(CameraTest, ViewportCentreIsStraightAhead) {
    // Seven units along the view direction must land at the centre, (0.5, 0.5), whatever the
    // rotation; on this screen that is pixel (360, 640).
    const glm::vec3 ahead = cam->node().position() + cam->node().forward() * 7.0f;
    ExpectVec(cam->WorldToViewportPoint(ahead), {0.5f, 0.5f, 7.0f});
    ExpectVec(cam->WorldToScreenPoint(ahead), {360.0f, 640.0f, 7.0f});
    ExpectVec(cam->ViewportToWorldPoint({0.5f, 0.5f, 7.0f}), ahead);
}

TEST_F(CameraTest, KnownProjectionOfAnUnturnedCamera) {
    cam->node().SetPosition({0, 0, 0});
    // glm::quat takes w first, so this is the identity rotation.
    cam->node().SetRotation(glm::quat(1, 0, 0, 0));
    screen.SetSize(1000, 1000);
    cam->fieldOfView = 90.0f;  // at distance d the view is 2d tall
    // (2, 5, 10): x is a fifth of the half width, y half the half height; +x right, +y up.
    ExpectVec(cam->WorldToViewportPoint({2, 5, 10}), {0.6f, 0.75f, 10.0f});
    ExpectVec(cam->WorldToScreenPoint({2, 5, 10}), {600.0f, 750.0f, 10.0f});
    screen.SetSize(2000, 1000);  // aspect 2: the same x covers half as much of the width
    // At distance 10 the half height is 10 and the half width is now 20, so x = 2 gives 0.5 + 0.5
    // * 2 / 20 = 0.55, while y keeps its 0.75.
    ExpectVec(cam->WorldToViewportPoint({2, 5, 10}), {0.55f, 0.75f, 10.0f});
    // Minus one half width and minus one half height: the lower left corner, where pixel
    // coordinates start.
    ExpectVec(cam->WorldToScreenPoint({-20, -10, 10}), {0.0f, 0.0f, 10.0f});
}

TEST_F(CameraTest, MatricesAgreeWithTheConversions) {
    const glm::vec3 p{3, -1, 5};
    const glm::vec4 clip = cam->projectionMatrix() * cam->worldToCameraMatrix() * glm::vec4(p, 1);
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    const glm::vec3 v = cam->WorldToViewportPoint(p);
    EXPECT_NEAR((ndc.x + 1) * 0.5f, v.x, 1e-4f);
    EXPECT_NEAR((ndc.y + 1) * 0.5f, v.y, 1e-4f);
    EXPECT_NEAR(clip.w, v.z, 1e-4f);  // clip w is the forward distance
    // The near plane maps to -1 and the far plane to +1.
    auto ndcZ = [&](float d) {
        // The point is already in camera space, where forward is +z, so only the projection is
        // applied.
        glm::vec4 c = cam->projectionMatrix() * glm::vec4(0, 0, d, 1);
        return c.z / c.w;
    };
    EXPECT_NEAR(ndcZ(cam->nearClipPlane), -1.0f, 1e-4f);
    EXPECT_NEAR(ndcZ(cam->farClipPlane), 1.0f, 1e-3f);
}

TEST_F(CameraTest, PixelRectOffsetsScreenPoints) {
    // The rect is x, y, width, height. Its aspect is 200 / 400, and its centre is (100 + 200 / 2,
    // 50 + 400 / 2) = (200, 250), the point expected straight ahead.
    cam->SetPixelRect({100, 50, 200, 400});
    EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
    const glm::vec3 ahead = cam->node().position() + cam->node().forward() * 3.0f;
    ExpectVec(cam->WorldToScreenPoint(ahead), {200.0f, 250.0f, 3.0f});
    // A zero width would give a useless aspect, so the rect is refused and the camera returns to
    // the full screen instead of keeping the previous rect.
    cam->SetPixelRect({0, 0, 0, 10});
    EXPECT_TRUE(Log::Contains("has no area", LogLevel::Warning));
    EXPECT_EQ(cam->pixelRect(), glm::vec4(0, 0, 720, 1280));
}

TEST_F(CameraTest, ScreenPointToRayPassesThroughTheScreenPoint) {
    const glm::vec3 target{2, -1, 12};
    const glm::vec3 s = cam->WorldToScreenPoint(target);
    const Ray ray = cam->ScreenPointToRay(s);
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The ray starts on the near plane, not at the camera, so the offset is measured along
    // forward; its full length would be greater away from the centre.
    EXPECT_NEAR(glm::dot(ray.origin - cam->node().position(), cam->node().forward()),
                cam->nearClipPlane, 1e-4f);
    // The direction has unit length, so this dot product is directly the distance to pass to
    // GetPoint.
    const float along = glm::dot(target - ray.origin, ray.direction);
    ExpectVec(ray.GetPoint(along), target);
    cam->orthographic = true;
    // The screen point is computed again because the projection changed. Orthographic rays are
    // parallel, so even an off-centre pixel looks along forward.
    const Ray flat = cam->ScreenPointToRay(cam->WorldToScreenPoint(target));
    ExpectVec(flat.direction, cam->node().forward(), 1e-5f);
}

TEST_F(CameraTest, CullDistancePerLayer) {
    cam->node().SetPosition({0, 0, 0});
    cam->node().SetRotation(glm::quat(1, 0, 0, 0));
    cam->layerCullDistances[9] = 150.0f;
    cam->layerCullDistances[4] = 5000.0f;  // beyond far: far still wins
    struct Case {
        glm::vec3 pos;
        int layer;
        bool culled;
    } cases[] = {
        {{0, 0, 149}, 9, false}, {{0, 0, 151}, 9, true},  {{0, 0, 151}, 0, false},
        {{0, 0, 999}, 0, false}, {{0, 0, 1001}, 0, true}, {{0, 0, 1001}, 4, true},
        {{0, 0, 0.1f}, 0, true}, {{0, 0, -5}, 9, true},   {{80, 0, 140}, 9, false},
    };
    // The limit applies to forward depth, not to straight distance: (80, 0, 140) is about 161
    // units away, yet layer 9 with its limit of 150 keeps it, as its depth is 140. Points nearer
    // than the near plane or behind the camera are culled as well.
    for (const Case& c : cases)
        EXPECT_EQ(cam->IsCulled(c.pos, c.layer), c.culled)
            << "z " << c.pos.z << " layer " << c.layer;
    // Layer 77 has no entry in the distances, so the call must warn and still apply the far plane.
    EXPECT_TRUE(cam->IsCulled({0, 0, 2000}, 77));
    EXPECT_TRUE(Log::Contains("outside 0..31", LogLevel::Warning));
}

TEST_F(CameraTest, MainPrefersTheTaggedEnabledCamera) {
    Node* other = scene.CreateNode("UICamera");
    auto* ui = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    cam->SetEnabled(false);
    // With the tagged camera disabled, an enabled one without the tag is taken instead.
    EXPECT_EQ(Camera::main(), ui);
    other->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    cam->SetEnabled(true);
    other->SetActive(true);
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(Camera::allCameras().size(), 2u);
    // main() has to pass over the destroyed node's camera on the very next call.
    scene.Destroy(&cam->node());
    EXPECT_EQ(Camera::main(), ui);
}

TEST(CameraNoScreen, FailsItsCheckAndFallsBackToThePortraitSize) {
    // Uses no fixture, because that would install a screen. With none set, the aspect falls back
    // to 720 / 1280 = 0.5625.
    svc() = {};
    Scene scene;
    svc().scene = &scene;
    auto* cam = scene.CreateNode("cam")->AddComponent<Camera>();
    {
        skytest::ExpectError noScreen("Camera: no screen in svc()");
        EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
    }
    // `scene` is a local, so the global pointer to it is dropped before it goes out of scope.
    svc() = {};
}

}  // namespace
}  // namespace eng
