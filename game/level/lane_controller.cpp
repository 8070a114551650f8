/*
 * Zeroes the run counters, gives the level code the current controller's RunState or a spare one,
 * and triggers the fog clearing once per run.
 */
#include "game/level/lane_controller.h"

#include "game/level/upgrade_manager.h"

LaneController::~LaneController() {
    if (current == this) current = nullptr;
}

void RunState::ZeroItemCounters() {
    mMovePlatformCount = 0;
    mPerfectCount = 0;
    mResizeCount = 0;
    mDiamondCount = 0;
    mThornsCount = 0;
    mSlowCount = 0;
    mSpeedCount = 0;
    mShieldCount = 0;
    mJumpCount = 0;
    mBigSizeCount = 0;
}

void RunState::ZeroRunCounters() {
    mSteps = 0;
    mBounceSteps = 0;
    mSpawnPlatformCount = 0;
    mStepsForScale = 0;
    ZeroItemCounters();
    mAutoJumpSteps = 0;
}

RunState& LaneController::Run() {
    if (current) return *current;
    static RunState spare;
    return spare;
}

// Assigns only the RunState part: mNextResizeItemStep returns to 0, while a controller's PlatScale
// and HasbeenFog keep their values.
void LaneController::ResetRun() { Run() = RunState{}; }

void LaneController::CheckStepsAsFog(int StepNum) {
    if (StepNum < UpgradeManager::kFogClearSteps || HasbeenFog) return;
    if (UpgradeManager::instance) UpgradeManager::instance->ClearFog();
    // Set even when there is no UpgradeManager, so later bounces do not try again.
    HasbeenFog = true;
}
