/*
 * Turns the stored level and the counters of the current run into the numbers the lanes are built
 * from: jump timing, offsets, spawn decisions, platform counts and sizes. The level picks a
 * bracket of constants, while the step count shifts speeds, offsets and probabilities within a
 * run. The spawn counts are only read here, so whoever spawns must raise them for the chances to
 * fall. Random answers draw from eng::Rng(), so calling one twice can give two different results.
 */
#include "game/level/game_helper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "game/data/pref_keys.h"
#include "game/i18n/language_manager.h"
#include "game/level/global_form.h"
#include "game/level/lane_controller.h"
#include "game/level/platform.h"

namespace {

using L = LaneController;

float Steps() { return static_cast<float>(L::Run().mSteps); }

// r in [0, 1] passes when r <= p: a p of exactly 0 still passes on a draw of exactly 0.
bool Chance(float p) { return eng::Rng().Range(0.0f, 1.0f) <= p; }

// Without a lane controller the scale reads as 1, which passes the size test for thorns.
float PlatScale() { return L::current ? L::current->PlatScale : 1.0f; }

}  // namespace

int GameHelper::ENDLESS_LEVEL() {
    eng::PrefStore* prefs = eng::svc().prefs;
    if (!SKY_CHECK(prefs, "GameHelper: no preference store in svc(); the level reads as 1",
                   "the Application sets svc().prefs; a test installs a MemoryPrefStore"))
        return PrefKeys::EndlessLevel.fallback;
    const int level =
        ReadIntKey(*prefs, PrefKeys::EndlessLevel.name, PrefKeys::EndlessLevel.fallback);
    if (level >= 1) return level;
    // Read many times a bounce: report each bad value once.
    if (BadLevelReported != level) {
        BadLevelReported = level;
        eng::Log::Warning(eng::Cat("GameHelper: stored level ", level,
                                   " is below 1; playing level 1 until a level is passed"));
    }
    return 1;
}

// Stores the level as given; a value below 1 is replaced only on reading, by ENDLESS_LEVEL.
void GameHelper::SetENDLESS_LEVEL(int level) {
    eng::PrefStore* prefs = eng::svc().prefs;
    if (!SKY_CHECK(
            prefs,
            eng::Cat("GameHelper: no preference store in svc(); level ", level, " not stored"),
            "the Application sets svc().prefs; a test installs a MemoryPrefStore"))
        return;
    prefs->SetInt(PrefKeys::EndlessLevel.name, level);
    if (!prefs->Save())
        eng::Log::Error(eng::Cat("GameHelper: level ", level, " could not be saved"));
}

void GameHelper::RecordNewPlayerLevel() {
    // Goes through ENDLESS_LEVEL, so the recorded value is at least 1. This sets the key without
    // calling Save.
    if (eng::PrefStore* prefs = eng::svc().prefs)
        prefs->SetInt(PrefKeys::NewPlayerLevel.name, ENDLESS_LEVEL());
}

LevelSate GameHelper::GetLevelState() { return GetLevelState(ENDLESS_LEVEL()); }

// The bounds are inclusive: level 20 is still ModeOne, 21 and 45 are ModeTwo, 46 is ModeThree.
LevelSate GameHelper::GetLevelState(int level) {
    if (level <= 20) return LevelSate::ModeOne;
    if (level <= 45) return LevelSate::ModeTwo;
    return LevelSate::ModeThree;
}

// The result is a time, not a speed: half of what it takes to cover zDistance at speed v. With a
// zDistance of 4 and v of 8 it is 0.25, so a higher speed gives a smaller result.
float GameHelper::GetRoleSpeed(float flag) {
    float base = GlobalForm::Role_Speed_Min_1;
    switch (GetLevelState()) {
        case LevelSate::ModeOne:
            base = GlobalForm::Role_Speed_Min_1;
            break;
        case LevelSate::ModeTwo:
            base = GlobalForm::Role_Speed_Min_2;
            break;
        case LevelSate::ModeThree:
            base = GlobalForm::Role_Speed_Min_3;
            break;
    }
    // Growth is linear in the steps: after Speed_Step steps the factor is 1 plus the coefficient,
    // after twice as many 1 plus twice the coefficient.
    const float growth =
        1.0f + (Steps() / GlobalForm::Speed_Step) * GlobalForm::Speed_Step_Coefficient;
    float v;
    // Auto jump is tested first, so it overrides the flag, and it has a cap of its own.
    if (L::Run().mAutoJumpSteps >= 1) {
        v = std::min(base * growth * 4.0f, GlobalForm::Role_AutoSpeed_Max);
    } else if (flag == 1.0f) {
        v = std::min(base * growth, GlobalForm::Role_Speed_Max);
    } else if (flag > 1.0f) {
        v = std::min(base * growth * flag, GlobalForm::Role_Speed_Max);
    } else {
        v = base;  // slow: the plain base speed, neither grown nor scaled by the flag
    }
    return L::Run().zDistance / v * 0.5f;
}

