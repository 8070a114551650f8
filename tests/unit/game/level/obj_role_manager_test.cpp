/*
 * Parks role models in ObjRoleManager, which holds a single model for each key. Recovery hides the
 * model and moves it under the manager's host, and Get shows it and takes its entry out of the
 * map. Get also destroys entries that have grown stale and finishes a clean that is still under
 * way. Clean itself destroys one model per frame and asks for a single collection at the end.
 */
#include "game/level/obj_role_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/game/level/pool_fixture.h"

namespace {

class ObjRoleManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        host = scene.CreateNode("RolePool");
        pool = host->AddComponent<ObjRoleManager>();
    }
    eng::Node* host = nullptr;
    ObjRoleManager* pool = nullptr;
};

TEST_F(ObjRoleManagerTest, OneModelPerKeyAParkReplacesTheOneHeld) {
    const eng::NodeRef first = Model("first");
    eng::Node* second = Model("second");
    pool->Recovery("Mesh/Role_1", first.get());
    // A park destroys the model held before, so the same model must be recognised here or it would
    // be destroyed while being parked.
    pool->Recovery("Mesh/Role_1", first.get());  // parking the same model again keeps it
    EXPECT_TRUE(Alive(first));
    pool->Recovery("Mesh/Role_1", second);
    EXPECT_FALSE(Alive(first));  // unreachable once replaced
    EXPECT_FALSE(second->activeSelf());
    EXPECT_EQ(second->parent(), host);

    EXPECT_EQ(pool->Get("Mesh/Role_2"), nullptr);
    EXPECT_EQ(pool->Get("Mesh/Role_1"), second);
    EXPECT_TRUE(second->activeSelf());
    EXPECT_TRUE(pool->pool().empty());
    EXPECT_EQ(pool->Get("Mesh/Role_1"), nullptr);
}

TEST_F(ObjRoleManagerTest, GetDestroysEntriesOlderThanTenSeconds) {
    // Whole elapsed time counts: 65 s is stale although its seconds field reads 5.
    const eng::NodeRef old = Model("old");
    pool->Recovery("Mesh/Old", old.get());
    clock.Advance(60);
    const eng::NodeRef recent = Model("recent");
    pool->Recovery("Mesh/Recent", recent.get());
    // The old model is now 65 s old and the recent one 5 s, so one Get for a third key must
    // destroy the first and keep the second.
    clock.Advance(5);

    EXPECT_EQ(pool->Get("Mesh/Other"), nullptr);
    EXPECT_FALSE(Alive(old));
    EXPECT_TRUE(Alive(recent));
    EXPECT_EQ(pool->pool().count("Mesh/Old"), 0u);
    EXPECT_EQ(pool->Get("Mesh/Recent"), recent.get());
}

TEST_F(ObjRoleManagerTest, DeferredCleanDestroysOneModelPerFrameThenCollectsOnce) {
    pool->Clean();
    EXPECT_EQ(routines.runningCount(), 0u);

    std::vector<eng::NodeRef> roles;
    for (const char* key : {"Mesh/A", "Mesh/B"}) {
        roles.push_back(Model(key));
        pool->Recovery(key, roles.back().get());
    }
    // A goes inside this call and B in the next frame. The collection waits for the frame after
    // that, when nothing is left to destroy.
    pool->Clean();
    EXPECT_TRUE(pool->pool().empty());
    EXPECT_FALSE(Alive(roles[0]));
    EXPECT_TRUE(Alive(roles[1]));
    Frame();
    EXPECT_FALSE(Alive(roles[1]));
    EXPECT_EQ(resources.gcRequests(), 0u);
    Frame();
    EXPECT_EQ(resources.gcRequests(), 1u);
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(ObjRoleManagerTest, GetDuringDeferredCleanFinishesItAtOnce) {
    std::vector<eng::NodeRef> roles;
    for (const char* key : {"Mesh/A", "Mesh/B", "Mesh/C"}) {
        roles.push_back(Model(key));
        pool->Recovery(key, roles.back().get());
    }
    pool->Clean();
    // The rest of the walk is carried out inside this call, so B and C are dead without another
    // frame.
    pool->Get("Mesh/A");
    for (auto& r : roles) EXPECT_FALSE(Alive(r));
    Frame();
    EXPECT_EQ(routines.runningCount(), 0u);
}

}  // namespace
