#include "game/sim/bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/portable_math.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/node.h"
#include "game/gameplay/game_manager.h"
#include "game/level/platform.h"

std::optional<BotKind> ParseBotKind(std::string_view text) {
    if (text == "perfect") return BotKind::Perfect;
    if (text == "sloppy") return BotKind::Sloppy;
    if (text == "idle") return BotKind::Idle;
    return std::nullopt;
}

std::string_view BotKindName(BotKind kind) {
    switch (kind) {
        case BotKind::Perfect:
            return "perfect";
        case BotKind::Sloppy:
            return "sloppy";
        case BotKind::Idle:
            return "idle";
    }
    return "?";
}

Bot::Bot(BotKind kind, std::uint32_t seed) : mKind(kind), mRandom(seed) {}

std::optional<float> Bot::DropPoint(const GameManager& gm) {
    const Platform* best = nullptr;
    for (Platform* p : gm.ListedPlatforms()) {
        if (std::fabs(p->node().position().z - gm.posZTarget) > 0.01f) continue;
        if (!p->node().activeInHierarchy()) continue;
        if (!best || !p->MainPlatform) best = p;  // the main row before its children
        if (!p->MainPlatform) break;
    }
    if (!best) return std::nullopt;
    const float drop = best->GetAutoJumpDropX();
    // A player looks before landing: when the drop point would meet thorns (or miss the pad),
    // the nearest safe spot across the row instead.
    const eng::Physics* physics = eng::svc().physics;
    if (!physics) return drop;
    // The step count drops before the landing is judged: the last step protects nothing.
    const bool shielded = gm.mShieldSteps > 1 || GameManager::Run().mAutoJumpSteps > 1;
    auto safe = [&](float x) {
        eng::RaycastHit hit;
        if (!physics->Raycast({x, 0.0f, gm.posZTarget}, {0.0f, -1.0f, 0.0f}, hit) || !hit.node)
            return false;
        return shielded || hit.node->tag() != "thorns";
    };
    // Safe stretches across the row; stay inside the one with the drop point when it leaves
    // room for a little error, else take the middle of the widest one.
    // The room covers the sampling step, the steering's last error and a moving row's guess.
    constexpr float kStep = 0.05f, kRoom = 0.45f;
    if (safe(drop) && safe(drop - kRoom) && safe(drop + kRoom)) return drop;
    struct Run {
        float lo, hi;
    };
    std::vector<Run> runs;
    for (float x = drop - 2.5f; x <= drop + 2.5f; x += kStep) {
        if (!safe(x)) continue;
        if (!runs.empty() && x - runs.back().hi <= kStep * 1.5f) {
            runs.back().hi = x;
        } else {
            runs.push_back({x, x});
        }
    }
    const Run* widest = nullptr;
    for (const Run& r : runs) {
        if (r.lo <= drop && drop <= r.hi && r.hi - r.lo >= 2.0f * kRoom)
            return std::clamp(drop, r.lo + kRoom, r.hi - kRoom);
        if (!widest || r.hi - r.lo > widest->hi - widest->lo) widest = &r;
    }
    return widest ? 0.5f * (widest->lo + widest->hi) : drop;
}

float Bot::Lead(const GameManager& gm, float drop) {
    // A moving row carries the drop point on until the landing: follow the platform under it.
    const float dt = eng::svc().time ? eng::svc().time->deltaTime() : 0.0f;
    const float remaining =
        std::max(0.0f, gm.forwardTween().Duration() - gm.forwardTween().Elapsed());
    const eng::Physics* physics = eng::svc().physics;
    const Platform* under = nullptr;
    eng::RaycastHit hit;
    if (physics && physics->Raycast({drop, 0.0f, gm.posZTarget}, {0.0f, -1.0f, 0.0f}, hit) &&
        hit.node)
        under = hit.node->GetComponentInParent<Platform>();
    float velocity = 0.0f;
    if (under && under == mTracked && dt > 0.0f)
        velocity = (under->node().position().x - mTrackedX) / dt;
    mTracked = under;
    mTrackedX = under ? under->node().position().x : 0.0f;
    float target = drop + velocity * remaining;

    // The steering closes a share of the gap each frame, x += (t - x) * 10 dt, so aiming at the
    // mark lands short of it: aim past it by what the lag would leave.
    const eng::Node* carrier = gm.playerParent.get();
    if (!carrier || dt <= 0.0f) return target;
    const float keep = std::clamp(1.0f - 10.0f * dt, 0.0f, 1.0f);
    const float left = eng::pm::Pow(keep, std::max(1.0f, std::round(remaining / dt)));
    const float x = carrier->position().x;
    if (left < 0.999f) target = (target - x * left) / (1.0f - left);
    return target;
}

std::optional<float> Bot::Steer(const GameManager& gm) {
    if (mKind == BotKind::Idle) return std::nullopt;
    if (mKind == BotKind::Perfect) {
        // The look across the row costs up to a hundred rays: a fresh one every few frames,
        // carried along with the platform under it in between.
        const bool fresh = gm.posZTarget != mLookTarget || ++mLookAge >= kLookFrames || !mTracked;
        if (fresh) {
            const std::optional<float> drop = DropPoint(gm);
            mLookTarget = gm.posZTarget;
            mLookAge = 0;
            if (!drop) {
                mTracked = nullptr;
                return std::nullopt;
            }
            const float aim = Lead(gm, *drop);
            mLookOffset = mTracked ? *drop - mTracked->node().position().x : 0.0f;
            return aim;
        }
        return Lead(gm, mTracked->node().position().x + mLookOffset);
    }
    const std::optional<float> drop = DropPoint(gm);
    if (!drop) return std::nullopt;

    if (gm.posZTarget != mLastTarget) {  // a new bounce: a new plan
        mLastTarget = gm.posZTarget;
        mFrame = 0;
        mReaction = 6 + static_cast<int>(eng::UniformBelow(mRandom, 10));
        mError = eng::Normal(mRandom, 0.0f, 0.42f);
    }
    ++mFrame;
    if (mFrame < mReaction) return std::nullopt;
    // First a swing past the mark, then a correction toward it that stops short.
    const bool swinging = mFrame < mReaction + 10;
    return *drop + (swinging ? 2.2f * mError : mError);
}
