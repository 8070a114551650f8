#pragma once
// What the level code (rules, platforms, tutorial layouts, fog, upgrades, camera follow) and the
// sound centre need of the run controller. GameManager derives from it, so the run's state and
// the fields below are GameManager's own; the level code reaches the controller through
// `current` (its run state through Run()) and never includes the controller's header.
//
// The controller claims `current` when it awakes and lets it go when destroyed, by the rule
// of game/core/scene_instance.h (the first one wins); the destructor clears it as well, for a
// controller that is no component, so a destroyed controller is never reached.
#include "game/level/run_modes.h"

namespace eng {
class Node;
}
class Platform;

// What one run keeps while it plays: its bounce counts, the items placed, the auto-jump and the
// row spacing. The run controller owns one (it is one); a new controller starts from these.
struct RunState {
    int mSteps = 0;               // bounces since the run started or the last revive
    int mBounceSteps = 0;         // bounces in the run; decides the level end
    int mSpawnPlatformCount = 0;  // main rows placed in the run
    int mStepsForScale = 0;       // bounces since platforms were last restored
    // Items of each kind placed so far (moving platforms included).
    int mMovePlatformCount = 0;
    int mPerfectCount = 0;
    int mResizeCount = 0;
    int mDiamondCount = 0;
    int mThornsCount = 0;
    int mSlowCount = 0;
    int mSpeedCount = 0;
    int mShieldCount = 0;
    int mJumpCount = 0;
    int mBigSizeCount = 0;
    // Platform index that gets the next random resize item; kept across runs and revives.
    int mNextResizeItemStep = 0;
    // Auto-jump steps left; above 0 while auto-jump runs.
    int mAutoJumpSteps = 0;
    // z spacing of rows: row k stands at z = zDistance * (k - 1).
    float zDistance = 3.5f;

    // Zeroes the ten item counters, mMovePlatformCount to mBigSizeCount (run reset, revive).
    void ZeroItemCounters();
    // The counters a run starts from: the four step counts, the item counters and
    // mAutoJumpSteps (mNextResizeItemStep carries over).
    void ZeroRunCounters();
};

class LaneController : public RunState {
public:
    // The run controller of the scene, or null.
    static inline LaneController* current = nullptr;

    // The run state of `current`. With no controller (tools, tests of the level code alone),
    // a spare one: what is written there is read back until ResetRun, and no run sees it.
    static RunState& Run();
    // Run() back to a fresh run's state, as a new controller has it.
    static void ResetRun();

    // --- controller state the level code reads ---
    float PlatScale = 1.0f;  // current shrink scale of the platforms; 1 at each start
    TriplePlatform TriblePlatform = TriplePlatform::Open;  // editor-set
    int SinglePlatform = 0;  // rows without children since the last switch
    int OnePlatfromNum = 0;  // single rows to count before children are allowed
    JumpMode jumpMode = JumpMode::NormalJump;
    CameraMode cameraMode = CameraMode::Normal;
    bool AutoCamera = true;   // the bounce's own z follow drives the camera
    bool HasbeenFog = false;  // the fog of this run has been cleared; false again at restart
    int diamond = 0;          // the player's diamond balance as shown

    LaneController() = default;
    LaneController(const LaneController&) = delete;
    LaneController& operator=(const LaneController&) = delete;
    virtual ~LaneController();

    // Places platformTrans as the next main row (isChildPlatform false, Dir 0), or as a child
    // beside its main platform (Dir 1 right, 2 left). Does nothing once the level's last row
    // is placed or the run is over.
    virtual void SpawnPlatform(eng::Node* platformTrans, bool isChildPlatform, int Dir) = 0;
    // Counts a main row just placed as single or with children.
    virtual void AddSinglePlatform(Platform* p) = 0;
    // Shows `diamond` in the HUD's diamond text.
    virtual void RefreshDiamondText() = 0;
    // Loads the run's sound effects into AudioCenter's ids; the sound centre calls it on its
    // first frame.
    virtual void AudioInit() = 0;
    // Hands the effects under a platform's effect anchor back to the effect pool, as a platform
    // is parked or laid out anew (they would otherwise travel with it and replay when it comes
    // back). Platform destroys whatever is left; by default nothing is handed back.
    virtual void RecallEffects(eng::Node& /*anchor*/) {}

    // Once per run, at the start of the first bounce with StepNum >= 450, starts clearing the
    // fog (UpgradeManager::ClearFog) and sets HasbeenFog.
    void CheckStepsAsFog(int StepNum);
};
