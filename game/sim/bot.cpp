#include "game/sim/bot.h"

#include <cmath>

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
        case BotKind::Perfect: return "perfect";
        case BotKind::Sloppy: return "sloppy";
        case BotKind::Idle: return "idle";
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
    return best->GetAutoJumpDropX();
}

std::optional<float> Bot::Steer(const GameManager& gm) {
    if (mKind == BotKind::Idle) return std::nullopt;
    const std::optional<float> drop = DropPoint(gm);
    if (!drop) return std::nullopt;
    if (mKind == BotKind::Perfect) return drop;

    if (gm.posZTarget != mLastTarget) {  // a new bounce: a new plan
        mLastTarget = gm.posZTarget;
        mFrame = 0;
        mReaction = std::uniform_int_distribution<int>(6, 15)(mRandom);
        std::normal_distribution<float> miss(0.0f, 0.42f);
        mError = miss(mRandom);
    }
    ++mFrame;
    if (mFrame < mReaction) return std::nullopt;
    // First a swing past the mark, then a correction toward it that stops short.
    const bool swinging = mFrame < mReaction + 10;
    return *drop + (swinging ? 2.2f * mError : mError);
}
