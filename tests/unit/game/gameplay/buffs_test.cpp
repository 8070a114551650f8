// Buffs last a number of bounces; their effect nodes show and hide with them.
#include <vector>

#include "engine/render/particle_system.h"
#include "game/gameplay/effect_rotate.h"
#include "game/level/obj_effect_manager.h"
#include "game/level/small_pool.h"
#include "tests/unit/game/gameplay/gameplay_fixture.h"

namespace {

// An effect that was never made has an empty reference and counts as not shown.
bool Shown(const eng::NodeRef& n) { return n && n->activeSelf(); }

}  // namespace

TEST_F(GameplayFixture, SpeedAndShieldBuffsLastTenSteps) {
    Load(40);
    gm->StartSpeedUpBuff();
    gm->StartShieldBuff();
    EXPECT_TRUE(Shown(gm->mSpeedUpEffect));
    EXPECT_TRUE(Shown(gm->effectSpeedLine));
    EXPECT_TRUE(Shown(gm->mShieldEffect));
    EXPECT_EQ(gm->mSpeedUpEffect->parent(), gm->SpeedUpPos.get());

    // AddSteps is called directly, so the count goes down without flying any bounces. Nine calls
    // take 10 to 1, where both buffs must still work in full; the tenth call ends them.
    for (int i = 0; i < 9; ++i) gm->AddSteps();
    EXPECT_EQ(gm->mSpeedSteps, 1);
    EXPECT_EQ(gm->mShieldSteps, 1);
    EXPECT_FLOAT_EQ(gm->mSpeedFlag, 1.2f);
    EXPECT_TRUE(Shown(gm->mShieldEffect));

    gm->AddSteps();
    EXPECT_EQ(gm->mSpeedSteps, 0);
    EXPECT_EQ(gm->mShieldSteps, 0);
    EXPECT_FLOAT_EQ(gm->mSpeedFlag, 1.0f);
    EXPECT_FALSE(Shown(gm->mSpeedUpEffect));
    EXPECT_FALSE(Shown(gm->effectSpeedLine));
    EXPECT_FALSE(Shown(gm->mShieldEffect));
}

TEST_F(GameplayFixture, SlowReplacesSpeedUpButLeavesTheSpeedLines) {
    Load(40);
    gm->StartSpeedUpBuff();
    // Three steps leave 7, so the 10 expected below proves that the slow buff replaces the count;
    // adding would give 17.
    for (int i = 0; i < 3; ++i) gm->AddSteps();
    gm->StartSlowBuff();
    EXPECT_EQ(gm->mSpeedSteps, 10) << "a fresh 10 steps";
    EXPECT_FLOAT_EQ(gm->mSpeedFlag, 0.0f);
    EXPECT_FALSE(Shown(gm->mSpeedUpEffect));
    EXPECT_TRUE(Shown(gm->mSlowEffect));
    EXPECT_TRUE(Shown(gm->effectSpeedLine));

    for (int i = 0; i < 10; ++i) gm->AddSteps();
    EXPECT_FLOAT_EQ(gm->mSpeedFlag, 1.0f);
    EXPECT_FALSE(Shown(gm->mSlowEffect));
    EXPECT_TRUE(Shown(gm->effectSpeedLine)) << "only a speed-up or auto-jump end hides them";

    gm->StartShieldBuff();
    for (int i = 0; i < 4; ++i) gm->AddSteps();
    // 6 steps are left at this point, so the second pickup must set 10 and not 16.
    gm->StartShieldBuff();
    EXPECT_EQ(gm->mShieldSteps, 10) << "a second shield restarts the count";
}

TEST_F(GameplayFixture, ShieldProtectsNineLandingsAndNotTheTenth) {
    Load(40);
    // Nine bounces leave the count at 1, which still protects. The tenth takes it to 0 before the
    // landing is checked, so the thorns end the run.
    for (int bounces : {9, 10}) {
        SCOPED_TRACE(testing::Message() << bounces << " bounces after the pickup");
        Reset();
        StraightLane();
        gm->StartShieldBuff();
        for (int i = 0; i < bounces; ++i) gm->AddSteps();
        Platform* p = Row(2);
        Carry(p, ItemType::Thorns);
        // The ball is put at the thorns' own x, so it cannot survive by landing beside them.
        PlaceBall(p->mCurrItemGO->position().x, 3.5f);
        gm->CheckIfPlayerIsGrounded();
        EXPECT_EQ(gm->isGameOver, bounces == 10);
        if (bounces == 9) {
            EXPECT_EQ(gm->mShieldSteps, 1) << "skipping thorns does not use the shield up";
        }
    }
}

TEST_F(GameplayFixture, HidingBuffEffectsCreatesNone) {
    Load(1);
    // No buff has started yet, so hiding must accept empty references and must not create effects
    // just to switch them off.
    gm->HideAllBuffEffect();
    EXPECT_FALSE(gm->mShieldEffect);
    EXPECT_FALSE(gm->mSlowEffect);
    EXPECT_FALSE(gm->mSpeedUpEffect);
    EXPECT_FALSE(gm->mAutoJumpEffect);

    gm->StartShieldBuff();
    // Held so that the second start can be compared by identity: hiding switches the node off but
    // keeps it.
    const eng::NodeRef shield = gm->mShieldEffect;
    gm->HideAllBuffEffect();
    EXPECT_FALSE(shield->activeSelf());
    gm->StartShieldBuff();
    EXPECT_TRUE(gm->mShieldEffect == shield) << "made once, then reused";
}

