#pragma once
// A CPU particle emitter; the renderer draws `particles()` as camera-facing quads.
// Particles live in world space: moving the node later does not drag emitted ones along.
// Emission happens in the update after Play(), so an effect placed right after it is taken from
// a pool emits at its new place. Each cycle of `duration` seconds starts with a burst.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/random.h"
#include "engine/render/color.h"
#include "engine/render/particle.h"
#include "engine/resources/sprite.h"
#include "engine/scene/component.h"

namespace eng {

// What happens to the node once the system has stopped by itself after playing.
enum class ParticleStopAction { None, Disable, Destroy };

class ParticleSystem : public Component {
public:
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    float startLifetime = 5.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    Color startColor;
    int burstCount = 0;              // particles emitted at the start of each cycle
    float rateOverTime = 10.0f;      // particles per second during a cycle
    glm::vec3 gravity{0.0f};         // world acceleration, units/s²
    float sizeOverLifeStart = 1.0f;  // size multiplier at birth ...
    float sizeOverLifeEnd = 1.0f;    // ... and at death, linear in between
    Color colorOverLifeStart;        // colour multiplier at birth ...
    Color colorOverLifeEnd;          // ... and at death
    float coneAngle = 25.0f;         // degrees around the node's forward that particles fly out in
    float shapeRadius = 0.0f;        // particles start up to this far out along their direction
    int maxParticles = 1000;
    bool playOnAwake = true;  // read when the component is enabled (pooled effects replay)
    ParticleStopAction stopAction = ParticleStopAction::None;
    std::uint32_t randomSeed = 1;  // each Play from rest replays the same particles
    // Drawing: added to what is below (glows, sparks) or alpha blended (dust, smoke).
    bool additive = true;
    std::shared_ptr<Texture> texture;  // null = a soft round dot

    // Starts emitting from the beginning of a cycle; no effect while already emitting.
    void Play();
    // Stops emitting; live particles play out unless `clear`.
    void Stop(bool clear = false);
    void Clear() { mParticles.clear(); }
    // Advances by `dt` seconds (OnUpdate does it with the scaled frame time).
    void Simulate(float dt);

    bool isEmitting() const { return mEmitting; }
    bool isPlaying() const { return mEmitting; }
    bool isStopped() const { return !mEmitting && mParticles.empty(); }
    int particleCount() const { return static_cast<int>(mParticles.size()); }
    const std::vector<Particle>& particles() const;
    float time() const { return mTime; }  // seconds into the current cycle

    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

private:
    void Emit(int count);
    // About the most particles one emission keeps alive at once, maxParticles at most.
    std::size_t PeakCount() const;
    void Finish();

    mutable std::vector<Particle> mParticles;  // size and colour brought up to date on read
    mutable bool mLooksStale = false;
    Random mRandom;
    float mTime = 0.0f;
    float mEmitDebt = 0.0f;  // fractional particles owed by the rate
    bool mEmitting = false;
    bool mCycleBurstDone = false;
    bool mReseed = false;
    bool mFinishPending = false;  // played and the stop action has not run yet
    bool mWarnedNoTime = false;
};

}  // namespace eng
