/*
 * Drives particle systems step by step through a fixture that owns the clock and the scene and
 * publishes both in svc(). A helper builds a one-shot emitter whose public fields the tests adjust
 * before stepping it. Steps are either whole frames, which advance time, update the scene and
 * flush destroyed nodes, or direct Simulate calls with an exact length. Results are read from the
 * particle list and the play state: not playing means that emission has ended, while stopped also
 * needs the last particle to be gone.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "support/test_guard.h"

namespace eng {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class ParticleSystemTest : public ::testing::Test {
protected:
    // The services are reset before they are aimed at this fixture's members, so no pointer set by
    // another test survives. TearDown clears them again while those members still exist.
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        svc().time = &time;
        Log::ClearRecent();
    }
    void TearDown() override { svc() = {}; }

    // A one-shot burst effect, like a landing splash.
    ParticleSystem* Burst(int count, float lifetime) {
        Node* n = scene.CreateNode("fx");
        n->SetPosition({0, 1, 5});
        auto* ps = n->AddComponent<ParticleSystem>();
        ps->loop = false;
        ps->duration = 0.5f;
        // With no steady rate the burst is the only source of particles, so tests can compare
        // exact counts.
        ps->rateOverTime = 0;
        ps->burstCount = count;
        ps->startLifetime = lifetime;
        return ps;
    }

    // The clock moves first so that the update sees this frame's delta, and nodes destroyed during
    // the update are freed before the next frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            time.Advance(kStep);
            scene.Update();
            scene.FlushDestroyed();
        }
    }

    Time time;
    Scene scene;
};

TEST_F(ParticleSystemTest, BurstEmitsOnTheFirstUpdateAtTheCurrentPlace) {
    ParticleSystem* ps = Burst(12, 1.0f);
    EXPECT_TRUE(ps->isPlaying());
    // Adding the component starts it playing but emits nothing yet, which is why the move below
    // still counts for the burst.
    EXPECT_EQ(ps->particleCount(), 0);
    ps->node().SetPosition({3, 0, 0});  // moved after being taken from a pool
    Frames(1);
    ASSERT_EQ(ps->particleCount(), 12);
    for (const Particle& p : ps->particles()) {
        EXPECT_NEAR(glm::length(p.velocity), ps->startSpeed, 1e-4f);
        // Within 25° of forward (+Z).
        EXPECT_GE(glm::dot(glm::normalize(p.velocity), glm::vec3(0, 0, 1)),
                  std::cos(glm::radians(25.0f)) - 1e-4f);
        // The node was created at x = 0, so a value near 0 here would mean the old place was used.
        EXPECT_NEAR(p.position.x, 3.0f, 0.5f);
    }
}

TEST_F(ParticleSystemTest, DiesOutAndReportsStopped) {
    ParticleSystem* ps = Burst(5, 1.0f);
    Frames(40);  // the 0.5 s cycle is over, particles still live
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 5);
    // Now 65 frames or 1.083 s have passed, more than the 1 s life of particles born on the first
    // frame.
    Frames(25);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, LoopKeepsEmittingAndBurstsEachCycle) {
    ParticleSystem* ps = Burst(4, 0.2f);
    ps->loop = true;
    // 180 frames end on the cycle boundary at 3 s, where a new burst has just come out. 15 frames
    // later, at 3.25 s, it has outlived its 0.2 s, and 15 more reach the boundary at 3.5 s.
    Frames(60 * 3);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isStopped());
    // Cycles of 0.5 s, each starts with 4 particles that live 0.2 s.
    EXPECT_EQ(ps->particleCount(), 4);
    Frames(15);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
    Frames(15);
    EXPECT_EQ(ps->particleCount(), 4);
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsSteadily) {
    ParticleSystem* ps = Burst(0, 10.0f);
    // The system does not loop, so the cycle has to cover both runs of 60 frames.
    ps->duration = 2.0f;
    ps->rateOverTime = 30.0f;
    Frames(60);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    // Uncapped, the next second would bring the count to about 60, and nothing dies within the 10
    // s lifetime, so 40 can only come from the cap.
    ps->maxParticles = 40;
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticleSystemTest, StopPlayAndClear) {
    ParticleSystem* ps = Burst(6, 5.0f);
    // Looping gives the check its force: the 60 frames after Stop cross the boundaries at 0.5 s
    // and 1 s, where further bursts would appear if emission went on.
    ps->loop = true;
    Frames(2);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 6);  // live ones play out
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 6);  // no new emission
    ps->Clear();
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    Frames(1);
    EXPECT_EQ(ps->particleCount(), 6);
    // Passing true drops the live particles too, so the system is stopped at once although their 5
    // s lives have barely begun.
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleSystemTest, GravityAndOverLifeCurves) {
    ParticleSystem* ps = Burst(1, 1.0f);
    ps->coneAngle = 0;
    ps->startSpeed = 0;
    ps->gravity = {0, -10, 0};
    ps->startSize = 2.0f;
    ps->sizeOverLifeEnd = 0.0f;
    ps->startColor = Color{1, 0.5f, 1, 1};
    ps->colorOverLifeEnd = Color{1, 1, 1, 0};
    ps->Simulate(0.1f);  // born, age 0
    // Half of the 1 s life has passed, so velocity is -10 * 0.5 = -5 and size is halfway from 2 to
    // 0. The end color multiplies the start color: green stays at 0.5 * 1, where a blend from 0.5
    // to 1 would give 0.75.
    ps->Simulate(0.5f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.velocity.y, -5.0f, 1e-4f);
    EXPECT_LT(p.position.y, 1.0f);
    EXPECT_NEAR(p.size, 1.0f, 1e-4f);
    EXPECT_NEAR(p.color.g, 0.5f, 1e-4f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-4f);
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    ParticleSystem* a = Burst(8, 1.0f);
    ParticleSystem* b = Burst(8, 1.0f);
    b->randomSeed = 99;
    a->Simulate(kStep);
    b->Simulate(kStep);
    const glm::vec3 first = a->particles()[0].velocity;
    EXPECT_NE(first, b->particles()[0].velocity);
    // Clearing and playing again restarts the random sequence from the seed, so the velocity must
    // match exactly, not just closely.
    a->Stop(true);
    a->Play();
    a->Simulate(kStep);
    EXPECT_EQ(a->particles()[0].velocity, first);
}

TEST_F(ParticleSystemTest, StopActionsRunOnceWhenFinished) {
    ParticleSystem* disable = Burst(2, 0.1f);
    disable->stopAction = ParticleStopAction::Disable;
    ParticleSystem* destroy = Burst(2, 0.1f);
    destroy->stopAction = ParticleStopAction::Destroy;
    // Taken before the run, because the raw pointer dangles once the node is flushed, while the
    // reference then reads as false.
    NodeRef destroyed = destroy->node().ref();
    Frames(60);
    EXPECT_FALSE(disable->node().activeSelf());
    EXPECT_FALSE(destroyed);
    // Re-enabled from a pool it plays again and can finish again.
    disable->node().SetActive(true);
    EXPECT_TRUE(disable->isPlaying());
    Frames(60);
    EXPECT_FALSE(disable->node().activeSelf());
}

TEST_F(ParticleSystemTest, PlayOnAwakeOffWaitsForPlay) {
    Node* n = scene.CreateNode("fx");
    // The node is inactive while the component is set up, so playOnAwake is already off when
    // activation wakes it.
    n->SetActive(false);
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->burstCount = 3;
    n->SetActive(true);
    Frames(5);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, WithoutTimeServiceFailsItsCheckAndStandsStill) {
    ParticleSystem* ps = Burst(3, 1.0f);
    svc().time = nullptr;
    {
        skytest::ExpectError noTime("no time in svc()");
        scene.Update();
        scene.Update();
    }
    EXPECT_EQ(ps->particleCount(), 0);
}

}  // namespace
}  // namespace eng