TEST_F(GameplayFixture, LandingEffectComesFromThePoolAndSinksWithThePlatform) {
    Load(40);
    StraightLane();
    Platform* p = Row(2);
    PlaceBall(0.0f, 3.5f);
    gm->CheckIfPlayerIsGrounded();
    eng::Node* anchor = p->mEffectPos.get();
    ASSERT_NE(anchor, nullptr);
    // This must stop the test when it fails, because the lines below read child 0.
    ASSERT_GT(anchor->childCount(), 0u) << "effect_01 is attached under the platform's anchor";
    EXPECT_TRUE(anchor->child(0)->GetComponent<ParticleAutoOver>() != nullptr);
    EXPECT_EQ(anchor->child(0)->GetComponent<ParticleAutoOver>()->Key, "Prefab/effect_01");
}

// An effect still playing under a platform that is parked (a child) or retired (a reset) goes
// back to the pool: left there it would replay wherever the platform is laid out next, and
// the pool would have to make another.
TEST_F(GameplayFixture, EffectsUnderAParkedOrRetiredPlatformGoBackToThePool) {
    Load(40);
    SmallPool* platforms = SmallPool::Instance;
    ObjEffectManager* effects = ObjEffectManager::Instance;
    ASSERT_NE(platforms, nullptr);
    ASSERT_NE(effects, nullptr);
    Platform* row = Row(5);
    Platform* main = Row(4);
    // This fills other1, which gives the test a child platform to park beside a main row to
    // retire.
    main->BornChildPlatfrom();
    ASSERT_TRUE(main->other1);
    Platform* child = main->other1.get();
    std::vector<eng::Node*> played;
    for (Platform* p : {child, row}) {
        gm->PlayEffect(EffectType::Common, p->node().position(), p);
        ASSERT_EQ(p->mEffectPos->childCount(), 1u);
        // Remembered now, because the anchor no longer leads to the effect once its platform is
        // returned.
        played.push_back(p->mEffectPos->child(0));
    }
    // The two ways a platform leaves the lane: ReturnPool for the child and Retire for the row.
    // Both must hand back the effect.
    platforms->ReturnPool(child);
    platforms->Retire(row);
    for (Platform* p : {child, row}) EXPECT_EQ(p->mEffectPos->childCount(), 0u);
    for (eng::Node* fx : played) {
        // Back under the effect manager, inactive and not waiting for destruction: the effect is
        // kept for reuse.
        EXPECT_EQ(fx->parent(), &effects->node());
        EXPECT_FALSE(fx->activeSelf());
        EXPECT_FALSE(fx->destroyPending());
    }
}

// A restart or a revive keeps the parked effects: one taken from the pool plays exactly as one
// made afresh after the pool was cleaned.
TEST_F(GameplayFixture, AnEffectKeptAcrossARestartPlaysAsAFreshOne) {
    Load(40);
    Platform* p = Row(3);
    ASSERT_NE(p, nullptr);
    struct Played {
        // Turns empty when the node is destroyed, which the test later waits for.
        eng::NodeRef fx;
        std::vector<glm::vec3> particles;  // where they are 20 frames in
    };
    // Plays the effect on the same platform and copies the particle positions after 20 frames, so
    // that runs can be compared even after their node is gone.
    auto play = [&] {
        gm->PlayEffect(EffectType::Common, p->node().position(), p);
        Played seen;
        // The effect just played is the last child of the anchor.
        seen.fx = p->mEffectPos->child(p->mEffectPos->childCount() - 1);
        Frames(20);
        std::vector<eng::ParticleSystem*> systems;
        seen.fx->GetComponentsInChildren(systems, true);
        for (const eng::ParticleSystem* ps : systems)
            for (const auto& particle : ps->particles())
                seen.particles.push_back(particle.position);
        return seen;
    };
    auto parked = [](const Played& seen) { return !seen.fx->activeSelf(); };
    const Played first = play();
    // Two empty lists would compare equal and prove nothing.
    ASSERT_FALSE(first.particles.empty());
    ASSERT_TRUE(RunUntil([&] { return parked(first); }));
    // Stands for the restart; the parked effect must outlive it.
    gm->ClearPickupObject();
    // The pool hands out its oldest first: play until the first one comes round again.
    Played kept = play();
    // Each round waits for its effect to park before the next play, so the pool keeps turning
    // over. Eight rounds bound the search if the first effect never comes back.
    for (int i = 0; i < 8 && kept.fx.get() != first.fx.get(); ++i) {
        ASSERT_TRUE(RunUntil([&] { return parked(kept); }));
        kept = play();
    }
    ASSERT_EQ(kept.fx.get(), first.fx.get()) << "the effect played before the restart";
    // The effect has to be back in the pool before Clean, which destroys the parked ones.
    ASSERT_TRUE(RunUntil([&] { return parked(kept); }));
    ObjEffectManager::Instance->Clean();
    ASSERT_TRUE(RunUntil([&] { return !first.fx; })) << "the clean destroys the parked effect";
    const Played fresh = play();
    // An exact match of positions: any state left over from an earlier play, such as its age or
    // random sequence, would move particles.
    EXPECT_TRUE(kept.particles == fresh.particles);
    EXPECT_TRUE(first.particles == kept.particles);
}

TEST_F(GameplayFixture, EffectRotateTurnsOnRealTimeWhileTheGameIsSlowed) {
    Load(1);
    eng::Node* fx = app->services().scene->CreateNode("Spinner");
    auto* spin = fx->AddComponent<EffectRotate>();
    spin->SpeedY = 90.0f;
    app->services().time->SetTimeScale(0.0f);
    // 60 frames of 1/60 s are one real second, so 90 degrees per second gives 90. On game time,
    // scaled to 0 here, the node would not turn at all.
    Frames(60);
    app->services().time->SetTimeScale(1.0f);
    EXPECT_NEAR(fx->localEulerAngles().y, 90.0f, 2.0f);
}
