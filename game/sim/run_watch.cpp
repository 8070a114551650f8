/*
 * Observes the running game without steering it and builds the RunReport of one run. The
 * constructor notes the starting level, diamonds and revive count, repeated Look calls gather the
 * rest, and Finish settles the result and the hash. Look folds the ball's position into the hash
 * while the run is on, so equal hashes need the same looks in the same order.
 */
#include "game/sim/run_watch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/screens/ui_passed_reward.h"
#include "game/sim/bot.h"
#include "game/sim/ui_driver.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace {

// FNV-1a over the bytes of `value`.
template <typename T>
void Mix(std::uint64_t& hash, const T& value) {
    // The hash follows the exact bytes in memory, so even 0.0f and -0.0f hash apart, and a type
    // with padding would bring in stray bytes.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
}

// 0 means there is no store at all; a store without a level reads as 1.
int StoredLevel() { return eng::svc().prefs ? eng::svc().prefs->GetInt("ENDLESS_LEVEL", 1) : 0; }

}  // namespace

// Verify compares exactly these fields, so adding one here makes tapes recorded without it fail.
std::string RunReport::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    j["result"] = result;
    j["bounces"] = bounces;
    j["points"] = points;
    j["diamonds"] = diamonds;
    j["revives"] = revives;
    j["finalLevel"] = finalLevel;
    // Kept to tenths: 12.34 becomes 123.4, rounds to 123 and prints as 12.3.
    j["seconds"] = std::round(seconds * 10.0) / 10.0;
    j["hash"] = hash;
    if (saved) j["saved"] = *saved;
    return j.dump();
}

// The revive counter is shared by the whole game, so counting starts from its present value and
// not from 0.
RunWatch::RunWatch() : mRevivesSeen(GameManager::ReviveCount) {
    mReport.level = StoredLevel();
    // The lobby's own gifts before the start are not the run's.
    mDiamondsBefore = Util::GetDiamond();
}

// Returns true once the run has ended and the lobby is back on top.
bool RunWatch::Look() {
    GameManager* gm = GameManager::instance;
    mRunning = gm && gm->gameIsStarted && !gm->isGameOver;
    // Counted by the game, so a revive reads the same whoever pressed for it.
    if (GameManager::ReviveCount > mRevivesSeen)
        mReport.revives += GameManager::ReviveCount - mRevivesSeen;
    // Taken over even when the counter drops, so after a reset from 3 to 0 the next revive still
    // counts as one.
    mRevivesSeen = GameManager::ReviveCount;
    if (gm && mRunning) {
        if (!mStarted) mDiamondsBefore = Util::GetDiamond();
        mStarted = true;
        mEnded = false;  // a revive carries the run on
        mReport.result.clear();
        if (gm->posZTarget != mLastTarget && gm->forwardTween().IsActive()) {
            // Only a target further ahead is a bounce. After 10, the targets 20, 15 and 25 add
            // two; the step back is just remembered.
            if (gm->posZTarget > mLastTarget) {
                ++mReport.bounces;
                char digits[8];
                // The top 16 bits of the hash, before this look's position goes in, give four
                // digits per bounce; the first group that differs shows where two runs parted.
                std::snprintf(digits, sizeof digits, "%04x", static_cast<unsigned>(mHash >> 48));
                mReport.trail += digits;
            }
            mLastTarget = gm->posZTarget;
        }
        mReport.points = std::max(mReport.points, gm->point);
        if (const eng::Node* carrier = gm->playerParent.get()) {
            Mix(mHash, carrier->position().x);
            Mix(mHash, carrier->position().z);
        }
        const bool autoJump = GameManager::Run().mAutoJumpSteps > 0;
        // Counts the change from none to some, so steps going 3, 2, 1, 0, 3 make two auto-jumps.
        if (autoJump && !mAutoJumping) ++mReport.autoJumps;
        mAutoJumping = autoJump;
    } else if (gm && mStarted && gm->isGameOver) {
        const eng::Node* carrier = gm->playerParent.get();
        // Only the first look after an end records these. A revive clears mEnded, so a later end
        // overwrites them.
        if (!mEnded) {
            mReport.endSeconds = mSteps.seconds();
            mReport.endZ = carrier ? carrier->position().z : 0.0f;
        }
        if (!mEnded && gm->lastEndCause != RunEndCause::Passed) {
            const auto drop = Bot::DropPoint(*gm);
            eng::Log::Info(eng::Cat("RunWatch: the run ended (", static_cast<int>(gm->lastEndCause),
                                    ") at z ", carrier ? carrier->position().z : 0.0f, ", x ",
                                    carrier ? carrier->position().x : 0.0f, "; drop point ",
                                    drop ? *drop : -99.0f, "; auto-jump steps ",
                                    GameManager::Run().mAutoJumpSteps, ", shield steps ",
                                    gm->mShieldSteps));
        }
        mEnded = true;
        mReport.points = std::max(mReport.points, gm->point);
        switch (gm->lastEndCause) {
            case RunEndCause::Passed:
                mReport.result = "passed";
                break;
            case RunEndCause::Thorns:
                mReport.result = "thorns";
                break;
            case RunEndCause::Fell:
                mReport.result = "fell";
                break;
            // Leaves the result empty, which Finish then reports as "fell".
            case RunEndCause::None:
                break;
        }
    }
    mTop = UiDriver::TopScreen();
    if (auto* reward = dynamic_cast<UIPassedReward*>(mTop)) mReport.bonus = reward->mStartCount;
    if (mTop != mLastTop) {
        if (mTop) mReport.screens.push_back(mTop->node().name());
        eng::Log::Info(eng::Cat("RunWatch: ", mTop ? mTop->node().name() : "no screen",
                                " on top at ", mSteps.seconds(), " s"));
        mLastTop = mTop;
    }
    mLobby = gm && mTop && mTop->node().name() == UIManager::kLobbyScreen &&
             gm->gameState == GameState::lobby;
    // Without mEnded, the lobby shown before the start would already pass for the return.
    return mLobby && mEnded;
}

// Works on copies of the report and the hash, leaving the watch's own unchanged. The result must
// be settled first, as its letters go into the hash.
RunReport RunWatch::Finish(bool capped) {
    RunReport report = mReport;
    // Not back in the lobby within the cap, wherever the run stood: the game kept the player.
    if (capped) report.result = "timeout";
    if (report.result.empty()) report.result = "fell";
    report.seconds = mSteps.seconds();
    std::uint64_t hash = mHash;
    Mix(hash, report.points);
    Mix(hash, report.bounces);
    for (char c : report.result) Mix(hash, c);
    // Runs with the same path and score still hash apart when their random state differs.
    if (const eng::Random* random = eng::svc().random) Mix(hash, random->digest());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    report.hash = hex;
    // Negative when the run spent more than it earned.
    report.diamonds = Util::GetDiamond() - mDiamondsBefore;
    report.finalLevel = StoredLevel();
    return report;
}
