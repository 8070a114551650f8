// The rule every scene-held manager keeps its static pointer by.
#include "game/core/scene_instance.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"

namespace {

// Claims the shared pointer when it awakes and releases it when it is destroyed, the way a
// scene-held manager would, so the tests can follow which component holds it.
class Probe : public eng::Component {
public:
    static inline Probe* current = nullptr;
    // Keeps the result of Claim: false means that another live probe already held the pointer.
    bool claimed = false;
    void OnAwake() override { claimed = mSlot.Claim(); }
    void OnDestroy() override { mSlot.Release(); }

private:
    SceneInstance<Probe> mSlot{current, this};
};

Probe* AddProbe(eng::Scene& scene, const char* name) {
    return scene.CreateNode(name)->AddComponent<Probe>();
}

TEST(SceneInstance, TheFirstLiveOneHoldsThePointerUntilItIsDestroyed) {
    eng::Scene scene;
    Probe* first = AddProbe(scene, "first");
    Probe* second = AddProbe(scene, "second");
    EXPECT_TRUE(first->claimed);
    EXPECT_FALSE(second->claimed);
    EXPECT_EQ(Probe::current, first);

    // The second probe never held the pointer, so its release must leave it alone.
    scene.Destroy(&second->node());
    scene.FlushDestroyed();
    EXPECT_EQ(Probe::current, first) << "a later one never clears the first one's pointer";

    scene.Destroy(&first->node());
    scene.FlushDestroyed();
    EXPECT_EQ(Probe::current, nullptr);
}

TEST(SceneInstance, AOneBeingDestroyedGivesWayToTheNextScenesCopy) {
    eng::Scene scene;
    Probe* old = AddProbe(scene, "old scene");
    // Until the flush the old probe still exists, but it no longer counts as live, so a new one
    // may claim the pointer at once.
    scene.Destroy(&old->node());  // goes at the end of the frame
    Probe* fresh = AddProbe(scene, "new scene");
    EXPECT_TRUE(fresh->claimed);
    EXPECT_EQ(Probe::current, fresh);
    scene.FlushDestroyed();
    EXPECT_EQ(Probe::current, fresh) << "the old one's destruction leaves the new pointer";
}

TEST(SceneInstance, AFreedHolderNeverLeavesItsPointerBehind) {
    {
        eng::Scene scene;
        AddProbe(scene, "only");
        ASSERT_NE(Probe::current, nullptr);
    }
    EXPECT_EQ(Probe::current, nullptr);
    // A pointer set by hand to a component that never awoke is cleared with it all the same.
    eng::Scene scene;
    eng::Node* node = scene.CreateNode("asleep");
    // Switched off before the component is added, so OnAwake does not run and nothing is claimed.
    node->SetActive(false);
    Probe* asleep = node->AddComponent<Probe>();
    Probe::current = asleep;
    scene.Destroy(node);
    scene.FlushDestroyed();
    EXPECT_EQ(Probe::current, nullptr);
}

}  // namespace
