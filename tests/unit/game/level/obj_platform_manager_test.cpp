/*
 * Parks platform models under string keys in ObjPlatformManager and checks how they come back, age
 * and are destroyed. Recovery hides a model and moves it under the manager's host; Get hands out
 * the oldest one with the scale kept for its key, and also sweeps out entries left idle too long.
 * Clean moves the entries to a walk that destroys one per frame, and a Get in the meantime
 * finishes that walk. Time comes from the fixture's clock, which moves only when a test advances
 * it.
 */
#include "game/level/obj_platform_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/unit/game/level/pool_fixture.h"

namespace {

class ObjPlatformManagerTest : public PoolFixture {
protected:
    void SetUp() override {
        PoolFixture::SetUp();
        host = scene.CreateNode("PlatformPool");
        pool = host->AddComponent<ObjPlatformManager>();
    }
    eng::Node* host = nullptr;
    ObjPlatformManager* pool = nullptr;
    // Get writes this even when it finds nothing. Starting from -1 shows that a zero came from
    // Get.
    glm::vec3 scale{-1.0f};
};

TEST_F(ObjPlatformManagerTest, NeverParkedKeyGivesNoneAndZeroScale) {
    pool->Recovery("Prefab/Platform/A", Model("a"));
    EXPECT_EQ(pool->Get("Prefab/Platform/B", scale), nullptr);
    EXPECT_EQ(scale, glm::vec3(0.0f));
    EXPECT_EQ(pool->pool().size(), 1u);
}

TEST_F(ObjPlatformManagerTest, ParkedModelsComeBackOldestFirstWithTheLastParkedScale) {
    eng::Node* holder = scene.CreateNode("Lane");
    holder->SetPosition({0, 0, 30});
    eng::Node* a = scene.CreateNode("a", holder);
    eng::Node* b = Model("b");
    a->SetLocalScale(glm::vec3(1.5f));
    b->SetLocalScale(glm::vec3(2.0f));
    // The holder stands at z 30, so this is (1, 2, 33) in world space, the position that must
    // survive the move under the host.
    a->SetLocalPosition({1, 2, 3});

    pool->Recovery("K", a);
    pool->Recovery("K", b);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->parent(), host);
    EXPECT_EQ(a->position(), glm::vec3(1, 2, 33));  // world position kept
    EXPECT_EQ(pool->pool().at("K").BaseScale, glm::vec3(2.0f));

    EXPECT_EQ(pool->Get("K", scale), a);
    EXPECT_TRUE(a->activeSelf());
    // The scale belongs to the key and not to the model: a was parked at 1.5, but b was parked
    // later at 2, so 2 is what comes back for a.
    EXPECT_EQ(scale, glm::vec3(2.0f));
    EXPECT_EQ(pool->pool().count("K"), 1u);
    EXPECT_EQ(pool->Get("K", scale), b);
    EXPECT_EQ(pool->pool().count("K"), 0u);  // last one out removes the entry
    EXPECT_EQ(pool->Get("K", scale), nullptr);
}

TEST_F(ObjPlatformManagerTest, EntryTimeIsSetOnCreationAndHandOutButNotOnLaterParks) {
    const eng::DateTime t0 = clock.Now();
    pool->Recovery("K", Model("a"));
    clock.Advance(3);
    pool->Recovery("K", Model("b"));
    EXPECT_EQ(pool->pool().at("K").Time, t0);

    clock.Advance(3);
    // The first Get leaves b parked and renews the entry's time; the second takes b out, and the
    // entry goes with it.
    pool->Get("K", scale);
    EXPECT_EQ(pool->pool().at("K").Time, clock.Now());
    pool->Get("K", scale);

    clock.Advance(20);  // the old entry is gone, so this one starts fresh
    pool->Recovery("K", Model("c"));
    EXPECT_EQ(pool->pool().at("K").Time, clock.Now());
    clock.Advance(5);
    // This Get sweeps too. The new entry is 5 s old and stays; had it inherited the time of the
    // earlier hand-out, it would count as 25 s idle and be destroyed.
    pool->Get("other", scale);
    EXPECT_EQ(pool->pool().count("K"), 1u);
}

// The limit is strict: exactly 10 s idle survives and 10.5 s does not. The sweep runs inside Get,
// whichever key is asked for, so the test asks for one that was never parked.
TEST_F(ObjPlatformManagerTest, GetDestroysEntriesIdleForMoreThanTenSeconds) {
    struct Case {
        double idle;
        bool survives;
    };
    // Whole elapsed time counts: 65 s is stale although its seconds field reads 5.
    for (const Case& c :
         {Case{5, true}, Case{10, true}, Case{10.5, false}, Case{30, false}, Case{65, false}}) {
        eng::Node* old = Model("old");
        const eng::NodeRef ref = old;
        pool->Recovery("Old", old);
        clock.Advance(c.idle);
        pool->Get("other", scale);
        EXPECT_EQ(pool->pool().count("Old") == 1, c.survives) << c.idle << " s";
        Frame();
        EXPECT_EQ(Alive(ref), c.survives) << c.idle << " s";
        // Cases that survive leave a model behind, so the pool is emptied before the next round
        // parks under the same key.
        pool->Clean();
        pool->Get("other", scale);  // finishes the clean at once
        Frame();
    }
}

