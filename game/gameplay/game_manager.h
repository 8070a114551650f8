#pragma once
// The run controller of the game scene: owns the ball, the lane's platform list and the run's
// counters; takes a run from the lobby through the countdown into play and ends it by a fall
// (game over, maybe a revive) or by reaching the finish platform (level passed). A run is a
// chain of tweens: PlayerMove judges the landing that just ended and starts the next bounce.
// Definitions are spread by concern over game_manager_*.cpp.
//
// Lifecycle:
//   OnAwake   creation: instance, settings, records and tables, the role model, listeners.
//   OnStart   first frame: screen stack, first-play check, memory clean, run reset, splash.
//   OnUpdate  every frame, but acts only while a bounce's forward tween runs: spin, steering.
//   OnDestroy forgets instance and removes the listeners.
// Everything runs on the main thread; nothing here blocks.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/templates.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_ref.h"
#include "game/core/event_params.h"
#include "game/core/scene_instance.h"
#include "game/gameplay/run_types.h"
#include "game/level/lane_controller.h"
#include "game/level/run_modes.h"
#include "game/level/teaching_manager.h"

namespace eng {
class Camera;
class Image;
class Text;
struct Material;
}  // namespace eng
class Platform;
class UIMain;

class GameManager : public eng::Component, public LaneController {
public:
    // ---------------------------------------------------------------- process-wide state
    // The one controller; set on creation (the first one wins), null once it is destroyed.
    static inline GameManager* instance = nullptr;
    // This launch is the first one on the device (see CheckIfPlayerFirstPlay).
    static inline bool IsPlayerFirstPlay = false;
    // The lane has not been laid out yet in this process: the first reset opens the lobby
    // without asking the new-record screen.
    static inline bool mIsFirstOpen = true;
    // Revives used in the current run; back to 0 only in Restart.
    static inline int mReviveTimes = 0;
    // Revives in the current level attempt, reported with the level result.
    static inline int ReviveCount = 0;
    // Template path of the role model worn now: "Mesh/" + model.
    static inline std::string CurRoleKey;

    // Resource paths of the buff effect nodes and of the pooled effects.
    static constexpr const char* kShieldEffect = "Prefab/Buff/CFX_Shield";
    static constexpr const char* kSlowEffect = "Prefab/Buff/CFX_Slow";
    static constexpr const char* kSpeedUpEffect = "Prefab/Buff/CFX_SpeedUp";
    static constexpr const char* kAutoJumpEffect = "Prefab/Buff/effect_wudi";
    static constexpr const char* kPickupIcon = "Prefab/Img_Pickup";
    static constexpr const char* kFinalEffect = "Prefab/effect_final";
    // Landing effects, by what the landing collected (CFX_Hit for all of them in auto-jump).
    static constexpr const char* kLandingEffect = "Prefab/effect_01";
    static constexpr const char* kThornsEffect = "Prefab/effect_02";
    static constexpr const char* kDiamondEffect = "Prefab/effect_03";
    static constexpr const char* kPerfectEffect = "Prefab/effect_04";
    static constexpr const char* kResizeEffect = "Prefab/effect_06";
    static constexpr const char* kBigSizeEffect = "Prefab/effect_08";
    static constexpr const char* kHitEffect = "Prefab/Buff/CFX_Hit";
    // Every effect a run borrows from the effect pool, with how many can be in flight at once:
    // the ball lands again before most effects fade, and faster still in auto-jump.
    struct PooledEffect {
        const char* path;
        int inFlight;
    };
    static constexpr PooledEffect kPooledEffects[] = {
        {kLandingEffect, 2}, {kThornsEffect, 2}, {kDiamondEffect, 2},
        {kPerfectEffect, 2}, {kResizeEffect, 2}, {kBigSizeEffect, 2},
        {kHitEffect, 3},     {kFinalEffect, 1},  {kPickupIcon, 2}};
    // Steps a speed, slow or shield pickup lasts.
    static constexpr int kBuffSteps = 10;
    // Speed factors handed to the speed rule.
    static constexpr float kSpeedUpFlag = 1.2f;
    static constexpr float kSlowFlag = 0.0f;
    static constexpr float kNormalFlag = 1.0f;
    // The camera trails the carrier by this much in z while the bounce drives it.
    static constexpr float kCameraTrailZ = 8.63f;
    // Top of a bounce (world y of the ball); the ball is at 0 at the bottom.
    static constexpr float kBounceHeight = 2.0f;
    // Role id worn when the store names none, or one the catalog does not know.
    static constexpr int kDefaultRole = 101;
    // A stretch of rows with child platforms is this many rows long at most (OtherPlatfromNum);
    // single rows between stretches outnumber the rows alive, so one stretch is alive at a time.
    static constexpr int kMostRowsWithChildren = 10;

