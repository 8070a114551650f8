#pragma once
// The difficulty rules: pure functions of the current level, the run's steps and the items
// already placed (LaneController's counters), drawing from the one random source
// (svc().random). Also the stored current level and the rotation of praise words.
#include <array>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

class Platform;

// Level state: selects the per-state tuning constants of GlobalForm.
enum class LevelSate : int { ModeOne = 0, ModeTwo = 1, ModeThree = 2 };

class GameHelper {
public:
    // Perfect landings that start auto-jump; set per level by TeachingManager::SetComboMax.
    static inline int ComboMax = 8;
    // Steps an auto-jump lasts.
    static inline int AutoJumpStepMax = 10;
    // Plays the device must have made before a revive offer or an interstitial.
    static inline int NoAdsTimes = 3;
    // Rotation counter of the praise words; never reset.
    static inline int CountOfStr = 0;
    static constexpr std::array<std::string_view, 11> perfectString = {
        "great",     "wonderful", "awesome",   "perfect",     "gorgeous", "terrific",
        "marvelous", "fabulous",  "fantastic", "spectacular", "splendid"};

    // The player's current level, from 1. Read from the store every time (key "ENDLESS_LEVEL",
    // 1 when absent; a stored level below 1 reads as 1, logged); a write stores and saves at once.
    static int ENDLESS_LEVEL();
    // The stored level below 1 last reported (1: none), so the warning is not repeated.
    static inline int BadLevelReported = 1;
    static void SetENDLESS_LEVEL(int level);
    static void SetLevelEndless(int l) { SetENDLESS_LEVEL(l); }
    // Stores the current level under "NewPlayerLevel" without saving.
    static void RecordNewPlayerLevel();

    // ModeOne up to level 20, ModeTwo 21 to 45, ModeThree from 46.
    static LevelSate GetLevelState();
    static LevelSate GetLevelState(int level);

    // Seconds of half a bounce for the speed flag (1 normal, above 1 faster, below 1 slow), the
    // run's steps and auto-jump: zDistance / v / 2. Typical 0.29 s at the start of a run.
    static float GetRoleSpeed(float flag);

    // How the platforms shrink at the current level: by `perStep` for every bounce since the last
    // resize, down to `floor`.
    struct ShrinkRule {
        float perStep;
        float floor;
    };
    static ShrinkRule GetShrinkRule();

    // Sideways bounds of the next row: [-1, 1] at step 0, widening 0.07 per step to +-2.5.
    static float GetXOffMin();
    static float GetXOffMax();

    // One fresh draw each: r in [0, 1] passes when r <= p (see the rules in the source).
    static bool IsSpawnThorns();
    static bool IsSpawnPerfect();
    static bool IsSpawnDiamond();
    static bool IsSpawnSlowItem();
    static bool IsSpawnSpeedUpItem();
    static bool IsSpawnBigSizeItem();
    static bool IsMovingPlatform();
    // True exactly when idx is the platform index picked for the next resize item.
    static bool IsSpawnResize(int idx);
    // Picks the next resize index: Platform::Index + 15..24.
    static void GetNextResizeStep();

    // Main platforms of a level (the last carries the finish flag): 10 at level 1, 456 at 100.
    static int GetNumberOfPlatform();
    static int GetNumberOfPlatform(int level);

    // Random pad scale for the current level; (1, 1, 1) from level 30 on.
    static glm::vec3 GetPlatformPlaneScale();

    // Size by an integer draw a in 0..100: a <= sizeFactor keeps defaultSize, else minSize.
    static void SetPlatformSize(Platform* platform, glm::vec3 defaultSize, glm::vec3 minSize,
                                float sizeFactor);
    // Three bands of a in 0..100: a <= sizeFactor * defaultFactor keeps defaultSize, up to
    // sizeFactor draws between the two, above takes minSize.
    static void SetPlatformRandomSize(Platform* platform, glm::vec3 defaultSize, glm::vec3 minSize,
                                      float sizeFactor, float defaultFactor);
    // The size either sizing rule picks for a draw a (0..100), without touching a platform.
    // The in-between band draws x then z.
    static glm::vec3 PickRandomSize(int a, glm::vec3 defaultSize, glm::vec3 minSize,
                                    float sizeFactor, float defaultFactor);

    // Raises CountOfStr and returns the key of the next praise word ("wonderful" first).
    static std::string_view NextPerfectKey();
    // The next praise word in the current language, shaped for right-to-left languages.
    static std::string GetPerfectMessage();
};