GameHelper::ShrinkRule GameHelper::GetShrinkRule() {
    switch (GetLevelState()) {
        case LevelSate::ModeOne:
            // ModeOne leaves the switch for the return at the end, which also serves as the
            // fallback.
            break;
        case LevelSate::ModeTwo:
            return {GlobalForm::Platform_LessenScale_2, GlobalForm::Platform_Scale_Min_2};
        case LevelSate::ModeThree:
            return {GlobalForm::Platform_LessenScale_3, GlobalForm::Platform_Scale_Min_3};
    }
    return {GlobalForm::Platform_LessenScale_1, GlobalForm::Platform_Scale_Min_1};
}

float GameHelper::GetXOffMin() {
    return std::max(GlobalForm::Platform_X_Value_Min,
                    GlobalForm::Platform_X_Left_Offset_Min +
                        GlobalForm::Platform_X_Left_Offset_Coefficient * Steps());
}

float GameHelper::GetXOffMax() {
    return std::min(GlobalForm::Platform_X_Value_Max,
                    GlobalForm::Platform_X_Right_Offset_Min +
                        GlobalForm::Platform_X_Right_Offset_Coefficient * Steps());
}

// Steps raise the probability and thorns already spawned lower it. With coefficients of 0.01 and
// 0.1, say, 50 steps and 3 thorns give 0.5 - 0.3 = 0.2. Chance stands first, so a number is drawn
// even when the platform is too small; swapping the tests would shift the random sequence.
bool GameHelper::IsSpawnThorns() {
    const float p = GlobalForm::Obstacle_Refresh_Setp_Probability_Coefficient * Steps() -
                    GlobalForm::Obstacle_Refresh_Number_Probability_Coefficient *
                        static_cast<float>(L::Run().mThornsCount);
    return Chance(p) && PlatScale() > 0.6f;
}

bool GameHelper::IsSpawnPerfect() {
    // There is no clamp here: a negative value can never pass, and one of 1 or more always does.
    return Chance(GlobalForm::Perfect_Refresh_Setp_Probability_Coefficient * Steps() -
                  GlobalForm::Perfect_Refresh_Number_Probability_Coefficient *
                      static_cast<float>(L::Run().mPerfectCount));
}

bool GameHelper::IsSpawnDiamond() {
    return Chance(GlobalForm::Crystal_Refresh_Setp_Probability_Coefficient * Steps() -
                  GlobalForm::Crystal_Refresh_Number_Probability_Coefficient *
                      static_cast<float>(L::Run().mDiamondCount));
}

bool GameHelper::IsSpawnSlowItem() {
    // The steps count from 100. With parameters of 0.01 and 0.5, say, step 160 and one item
    // already out give 0.6 - 0.5 = 0.1. The clamp turns negative values into 0, which still passes
    // on a draw of exactly 0.
    return Chance(
        std::max(0.0f, GlobalForm::Slow_Item_Parm_1 * (Steps() - 100.0f) -
                           GlobalForm::Slow_Item_Parm_2 * static_cast<float>(L::Run().mSlowCount)));
}

bool GameHelper::IsSpawnSpeedUpItem() {
    return Chance(std::max(
        0.0f, GlobalForm::Speed_Item_Parm_1 * (Steps() - 100.0f) -
                  GlobalForm::Speed_Item_Parm_2 * static_cast<float>(L::Run().mSpeedCount)));
}

bool GameHelper::IsSpawnBigSizeItem() {
    return Chance(std::max(
        0.0f, GlobalForm::Big_Size_Item_Parm_1 * (Steps() - 50.0f) -
                  GlobalForm::Big_Size_Item_Parm_2 * static_cast<float>(L::Run().mBigSizeCount)));
}

bool GameHelper::IsMovingPlatform() {
    const float p = GlobalForm::Move_Platform_Step_Probability_Coefficient * Steps() -
                    GlobalForm::Move_Platform_Number_Probability_Coefficient *
                        static_cast<float>(L::Run().mMovePlatformCount);
    // The row due for a resize item never moves: a moving row carries nothing.
    return Chance(p) && Platform::Index != L::Run().mNextResizeItemStep;
}

bool GameHelper::IsSpawnResize(int idx) { return idx == L::Run().mNextResizeItemStep; }

// Schedules the next resize row relative to the current Platform::Index. IsSpawnResize matches by
// equality alone, so once that row is past, no other comes due until this is called again.
void GameHelper::GetNextResizeStep() {
    L::Run().mNextResizeItemStep =
        Platform::Index +
        eng::Rng().Range(GlobalForm::Size_Reset_Random_Min, GlobalForm::Size_Reset_Random_Max);
}

int GameHelper::GetNumberOfPlatform() { return GetNumberOfPlatform(ENDLESS_LEVEL()); }