    // ---------------------------------------------------------------- settings (template)
    float mSwipeSensibility = 14.0f;  // steering sensitivity, 0..20: screen edge -> x = +-S/2
    bool IsDebugMode = false;         // opens the diagnostics overlay on the first frame
    std::vector<glm::vec4> colors;    // platform colour cycle (RGBA 0..1)
    // The material the platform skins share; ChangeColor tweens its colour. May be absent.
    std::shared_ptr<eng::Material> plateformMaterial;
    std::string platformTemplate = "Prefab/Platform/Platform";  // every main platform
    int numberOfPlatformToSpawnedAtStart = 20;                  // rows laid out at each reset
    eng::Ease playerAnimEase = eng::Ease::OutCubic;             // the vertical bounce

    // ---------------------------------------------------------------- scene references
    eng::NodeRef mMainCamera;       // carries an eng::Camera
    eng::NodeRef mUIRoot;           // the UI canvas root (pickup icons fly under it)
    eng::NodeRef mClockUI;          // where the combo icon flies to
    eng::NodeRef mClockRoot;        // the combo / auto-jump gauge group
    eng::NodeRef mStartGameButton;  // the continue button after a revive
    eng::Ref<eng::Text> pointText;
    eng::Ref<eng::Text> diamondText;
    eng::NodeRef bonusText;     // floating points text: a node with eng::Text or eng::TextMesh
    eng::NodeRef playerParent;  // the carrier: x steers, z goes forward
    eng::NodeRef playerSphere;  // the ball under the carrier: only its world y moves
    eng::NodeRef playerInner;   // the role model under the ball (set by ChangeRole)
    eng::NodeRef ShieldPos, SlowPos, SpeedUpPos, AutoJumpPos;  // buff effect anchors
    eng::NodeRef effectSpeedLine;        // speed lines, shown with speed-up and auto-jump
    eng::Ref<eng::Image> mAutoJumpRate;  // gauge fill 0..1
    eng::Ref<eng::Text> mAutoJumpText;   // gauge caption
    eng::Ref<UIMain> uIMain;             // the HUD

    // ---------------------------------------------------------------- run state
    GameState gameState = GameState::lobby;
    bool gameIsStarted = false;  // the bounce loop runs for this run
    bool isGameOver = false;     // the run has ended; stops judging, scoring and steering
    RunEndCause lastEndCause = RunEndCause::None;  // why the last run ended, for tools and logs
    int point = 0;
    int earnedDiamond = 0;
    int pointIncreaseValue = 1;         // points for the next landing
    int mCombos = 0;                    // perfect landings toward auto-jump
    float speedBounceInSeconds = 0.3f;  // half a bounce, seconds
    float posZTarget = 0.0f;            // z the carrier travels to
    int mSpeedSteps = 0;                // steps left of speed-up or slow
    float mSpeedFlag = kNormalFlag;
    int mShieldSteps = 0;
    bool mIsRotate = false, mIsRotateLeft = false;
    int Direction = 1;         // spin direction, +-1
    float mLastTouchX = 0.0f;  // steering latch: 0 = the pointer was not held last update
    float mPreX = 0.0f;        // x of the last main platform placed by the random rules
    int colorIndex = 0;
    double StartTime = 0.0;  // TimerSys milliseconds when start was pressed (the lobby writes)
    int IsPlayOneTurn = 0;   // runs ended (restarted) in this process
    int MorePlatform = 0;
    int OtherPlatfromNum = 0;
    bool IsFirst10Single = true;
    int First15SingleIndex = 0;
    std::vector<eng::NodeRef> mPlatformList;  // every platform placed in this run, spawn order
    mutable std::vector<Platform*> mListed;   // ListedPlatforms' answer, refilled per call
    TeachingManager mTeachingManager;

