/*
 * Casts rays at boxes whose hit distances can be worked out by hand, and checks that a RaySnapshot
 * answers as the live Physics does. The fixture points svc() at its own Physics and Scene before a
 * test adds colliders, because a collider looks for the service there when it is added. Box places
 * a collider on a new node and Down casts along -y. A unit box centred at y = -3 is therefore hit
 * at 2.5, the centre's distance less half the size.
 */
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/test_guard.h"

namespace eng {
namespace {

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        svc().physics = &physics;
        Log::ClearRecent();
    }
    // Runs before the fixture's members are destroyed, so svc() is not left pointing at them.
    // Colliders that leave physics as the scene goes cannot find it through svc() any more.
    void TearDown() override { svc() = {}; }

    // The size is a full edge length, so the default of 1 reaches 0.5 to each side of the centre.
    BoxCollider* Box(const char* name, glm::vec3 pos, glm::vec3 size = glm::vec3(1.0f)) {
        Node* n = scene.CreateNode(name);
        n->SetPosition(pos);
        auto* c = n->AddComponent<BoxCollider>();
        c->size = size;
        return c;
    }

    bool Down(glm::vec3 from, RaycastHit& hit, float maxDistance = 1e9f,
              int mask = kDefaultRaycastLayers) {
        return physics.Raycast(from, {0, -1, 0}, hit, maxDistance, mask);
    }

    Physics physics;  // declared before the scene: colliders leave it as the scene goes
    Scene scene;
};

// Compares each component with a tolerance, and reports all three even when the first is off.
void ExpectVec(glm::vec3 got, glm::vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
}

// The nearest box is created neither first nor last, so a result taken from creation order would
// fail. "aside" lies higher up but spans x from 4.5 to 5.5, clear of the ray.
TEST_F(PhysicsTest, ReportsTheNearestOfSeveralBoxes) {
    Box("far", {0, -10, 0});
    BoxCollider* near = Box("near", {0, -3, 0});
    Box("farther", {0, -20, 0});
    Box("aside", {5, -1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, near);
    EXPECT_EQ(hit.node->name(), "near");
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
    ExpectVec(hit.point, {0, -2.5f, 0});
    ExpectVec(hit.normal, {0, 1, 0});
}

TEST_F(PhysicsTest, MissesReturnFalseAndLeaveTheHitAlone) {
    Box("aside", {3, -3, 0});
    Box("above", {0, 3, 0});
    RaycastHit hit;
    // A marker value: a cast that wrote to the hit before finding out that it missed would
    // overwrite it.
    hit.distance = 42.0f;
    EXPECT_FALSE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.distance, 42.0f);
    EXPECT_EQ(hit.node, nullptr);
}

TEST_F(PhysicsTest, DirectionNeedNotBeUnitLength) {
    Box("b", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 0, 0}, {0, 0, 7}, hit));
    // The box spans z from 9 to 11 and the distance is in world units. Counted in multiples of the
    // direction, whose length is 7, it would be about 1.29.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-5f);
    ExpectVec(hit.normal, {0, 0, -1});
}