// Piecewise linear, and each bracket starts above the end of the one before: 50 at level 5 and 58
// at 6, 106 at 12 and 113 at 13, 155 at 20 and 160 at 21, 205 at 30 and 210 at 31. Levels below 1
// would give zero or a negative count; the overload without an argument never passes one.
int GameHelper::GetNumberOfPlatform(int level) {
    if (level <= 5) return 10 * level;
    if (level <= 12) return 8 * level + 10;
    if (level <= 20) return 6 * level + 35;
    if (level <= 30) return 5 * level + 55;
    // Single precision, rounded up: the telling values (265 at 43, 310 at 55) depend on it.
    const float l = static_cast<float>(level);
    float count;
    if (level <= 42)
        count = 4.5f * l + 70.0f;
    else if (level <= 55)
        count = 3.8f * l + 101.0f;
    else
        count = 3.2f * l + 136.0f;
    // A stored level in the hundreds of millions would overflow the count.
    constexpr float kMaxCount = 2147483520.0f;  // the largest float below 2^31
    // The cap comes before the cast, because converting a float beyond the int range is undefined.
    return static_cast<int>(std::min(std::ceil(count), kMaxCount));
}

// Each axis narrows by its factor for every level past 10, and is wider than the default below
// level 10. The scale is then drawn between the midpoint of 1 and that width, and the width
// itself: a default x of 1.4 and a factor of 0.01 give 1.2 at level 30, so a draw between 1.1 and
// 1.2. An axis narrower than the minimum stays at 1 and uses no draw.
glm::vec3 GameHelper::GetPlatformPlaneScale() {
    const float beyond10 = static_cast<float>(ENDLESS_LEVEL() - 10);
    const glm::vec3 def = GlobalForm::DEFAULT_PLATFORM_PANELSCALE;
    glm::vec3 out{1.0f, def.y, 1.0f};
    const float wx = def.x - GlobalForm::Platform_NarrowFactorX * beyond10;
    if (!(wx < GlobalForm::PLATFORM_MIN_PANELSCALE))
        out.x = eng::Rng().Range((wx + 1.0f) * 0.5f, wx);
    const float wz = def.z - GlobalForm::Platform_NarrowFactorZ * beyond10;
    if (!(wz < GlobalForm::PLATFORM_MIN_PANELSCALE))
        out.z = eng::Rng().Range((wz + 1.0f) * 0.5f, wz);
    return out;
}

void GameHelper::SetPlatformSize(Platform* platform, glm::vec3 defaultSize, glm::vec3 minSize,
                                 float sizeFactor) {
    // Drawn before the null check, so a missing platform uses up the same random number as a real
    // one.
    const int a = eng::Rng().Range(0, 101);
    if (!platform) {
        eng::Log::Error("GameHelper::SetPlatformSize: no platform given; nothing sized");
        return;
    }
    // sizeFactor is on the scale of the draw, a percentage in effect: with 30, a draw of 30 gives
    // the default size and 31 the minimum.
    platform->ChangePlatformSize(static_cast<float>(a) <= sizeFactor ? defaultSize : minSize);
}

void GameHelper::SetPlatformRandomSize(Platform* platform, glm::vec3 defaultSize, glm::vec3 minSize,
                                       float sizeFactor, float defaultFactor) {
    const int a = eng::Rng().Range(0, 101);
    const glm::vec3 size = PickRandomSize(a, defaultSize, minSize, sizeFactor, defaultFactor);
    if (!platform) {
        eng::Log::Error("GameHelper::SetPlatformRandomSize: no platform given; nothing sized");
        return;
    }
    platform->ChangePlatformSize(size);
}

// Splits the draw into three bands. With sizeFactor 60 and defaultFactor 0.5, t is 30: up to 30
// gives the default size, 31 to 60 a random size between the two, above 60 the minimum. A
// defaultFactor of 1 leaves no middle band.
glm::vec3 GameHelper::PickRandomSize(int a, glm::vec3 defaultSize, glm::vec3 minSize,
                                     float sizeFactor, float defaultFactor) {
    const float t = sizeFactor * defaultFactor;
    const float fa = static_cast<float>(a);
    if (fa <= t) return defaultSize;
    if (fa <= sizeFactor) {
        // x and z are drawn separately, so the proportions vary; the height stays at the default.
        const float x = eng::Rng().Range(defaultSize.x, minSize.x);
        const float z = eng::Rng().Range(defaultSize.z, minSize.z);
        return {x, defaultSize.y, z};
    }
    return minSize;
}

std::string_view GameHelper::NextPerfectKey() {
    // Counts up before reading, so a counter at 0 yields index 1 first. The list must not be
    // empty, since its size is the divisor.
    ++CountOfStr;
    const int n = static_cast<int>(perfectString.size());
    // CountOfStr never resets; keep the index valid should it ever wrap.
    const int i = ((CountOfStr % n) + n) % n;
    return perfectString[static_cast<std::size_t>(i)];
}

// Each call moves on to the next key, so call it once per message shown.
std::string GameHelper::GetPerfectMessage() { return LanguageManager::Tr(NextPerfectKey()); }