    // Buff effect nodes, made on first use and kept.
    eng::NodeRef mShieldEffect, mSlowEffect, mSpeedUpEffect, mAutoJumpEffect;

    GameManager() = default;
    ~GameManager() override;

    void OnAwake() override;
    void OnStart() override;
    // Spin and steering for this frame; does nothing unless a bounce's forward tween runs.
    void OnUpdate() override;
    void OnDestroy() override;

    bool GameIsStarted() const { return gameIsStarted; }
    bool IsGameOver() const { return isGameOver; }

    // ---------------------------------------------------------------- run flow
    // Starts the countdown; the run begins (StartTheGame) when it ends.
    void ShowGameStartCountDown();
    // The countdown's end: starts the bounce loop unless it already runs.
    void StartTheGame();
    // The run reset: counters, ball, a new lane, the lobby.
    void clickedEndSpace();
    // Lays out the lane and opens the lobby (part of the reset).
    void StartGame();
    // SelectRole listener: [0] the role id.
    void OnSelectRole(const EventParams* parm);
    // Replaces the role model under the ball; children on render layer 1 stay.
    void ChangeRole(int idx);
    // Loads the game's sound effects; the sound centre calls it on its first frame.
    void AudioInit() override;
    // Each effect under the anchor returns itself to the effect pool (ParticleAutoOver).
    void RecallEffects(eng::Node& anchor) override;
    // Reads and writes "FirstPlay"; sets IsPlayerFirstPlay.
    void CheckIfPlayerFirstPlay();

    // ---------------------------------------------------------------- bounce and steering
    // Judges the landing that just ended, then starts one bounce (2 x speedBounceInSeconds).
    void PlayerMove();
    // Steering target x for the current pointer: S x (pointer x / width - 0.5).
    float GetPositionTouchX() const;
    // Camera z follows the carrier in normal play while AutoCamera is set.
    void UpdateCamPosZ();
    void PlayerStartRotate(PropType propType);
    void PlayerEndRotate();

    // ---------------------------------------------------------------- landing and scoring
    // The landing judgement at the ball's position (a ray straight down from the ball).
    void CheckIfPlayerIsGrounded();
    // End-of-bounce bookkeeping: steps, progress, level end, buff countdown, auto-jump.
    void AddSteps();
    void AddPoint(bool isperfect);
    void showTexts(bool perfect);
    void hideTexts(bool withAnim);
    void Add1Combo();
    void Add1Diamond();
    // A diamond of the level-passed rain: counts even after the run ended.
    void ForceAdd1Diamond();
    // A diamond of the reward screen: shown and stored at once (stored balance + 1).
    void Fly1Diamond();
    void ChangeColor();

    // ---------------------------------------------------------------- buffs and effects
    void StartSpeedUpBuff();
    void StartSlowBuff();
    void StartShieldBuff();
    void ShowOrHideBuffEffect(BuffType type, bool show);
    // Hides every buff effect node that exists; creates none.
    void HideAllBuffEffect();
    void StartAutoJump();
    // Ends auto-jump on the bounce that starts with one step left; lines up the next rows.
    void EndAutoJump();
    // Recalls pooled pickup effects and hides the buff effects.
    void ClearPickupObject();
    // The landing's particle effect at pos, under the platform's effect anchor when given.
    void PlayEffect(EffectType type, glm::vec3 pos, Platform* platform);
    void PlaySound(EffectType type);
    void Vibrate(int milliseconds);

    // ---------------------------------------------------------------- end of a run
    // A fall (or unprotected thorns): the run ends; a revive may be offered a second later.
    void GameOver();
    // Opens the revive screen when allowed, else Restart.
    void DelayRevive();
    // Revive listener: [0] AdResult. Skipped / Finished put the ball back on its platform.
    void Revive(const EventParams* parm);
    // Restart listener (no payload): the run is over for good; records and resets.
    void Restart(const EventParams* parm);
    void ShowNewRecordUIPanel();
    // The ball reached the finish platform: celebration, level + 1, reward screen.
    void SuccessRace();
    // Celebration bounce, 12 half-bounces of 0.3 s on unscaled time; then onComplete.
    void AnimPlayerSuccess(std::function<void()> onComplete);
    // ForceAdd1Diamond count times, one every 0.15 s of unscaled time (count = 20).
    void SpawnDiamondSuccess(int count);
    // Pays the run's picked-up diamonds a second time.
    void watchedRewarded();
    // Milliseconds on the TimerSys clock since startTime, as the level-end record's 32-bit
    // field holds them: clamped, so a start time never written (0) cannot wrap around.
    static std::int32_t RunMilliseconds(double startTime);