TEST_F(ObjPlatformManagerTest, CleanWithAnEmptyPoolStartsNoRoutine) {
    pool->Clean();
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(ObjPlatformManagerTest, DeferredCleanDestroysOneEntryPerFrame) {
    std::vector<eng::NodeRef> models;
    for (const char* key : {"A", "B", "C"}) {
        models.push_back(Model(key));
        pool->Recovery(key, models.back().get());
    }
    pool->Clean();
    EXPECT_TRUE(pool->pool().empty());
    EXPECT_EQ(routines.runningCount(), 1u);
    auto alive = [&] {
        int n = 0;
        for (auto& m : models) n += Alive(m);
        return n;
    };
    EXPECT_EQ(alive(), 2);  // the routine runs to its first wait at once
    // A second Clean while the first runs adds to the same walk instead of racing it.
    models.push_back(Model("D"));
    pool->Recovery("D", models.back().get());
    pool->Clean();
    EXPECT_EQ(routines.runningCount(), 1u);
    // A is already gone and D has joined B and C, so three are alive here, and each frame takes
    // one.
    for (int expected : {2, 1, 0}) {
        Frame();
        EXPECT_EQ(alive(), expected);
    }
    Frame();
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(ObjPlatformManagerTest, GetDuringDeferredCleanFinishesItAtOnce) {
    std::vector<eng::NodeRef> models;
    for (const char* key : {"A", "B", "C"}) {
        models.push_back(Model(key));
        pool->Recovery(key, models.back().get());
    }
    pool->Clean();
    // A has left the map by now although the walk has not ended. Get must not leave B and C to
    // later frames, so all three are dead when it returns.
    pool->Get("A", scale);
    EXPECT_EQ(pool->cleanPending(), 0u);
    for (auto& m : models) EXPECT_FALSE(Alive(m));
    Frame();
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(ObjPlatformManagerTest, FirstManagerIsTheInstanceAndSurvivesReloadWithItsModels) {
    EXPECT_EQ(ObjPlatformManager::Instance, pool);
    eng::Node* other = scene.CreateNode("SecondPool");
    // A second manager must not take over the instance while the first one lives.
    other->AddComponent<ObjPlatformManager>();
    EXPECT_EQ(ObjPlatformManager::Instance, pool);

    const eng::NodeRef parked = Model("a");
    pool->Recovery("K", parked.get());
    // The parked model sits under the manager's host, so it has to come through the reload
    // together with it.
    scene.Reload();
    EXPECT_TRUE(Alive(parked));
    EXPECT_EQ(ObjPlatformManager::Instance, pool);
    EXPECT_EQ(pool->Get("K", scale), parked.get());

    scene.Destroy(host);
    // Carries out the pending destruction now, so the check on the instance needs no frame.
    scene.FlushDestroyed();
    EXPECT_EQ(ObjPlatformManager::Instance, nullptr);
}

TEST_F(ObjPlatformManagerTest, BadParksAreRefusedWithAWarning) {
    pool->Recovery("K", nullptr);
    // Parking moves a node under the host, so the host itself would have to become its own child.
    pool->Recovery("K", host);
    EXPECT_TRUE(pool->pool().empty());
    EXPECT_TRUE(eng::Log::Contains("null object; nothing parked", eng::LogLevel::Warning));
    EXPECT_TRUE(eng::Log::Contains("manager's own node", eng::LogLevel::Warning));
}

TEST_F(ObjPlatformManagerTest, ModelDestroyedWhileParkedIsSkipped) {
    eng::Node* gone = Model("gone");
    eng::Node* kept = Model("kept");
    pool->Recovery("K", gone);
    pool->Recovery("K", kept);
    // The node is destroyed behind the pool's back, and its entry still lists it first. Get has to
    // pass over it and go on to the next oldest.
    scene.Destroy(gone);
    Frame();
    EXPECT_EQ(pool->Get("K", scale), kept);
    EXPECT_TRUE(eng::Log::Contains("destroyed while parked", eng::LogLevel::Warning));
}

// The reference is kept across the wait, so the caller's flag must outlive the routine.
eng::Routine SetAfterAFrame(bool& done) {
    co_await eng::NextFrame();
    done = true;
}

TEST_F(ObjPlatformManagerTest, StartDelayRunsOnTheManagersNode) {
    eng::Node* screen = scene.CreateNode("UIPlatformShop");
    bool done = false;
    pool->StartDelay(SetAfterAFrame(done));
    screen->SetActive(false);  // the screen that handed it over is hidden
    Frame();
    EXPECT_TRUE(done);
}

}  // namespace