TEST_F(PhysicsTest, RotatedBoxIsHitOnItsTurnedFace) {
    // A 45° yaw turns the 2-wide box into a diamond whose corner reaches sqrt(2) toward the ray.
    BoxCollider* c = Box("turned", {0, 0, 10}, {2, 2, 2});
    c->node().SetLocalEulerAngles({0, 45, 0});
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0.5f, 0, 0}, {0, 0, 1}, hit));
    // Face x' + z' = sqrt(2) in the turned frame: z = 10 - sqrt(2) + 0.5.
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f) + 0.5f, 1e-4f);
    ExpectVec(hit.normal, glm::normalize(glm::vec3(1, 0, -1)));
    // Unturned it would have been hit flat at z = 9.
    c->node().SetLocalEulerAngles({0, 0, 0});
    // The same collider is cast at again after its node was turned back, so a pose remembered from
    // the first cast would still give about 9.086 and fail.
    ASSERT_TRUE(physics.Raycast({0.5f, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
}

TEST_F(PhysicsTest, ScaleAndCenterComeFromNodeAndCollider) {
    Node* parent = scene.CreateNode("platform");
    parent->SetLocalScale({4, 1, 1});
    Node* pad = scene.CreateNode("pad", parent);
    pad->SetLocalPosition({0, -1, 0});
    auto* c = pad->AddComponent<BoxCollider>();
    c->center = {0, -0.5f, 0};
    // The parent's x scale of 4 widens the box to 4. Its middle in y is -1 from the node plus -0.5
    // from the center, so -1.5, with 0.25 to either side. The casts at x = 1.9 and 2.1 fall just
    // inside and just outside the edge at 2.
    c->size = {1, 0.5f, 1};  // world: x in [-2, 2], y in [-1.75, -1.25]
    RaycastHit hit;
    ASSERT_TRUE(Down({1.9f, 0, 0}, hit));
    EXPECT_NEAR(hit.distance, 1.25f, 1e-5f);
    EXPECT_EQ(hit.node, pad);
    EXPECT_FALSE(Down({2.1f, 0, 0}, hit));
    // A scale of 0 leaves no volume to hit.
    parent->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(Down({0, 0, 0}, hit));
}

TEST_F(PhysicsTest, InactiveNodesAndDisabledCollidersAreIgnored) {
    BoxCollider* top = Box("top", {0, -1, 0});
    BoxCollider* low = Box("low", {0, -5, 0});
    RaycastHit hit;
    top->SetEnabled(false);
    ASSERT_TRUE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, low);
    top->SetEnabled(true);
    low->node().SetActive(false);
    top->node().SetActive(false);
    EXPECT_FALSE(Down({0, 0, 0}, hit));
    // Both nodes are inactive here, and an inactive node's collider is taken out of the service,
    // not just skipped by the cast.
    EXPECT_EQ(physics.colliderCount(), 0u);
    top->node().SetActive(true);
    ASSERT_TRUE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, top);
    scene.Destroy(&top->node());
    // Destroy alone already hides the box from rays, before FlushDestroyed has run. The count
    // below is 0 because "low" is still inactive.
    ASSERT_FALSE(Down({0, 0, 0}, hit));
    scene.FlushDestroyed();
    EXPECT_EQ(physics.colliderCount(), 0u);
}

TEST_F(PhysicsTest, LayerMaskSelectsLayers) {
    BoxCollider* ignored = Box("ignored", {0, -1, 0});
    ignored->node().SetLayer(kIgnoreRaycastLayer);
    BoxCollider* ui = Box("ui", {0, -3, 0});
    ui->node().SetLayer(5);
    BoxCollider* plain = Box("plain", {0, -6, 0});
    // The boxes are stacked so that the nearest one allowed by the mask is the answer: "ignored"
    // on top, then "ui" on layer 5, then "plain", which keeps the default layer 0. Bit n of the
    // mask admits layer n, so 1 << 5 finds "ui" and a mask of 0 finds nothing.
    struct Case {
        int mask;
        BoxCollider* want;
    } cases[] = {
        {kDefaultRaycastLayers, ui}, {kAllLayers, ignored}, {1 << 0, plain}, {1 << 5, ui},
        {1 << 7, nullptr},           {0, nullptr},
    };
    for (const Case& k : cases) {
        RaycastHit hit;
        const bool got = Down({0, 0, 0}, hit, 1e9f, k.mask);
        EXPECT_EQ(got, k.want != nullptr) << "mask " << k.mask;
        if (got) {
            EXPECT_EQ(hit.collider, k.want) << "mask " << k.mask;
        }
    }
}

// The outer box spans -2 to 2 around the origin. The ray leaves it at y = -2, but that exit is not
// reported and the cast goes on to the box below.
TEST_F(PhysicsTest, BoxContainingTheOriginIsNotHit) {
    Box("around", {0, 0, 0}, {4, 4, 4});
    BoxCollider* below = Box("below", {0, -5, 0});
    RaycastHit hit;
    ASSERT_TRUE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.collider, below);
    // Starting on the surface is not inside: the box is hit at distance 0.
    ASSERT_TRUE(Down({0, -4.5f, 0}, hit));
    EXPECT_EQ(hit.collider, below);
    EXPECT_NEAR(hit.distance, 0.0f, 1e-6f);
}

TEST_F(PhysicsTest, MaxDistanceLimitsTheCast) {
    Box("b", {0, -5, 0});  // top face at 4.5
    RaycastHit hit;
    EXPECT_FALSE(Down({0, 0, 0}, hit, 4.4f));
    // The limit is inclusive: a face at exactly maxDistance still counts as hit.
    EXPECT_TRUE(Down({0, 0, 0}, hit, 4.5f));
    EXPECT_TRUE(Down({0, 0, 0}, hit, 100.0f));
}