    // ---------------------------------------------------------------- platform spawning
    // Makes a platform from platformTemplate and places it as the next main row.
    eng::Node* SpawnPlatform();
    void SpawnPlatform(eng::Node* platformTrans, bool isChildPlatform, int Dir) override;
    void AddSinglePlatform(Platform* p) override;
    void RefreshDiamondText() override;
    void RandomOnePlatfromNum();
    void RandomOtherPlatfromNum();
    // Shrinks every listed platform by the steps since the last restore.
    void ScalePlatforms();
    // Restores every listed platform (not enlarged) to full size in 0.2 s.
    void ResizePlatforms();
    // Enlarges the next nine rows after the one under the ball.
    void PlatformLargen();
    // The listed platform at the carrier's z exactly, or null.
    Platform* GetCurrPlatform() const;
    // The platform after the one under the ball, or the newest main row, or null.
    Platform* GetNextPlatform() const;

    // ---------------------------------------------------------------- for tests and tools
    // The running forward tween of the current bounce (inactive between bounces).
    const eng::TweenRef& forwardTween() const { return mForwardTween; }
    // Platforms of mPlatformList that still exist, in spawn order. The view is valid until the
    // next call; it allocates nothing once the lane's size has been seen.
    std::span<Platform* const> ListedPlatforms() const;

private:
    SceneInstance<GameManager> mSlot{instance, this};
    SceneInstance<LaneController> mLaneSlot{current, this};
    eng::Routine HideSplashRoutine();
    // Flies the carrier sideways to `target`'s drop point (x = 0 without one) over `seconds`,
    // following the platform while it moves.
    void StartAutoJumpDrop(eng::Node& carrier, Platform* target, float seconds);
    // The buff effect node of `slot`, instantiated under its anchor when it does not exist.
    eng::Node* BuffEffectNode(eng::NodeRef& slot, const char* path, const eng::NodeRef& anchor);
    void SetGauge(float fill, const std::string& caption);
    // The combo icon flies from below the ball to the gauge, then back to the effect pool.
    void FlyPickupIcon();
    std::string ComboCaption() const;
    void SetPointText();
    void SetActive(const eng::NodeRef& node, bool active);
    void SetActive(eng::Component* c, bool active);
    // Places a child platform beside its main platform (Dir 1 right, 2 left).
    void PlaceChild(Platform& platform, int Dir);
    // A pooled effect (or a new one from its template, keyed to return to the pool), scale 1,
    // identity rotation; null when the template is missing.
    eng::Node* SpawnEffectFromPool(std::string_view path);
    // A new instance of the template at path; null when it is missing, logged the first time
    // with `without`, what the player then goes without.
    eng::Node* InstantiateOnce(std::string_view path, std::string_view without);
    // A new effect from its template, keyed to return to the pool; null when it is missing.
    eng::Node* MakeEffect(std::string_view path);
    // A new combo icon from its template; null when it is missing.
    eng::Node* MakePickupIcon() { return InstantiateOnce(kPickupIcon, "combos fly no icon"); }
    // In the lobby: parks one more of the run's pooled effects or combo icons while the pool
    // holds fewer than can be in flight at once, so that play builds none.
    void WarmEffectPool();
    void OnSuccessComplete();
    void HideTeachFinger();
    eng::Camera* MainCamera() const;
    // Looks up scene references the template left unset, by node name (see the game scene).
    void FindMissingReferences();

    eng::TweenRef mForwardTween;
    bool mListening = false;
    bool mAudioLoaded = false;
    // Effect templates found missing, so a missing asset is reported once, not every landing.
    std::set<std::string, std::less<>> mMissingTemplates;
    eng::HeldTemplates mTemplates;          // rows and effects made in play
    EventParams mStepsEvent;                // UpdateSteps payload
    std::string mBonusMarkup, mBonusPlain;  // the bonus text of the last landing
};
