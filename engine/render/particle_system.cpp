#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {

std::size_t ParticleSystem::PeakCount() const {
    const float life = std::max(startLifetime, 0.0f);
    const float cycle = std::max(duration, 0.0f);
    // Bursts of the cycles whose particles can be alive together, and what the rate adds.
    const float cycles = loop && cycle > 0.0f ? std::ceil(life / cycle) + 1.0f : 1.0f;
    const float span = loop ? life : std::min(life, cycle);
    const float peak = static_cast<float>(std::max(burstCount, 0)) * cycles +
                       std::max(rateOverTime, 0.0f) * span + 2.0f;
    const float most = static_cast<float>(std::max(maxParticles, 0));
    return static_cast<std::size_t>(peak >= 0.0f ? std::min(peak, most) : 0.0f);  // NaN: 0
}

void ParticleSystem::Play() {
    if (mEmitting) return;
    // Sized once for what an emission keeps alive: a pooled effect then plays without growing.
    if (const std::size_t peak = PeakCount(); mParticles.capacity() < peak)
        mParticles.reserve(peak);
    mReseed = mParticles.empty();
    mEmitting = true;
    mTime = 0.0f;
    mEmitDebt = 0.0f;
    mCycleBurstDone = false;
    mFinishPending = true;
}

void ParticleSystem::Stop(bool clear) {
    mEmitting = false;
    if (clear) Clear();
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    // A pooled effect comes back fresh: nothing left over from its last use.
    Stop(true);
    mFinishPending = false;
}

void ParticleSystem::OnUpdate() {
    const Time* time = svc().time;
    if (!time) {
        if (!mWarnedNoTime) {
            mWarnedNoTime = true;
            SKY_CHECK(false,
                      Cat("ParticleSystem on '", node().name(),
                          "': no time in svc(); particles stand still"),
                      "the Application sets svc().time; a test installs a Time");
        }
        return;
    }
    Simulate(time->deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;

    // Age first, so a particle born this step starts at age 0.
    for (std::size_t i = 0; i < mParticles.size();) {
        Particle& p = mParticles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = mParticles.back();
            mParticles.pop_back();
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    mLooksStale = !mParticles.empty();

    if (mEmitting) {
        // Seeded at the first emission, so a seed set after AddComponent still counts.
        if (mReseed) {
            mReseed = false;
            mRandom.Seed(randomSeed);
        }
        const float cycle = duration > 0.0f ? duration : 0.0f;
        float left = dt;
        // A long step may cross several cycle starts; each gets its burst.
        while (mEmitting) {
            if (!mCycleBurstDone) {
                mCycleBurstDone = true;
                Emit(burstCount);
            }
            const float step = std::min(left, cycle - mTime);
            mEmitDebt += std::max(rateOverTime, 0.0f) * step;
            const int owed = static_cast<int>(mEmitDebt);
            mEmitDebt -= static_cast<float>(owed);
            Emit(owed);
            mTime += step;
            left -= step;
            if (mTime < cycle) break;
            if (!loop) {
                mEmitting = false;
                break;
            }
            mTime = 0.0f;
            mCycleBurstDone = false;
            if (left <= 0.0f || cycle == 0.0f) break;  // a zero cycle bursts once per step
        }
    }

    if (isStopped() && mFinishPending) Finish();
}

const std::vector<Particle>& ParticleSystem::particles() const {
    // Size and colour are only drawn: worked out here, once per read, not at every step.
    if (mLooksStale) {
        mLooksStale = false;
        for (Particle& p : mParticles) {
            if (!(p.age > 0.0f)) continue;  // born this step: Emit set them
            const float t = p.age / p.lifetime;
            p.size = p.startSize * (sizeOverLifeStart + (sizeOverLifeEnd - sizeOverLifeStart) * t);
            p.color = p.startColor * Color::Lerp(colorOverLifeStart, colorOverLifeEnd, t);
        }
    }
    return mParticles;
}

void ParticleSystem::Emit(int count) {
    count = std::min(count, std::max(maxParticles, 0) - particleCount());
    if (count <= 0) return;
    const glm::vec3 origin = node().position();
    const glm::quat rotation = node().rotation();
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // Uniform over the cone's cap of the unit sphere, around local +Z.
        const float cosT = mRandom.Range(cosMax, 1.0f);
        const float sinT = std::sqrt(std::max(0.0f, 1.0f - cosT * cosT));
        const float phi = mRandom.Range(0.0f, 6.2831853f);
        const glm::vec3 dir =
            rotation * glm::vec3(sinT * std::cos(phi), sinT * std::sin(phi), cosT);
        const float out = shapeRadius > 0.0f ? mRandom.Range(0.0f, shapeRadius) : 0.0f;
        Particle p;
        p.position = origin + dir * out;
        p.velocity = dir * startSpeed;
        p.size = startSize * sizeOverLifeStart;
        p.color = startColor * colorOverLifeStart;
        p.lifetime = startLifetime > 0.0f ? startLifetime : 1e-6f;
        p.startSize = startSize;
        p.startColor = startColor;
        mParticles.push_back(p);
    }
}

void ParticleSystem::Finish() {
    mFinishPending = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            node().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            node().scene().Destroy(&node());
            break;
    }
}

}  // namespace eng
