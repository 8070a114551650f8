#include "game/sim/bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/number_text.h"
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
        case BotKind::Skill:
            return "skill";
    }
    return "?";
}

std::optional<BotChoice> ParseBotChoice(std::string_view text) {
    constexpr std::string_view kSkill = "skill=";
    if (text.substr(0, kSkill.size()) != kSkill) {
        const auto kind = ParseBotKind(text);
        if (!kind) return std::nullopt;
        return BotChoice{.kind = *kind};
    }
    double skill = 0.0;
    if (!eng::ParseWhole(text.substr(kSkill.size()), skill) || !(skill > 0.0) || skill > 1.0)
        return std::nullopt;
    // Two decimals, so the name in runs.csv reads back as the bot that played.
    const float kept = static_cast<float>(std::round(skill * 100.0) / 100.0);
    if (kept <= 0.0f) return std::nullopt;
    return BotChoice{.kind = BotKind::Skill, .skill = kept};
}

std::string BotChoiceName(const BotChoice& choice) {
    if (choice.kind != BotKind::Skill) return std::string(BotKindName(choice.kind));
    char text[24];
    std::snprintf(text, sizeof text, "skill=%g", std::round(choice.skill * 100.0) / 100.0);
    return text;
}

SkillModel SkillModel::For(float skill) {
    const float s = std::clamp(skill, 0.0f, 1.0f);
    auto from = [s](float beginner, float expert) { return beginner + (expert - beginner) * s; };
    return {
        .reactionSeconds = from(0.30f, 0.10f),
        .hesitationSeconds = from(0.25f, 0.0f),
        .aimSigma = from(0.70f, 0.06f),
        .dragSpeed = from(8.0f, 40.0f),
        .correctAt = from(0.85f, 0.45f),
        .correctionKeep = from(0.90f, 0.15f),
        .leadSigma = from(0.60f, 0.05f),
    };
}

Bot::Bot(BotKind kind, std::uint32_t seed) : mKind(kind), mRandom(seed) {}

Bot::Bot(BotChoice choice, std::uint32_t seed) : mKind(choice.kind), mRandom(seed) {
    if (mKind == BotKind::Skill) mModel = SkillModel::For(choice.skill);
}

std::optional<float> Bot::DropPoint(const GameManager& gm) {
    const eng::Physics* physics = eng::svc().physics;
    if (!physics) return DropPoint(gm, nullptr);
    const eng::RaySnapshot rays(*physics);
    return DropPoint(gm, &rays);
}

bool Bot::RowLooksHard(const GameManager& gm) {
    for (Platform* p : gm.ListedPlatforms()) {
        if (std::fabs(p->node().position().z - gm.posZTarget) > 0.01f) continue;
        if (!p->node().activeInHierarchy()) continue;
        if (p->mIsMoveing || p->Type() == ItemType::Thorns) return true;
    }
    return false;
}

