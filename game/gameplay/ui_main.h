#pragma once
// The in-game HUD: the level caption, the progress bar whose marker glides as the ball
// advances, the gauge group shown from level 5 on, the start countdown, the tutorial finger,
// and the flight of diamonds into the diamond counter that reward screens play.
// It is part of the game scene (the canvas child "UIMain"), never made through UIManager.
//
// Lifecycle: OnAwake — listens to UpdateSteps, RefreshLevelUI and LanguageChange and takes the
// marker's resting x. OnUpdate — glides the marker once a step has been reported. OnDestroy —
// stops listening.
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/gameplay/game_start_count_down.h"
#include "game/gameplay/teach_touch.h"
#include "game/ui/ui_base.h"

class EventParams;

class UIMain : public UIBase {
public:
    static constexpr std::string_view kName = "UIMain";
    static constexpr std::string_view kStarTemplate = "Prefab/StarImage";
    static constexpr int kFlyingStars = 10;
    static constexpr float kStarGapSeconds = 0.09f;
    static constexpr float kStarLegSeconds = 0.5f;
    static constexpr float kGlideRate = 3.0f;  // share of the gap closed per second
    static constexpr int kClockFromLevel = 5;

    // Template.
    eng::NodeRef m_ImageLevel;        // progress marker; moves along its parent's local x
    eng::Ref<eng::Text> m_TextLevel;  // level caption
    eng::NodeRef StarPos;             // where flying diamonds end (the diamond counter)
    eng::NodeRef StartPos;            // where they start
    float m_TotalLength = 247.0f;     // track length in the marker's local units
    eng::Ref<TeachTouch> TeachTouchScript;
    eng::Ref<GameStartCountDown> CountDown;
    eng::NodeRef ObjClock;  // gauge group, shown from level 5 on

    // State.
    float m_ImageLevelStartPosX = 18.5f;  // marker x at progress 0, read on creation
    int m_TotalSteps = 0;                 // platforms of the current level
    int m_CurrSteps = 0;                  // steps reported; 0 keeps the marker still
    float m_DestX = 0.0f;                 // x the marker glides to

    void OnAwake() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnAppear() override;

    // UpdateSteps: [0] the run's bounce count.
    void UpdateImgLevel(const EventParams* parm);
    // RefreshLevelUI: [0] show the level caption. Resets the bar for the current level.
    void RefreshLevelUI(const EventParams* parm);
    void LevelTextCallback(const EventParams* param);
    void LevelTextShow();
    void SetClockShow();
    // Runs the countdown; `countDownCallback` fires when GO shows. Without a countdown in the
    // template nothing happens and the callback is never called.
    void ShowCountDown(GameStartCountDown::Callback countDownCallback);
    // Plays the flight of ten diamonds; the balance itself is the caller's business.
    void CreatStar();

private:
    eng::Routine CreateStars();
    void PlaceMarker(float x);
};
