/*
 * Parks effect nodes under string keys and takes them out again through ObjEffectManager. Recovery
 * hides a node and moves it under the pool's host; Get shows and returns the oldest one under the
 * key, or gives null. Clean empties the map at once, while a routine destroys the nodes over
 * several frames.
 */
#include "game/level/obj_effect_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/game/level/pool_fixture.h"

namespace {

class ObjEffectManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        host = scene.CreateNode("EffectPool");
        pool = host->AddComponent<ObjEffectManager>();
    }
    eng::Node* host = nullptr;
    ObjEffectManager* pool = nullptr;
};

TEST_F(ObjEffectManagerTest, ParkedEffectsComeBackOldestFirstAndTheEntryGoesWithTheLast) {
    EXPECT_EQ(pool->Get("Prefab/Img_Pickup"), nullptr);
    eng::Node* a = Model("a");
    eng::Node* b = Model("b");
    pool->Recovery("Prefab/Fx_Perfect", a);
    pool->Recovery("Prefab/Fx_Perfect", b);
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(b->parent(), host);

    EXPECT_EQ(pool->Get("Prefab/Fx_Perfect"), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool->Get("Prefab/Fx_Perfect"), b);
    EXPECT_TRUE(pool->pool().empty());

    clock.Advance(60);  // no stale sweep in this pool
    pool->Recovery("Prefab/Fx_Perfect", a);
    EXPECT_EQ(pool->pool().at("Prefab/Fx_Perfect").Time, clock.Now());
    clock.Advance(60);
    pool->Recovery("Prefab/Fx_Diamond", b);
    EXPECT_EQ(pool->Get("Prefab/Fx_Diamond"), b);
    // Fx_Perfect has been idle for 60 s by now, and a Get for another key still leaves its entry
    // alone.
    EXPECT_EQ(pool->pool().count("Prefab/Fx_Perfect"), 1u);
}

TEST_F(ObjEffectManagerTest, DeferredCleanDestroysOneEntryPerFrameEachFollowedByACollection) {
    pool->Clean();
    EXPECT_EQ(routines.runningCount(), 0u);
    EXPECT_EQ(resources.gcRequests(), 0u);

    std::vector<eng::NodeRef> fx;
    for (const char* key : {"A", "B"}) {
        fx.push_back(Model(key));
        pool->Recovery(key, fx.back().get());
    }
    // The routine runs up to its first wait inside Clean, so A dies and is followed by a
    // collection before any frame passes. B and the second collection take the next frame, and one
    // more frame lets the routine end.
    pool->Clean();
    EXPECT_TRUE(pool->pool().empty());
    EXPECT_FALSE(Alive(fx[0]));
    EXPECT_TRUE(Alive(fx[1]));
    EXPECT_EQ(resources.gcRequests(), 1u);
    Frame();
    EXPECT_FALSE(Alive(fx[1]));
    EXPECT_EQ(resources.gcRequests(), 2u);
    Frame();
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(ObjEffectManagerTest, RemovingTheManagerForgetsItsEffectsAndTheInstance) {
    EXPECT_EQ(ObjEffectManager::Instance, pool);
    // A NodeRef can still be asked about its node after the node is destroyed, which a plain
    // pointer could not.
    const eng::NodeRef parked = Model("a");
    pool->Recovery("A", parked.get());
    scene.Destroy(host);
    Frame();
    EXPECT_FALSE(Alive(parked));
    EXPECT_EQ(ObjEffectManager::Instance, nullptr);

    // The instance was cleared with the old host, so a manager made later can take its place.
    eng::Node* next = scene.CreateNode("EffectPool2");
    auto* second = next->AddComponent<ObjEffectManager>();
    EXPECT_EQ(ObjEffectManager::Instance, second);
}

}  // namespace