std::optional<float> Bot::DropPoint(const GameManager& gm, const eng::RaySnapshot* rays) {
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
    if (!rays) return drop;
    // The step count drops before the landing is judged: the last step protects nothing.
    const bool shielded = gm.mShieldSteps > 1 || GameManager::Run().mAutoJumpSteps > 1;
    auto safe = [&](float x) {
        eng::RaycastHit hit;
        if (!rays->Raycast({x, 0.0f, gm.posZTarget}, {0.0f, -1.0f, 0.0f}, hit) || !hit.node)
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

float Bot::Lead(const GameManager& gm, float drop, const eng::RaySnapshot* rays, float speedScale,
                float miss) {
    // A moving row carries the drop point on until the landing: follow the platform under it.
    const float dt = eng::svc().time ? eng::svc().time->deltaTime() : 0.0f;
    const float remaining =
        std::max(0.0f, gm.forwardTween().Duration() - gm.forwardTween().Elapsed());
    const Platform* under = nullptr;
    eng::RaycastHit hit;
    const eng::Physics* physics = eng::svc().physics;
    const bool hitSomething =
        rays ? rays->Raycast({drop, 0.0f, gm.posZTarget}, {0.0f, -1.0f, 0.0f}, hit)
             : physics && physics->Raycast({drop, 0.0f, gm.posZTarget}, {0.0f, -1.0f, 0.0f}, hit);
    if (hitSomething && hit.node) under = hit.node->GetComponentInParent<Platform>();
    float velocity = 0.0f;
    if (under && under == mTracked && dt > 0.0f)
        velocity = speedScale * (under->node().position().x - mTrackedX) / dt;
    mTracked = under;
    mTrackedX = under ? under->node().position().x : 0.0f;
    float target = drop + velocity * remaining;
    if (miss != 0.0f) target += miss;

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
    if (mKind == BotKind::Skill) return SteerSkill(gm);
    if (mKind == BotKind::Perfect) {
        // The look across the row costs up to a hundred rays: a fresh one every few frames,
        // carried along with the platform under it in between.
        const bool fresh = gm.posZTarget != mLookTarget || ++mLookAge >= kLookFrames || !mTracked;
        if (fresh) {
            const eng::Physics* physics = eng::svc().physics;
            std::optional<eng::RaySnapshot> rays;
            if (physics) rays.emplace(*physics);
            const std::optional<float> drop = DropPoint(gm, rays ? &*rays : nullptr);
            mLookTarget = gm.posZTarget;
            mLookAge = 0;
            if (!drop) {
                mTracked = nullptr;
                return std::nullopt;
            }
            const float aim = Lead(gm, *drop, rays ? &*rays : nullptr);
            mLookOffset = mTracked ? *drop - mTracked->node().position().x : 0.0f;
            return aim;
        }
        return Lead(gm, mTracked->node().position().x + mLookOffset, nullptr);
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

std::optional<float> Bot::SteerSkill(const GameManager& gm) {
    constexpr float kFrame = 1.0f / 60.0f;
    const float dt = eng::svc().time && eng::svc().time->deltaTime() > 0.0f
                         ? eng::svc().time->deltaTime()
                         : kFrame;
    if (gm.posZTarget != mLastTarget) {  // a new bounce: a new plan
        mLastTarget = gm.posZTarget;
        mFrame = 0;
        const float flight =
            std::max(0.0f, gm.forwardTween().Duration() - gm.forwardTween().Elapsed());
        const int flightFrames = std::max(1, static_cast<int>(std::lround(flight / dt)));
        // The library's distributions differ between standard libraries; these do not.
        auto jitter = [this] { return 0.75f + 0.5f * eng::UnitFloat(mRandom); };
        float react = mModel.reactionSeconds * jitter();
        if (RowLooksHard(gm)) react += mModel.hesitationSeconds * jitter();
        mReaction = static_cast<int>(std::lround(react / dt));
        mError = eng::Normal(mRandom, 0.0f, mModel.aimSigma);
        mCorrectFrame =
            std::max(mReaction + 1, static_cast<int>(std::lround(mModel.correctAt * flightFrames)));
        mCorrected = mError * mModel.correctionKeep;
        mSpeedScale = 1.0f + eng::Normal(mRandom, 0.0f, mModel.leadSigma);
        mTracked = nullptr;
    }
    ++mFrame;
    // Until the player reacts the finger rests where the last bounce left it.
    if (mFrame < mReaction) return mHand;
    // Two looks across the row, at the reaction and at the correction; between them the eyes
    // follow the platform the first look chose.
    const bool look = mFrame == mReaction || mFrame == mCorrectFrame || !mTracked;
    std::optional<float> drop;
    const eng::Physics* physics = eng::svc().physics;
    std::optional<eng::RaySnapshot> rays;
    if (look) {
        if (physics) rays.emplace(*physics);
        drop = DropPoint(gm, rays ? &*rays : nullptr);
        if (!drop) return mHand;
    } else {
        drop = mTracked->node().position().x + mLookOffset;
    }
    const float error = mFrame >= mCorrectFrame ? mCorrected : mError;
    const float aim = Lead(gm, *drop, rays ? &*rays : nullptr, mSpeedScale, error);
    if (look) mLookOffset = mTracked ? *drop - mTracked->node().position().x : 0.0f;
    const eng::Node* carrier = gm.playerParent.get();
    const float from = mHand ? *mHand : carrier ? carrier->position().x : aim;
    const float reach = mModel.dragSpeed * dt;
    mHand = from + std::clamp(aim - from, -reach, reach);
    return mHand;
}
