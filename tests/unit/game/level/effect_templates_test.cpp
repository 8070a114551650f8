// The authored effect templates: landing effects hand themselves back to the effect pool once
// their particles are gone; the buff effects worn on the ball keep playing.
#include "engine/render/particle_system.h"
#include "game/fx/particle_auto_over.h"
#include "game/level/obj_effect_manager.h"
#include "level_fixture.h"

namespace {

using leveltest::LevelFixture;

// Lets real time pass over instantiated effect templates and then looks at their particle systems.
// Effects with a ParticleAutoOver on the root must show particles, go inactive and turn up in the
// pool under their key, whereas the worn ones must lack that component and still be emitting. The
// pool component has to exist before the first effect runs out.
class EffectTemplatesTest : public LevelFixture {};

TEST_F(EffectTemplatesTest, LandingEffectsReturnToThePoolByThemselves) {
    ObjEffectManager* pool =
        scene().CreateNode("ObjEffectManager")->AddComponent<ObjEffectManager>();
    const char* pooled[] = {"Prefab/effect_01",    "Prefab/effect_02",   "Prefab/effect_03",
                            "Prefab/effect_04",    "Prefab/effect_06",   "Prefab/effect_08",
                            "Prefab/effect_final", "Prefab/Buff/CFX_Hit"};
    for (const char* path : pooled) {
        eng::Node* fx = eng::Templates::Instantiate(path);
        ASSERT_NE(fx, nullptr) << path;
        ParticleAutoOver* over = fx->GetComponent<ParticleAutoOver>();
        ASSERT_NE(over, nullptr) << path << " needs ParticleAutoOver on its root";
        // The key decides the pool entry the effect is filed under, and the last check of this
        // loop looks up the same path.
        over->Key = path;
        std::vector<eng::ParticleSystem*> systems;
        fx->GetComponentsInChildren(systems, true);
        ASSERT_FALSE(systems.empty()) << path;
        Frames(2);
        int live = 0;
        // Summed over all systems, so one that starts late or stays empty does not fail the
        // effect.
        for (auto* s : systems) live += s->particleCount();
        EXPECT_GT(live, 0) << path << " shows something";
        Seconds(3.0f);
        EXPECT_FALSE(fx->activeSelf()) << path << " is parked once its particles are gone";
        EXPECT_TRUE(pool->pool().count(path)) << path;
    }
}

TEST_F(EffectTemplatesTest, BuffEffectsKeepPlaying) {
    for (const char* path : {"Prefab/Buff/CFX_Shield", "Prefab/Buff/CFX_Slow",
                             "Prefab/Buff/CFX_SpeedUp", "Prefab/Buff/effect_wudi"}) {
        eng::Node* fx = eng::Templates::Instantiate(path);
        ASSERT_NE(fx, nullptr) << path;
        EXPECT_EQ(fx->GetComponent<ParticleAutoOver>(), nullptr) << path << " is worn, not pooled";
        // One second longer than the landing effects get to finish, so an effect that plays only
        // once would show up here.
        Seconds(4.0f);
        std::vector<eng::ParticleSystem*> systems;
        fx->GetComponentsInChildren(systems, true);
        ASSERT_FALSE(systems.empty()) << path;
        // Each system has to go on by itself; one that stopped is not hidden by the others.
        for (auto* s : systems) EXPECT_TRUE(s->isEmitting()) << path;
    }
}

}  // namespace