TEST_F(PhysicsTest, BadRaysAreLoggedAndMiss) {
    Box("b", {0, -5, 0});
    RaycastHit hit;
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_TRUE(Log::Contains("bad ray", LogLevel::Warning));
    EXPECT_FALSE(physics.Raycast({0, 0, 0}, {0, -1, 0}, hit, -1.0f));
    EXPECT_TRUE(Log::Contains("maxDistance", LogLevel::Warning));
    // Layer 40 has no bit in a 32-bit mask. This box is nearer than "b", yet the cast passes it
    // by, logs the layer and goes on to "b".
    Box("odd", {0, -2, 0})->node().SetLayer(40);
    ASSERT_TRUE(Down({0, 0, 0}, hit));
    EXPECT_EQ(hit.node->name(), "b");
    EXPECT_TRUE(Log::Contains("outside 0..31", LogLevel::Warning));
}

TEST_F(PhysicsTest, ASnapshotCastsExactlyAsThePhysicsDid) {
    // A turned, scaled child beside plain boxes, layers and a zero-volume box: the snapshot's
    // hits equal Raycast's bit for bit, and it keeps the scene as it was when taken.
    Node* parent = scene.CreateNode("row");
    parent->SetPosition({0.3f, -2.0f, 5.0f});
    parent->SetLocalScale({2.5f, 1.0f, 1.5f});
    Node* pad = scene.CreateNode("pad", parent);
    pad->SetLocalEulerAngles({0, 30, 0});
    pad->AddComponent<BoxCollider>()->size = {1.0f, 0.2f, 1.0f};
    Box("low", {-2.5f, -6.0f, 5.0f}, {1.0f, 1.0f, 3.0f});
    Box("flat", {1.0f, -1.0f, 5.0f}, {1.0f, 0.0f, 1.0f});
    Box("ignored", {0.0f, -0.5f, 5.0f})->node().SetLayer(kIgnoreRaycastLayer);
    // Taken after the last box is placed, since the snapshot does not follow later changes to the
    // scene.
    const RaySnapshot rays(physics);
    // Rounding adds up in x, which does no harm because both casts get the same value.
    for (float x = -3.0f; x <= 3.0f; x += 0.05f) {
        for (int mask : {kDefaultRaycastLayers, kAllLayers}) {
            RaycastHit a, b;
            const bool hitA = physics.Raycast({x, 0.0f, 5.2f}, {0, -1, 0}, a, 1e9f, mask);
            const bool hitB = rays.Raycast({x, 0.0f, 5.2f}, {0, -1, 0}, b, 1e9f, mask);
            ASSERT_EQ(hitA, hitB) << x;
            if (!hitA) continue;
            EXPECT_EQ(a.collider, b.collider) << x;
            EXPECT_EQ(a.distance, b.distance) << x;
            EXPECT_EQ(a.normal, b.normal) << x;
        }
    }
    RaycastHit before;
    ASSERT_TRUE(rays.Raycast({-2.5f, 0, 5}, {0, -1, 0}, before));
    // Moving the centre from -6 to -9 takes the top face from 5.5 to 8.5 below the ray's start.
    // The snapshot must keep the old distance while the live physics reports the new one.
    scene.Find("low")->SetPosition({-2.5f, -9.0f, 5.0f});
    RaycastHit after;
    ASSERT_TRUE(rays.Raycast({-2.5f, 0, 5}, {0, -1, 0}, after));
    EXPECT_EQ(after.distance, before.distance) << "the snapshot is of the scene when taken";
    ASSERT_TRUE(physics.Raycast({-2.5f, 0, 5}, {0, -1, 0}, after));
    EXPECT_NEAR(after.distance, 8.5f, 1e-5f);
}

TEST_F(PhysicsTest, ColliderWithoutAServiceFailsItsCheckAndServiceGoingFirstIsSafe) {
    svc().physics = nullptr;
    {
        skytest::ExpectError noPhysics("no physics in svc()");
        Box("lonely", {0, -1, 0});
    }
    EXPECT_EQ(physics.colliderCount(), 0u);

    // A Physics on the heap can be freed while its collider lives on, the reverse of the order the
    // fixture's members are destroyed in.
    auto other = std::make_unique<Physics>();
    svc().physics = other.get();
    BoxCollider* c = Box("b", {0, -1, 0});
    EXPECT_TRUE(c->registered());
    other.reset();
    // Freeing the service has to unregister the collider; otherwise the SetActive below would
    // reach for a Physics that no longer exists.
    EXPECT_FALSE(c->registered());
    c->node().SetActive(false);  // must not touch the freed service
}

}  // namespace
}  // namespace eng
