#pragma once
// One run seen from outside, frame by frame, from the lobby back to the lobby: what the run
// reports and its hash. The headless sessions and the window's recorder watch alike, so a run
// and its replay report the same.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/sim/tape_deck.h"

class UIBase;

struct RunReport {
    int level = 0;       // stored level when the run started
    std::string result;  // "passed", "fell", "thorns" (or "timeout")
    int bounces = 0;
    int points = 0;
    int diamonds = 0;  // stored balance back in the lobby minus at the start of the run
    int revives = 0;
    int finalLevel = 0;       // stored level afterwards
    int autoJumps = 0;        // auto-jumps started
    float endZ = 0.0f;        // where the ball was when the run ended
    double seconds = 0.0;     // game seconds from the lobby back to the lobby
    double endSeconds = 0.0;  // game seconds into the run when the ball's run ended
    // 16 hex digits over the ball's path, the score and the random draws: equal runs, equal hash.
    std::string hash;
    // Four hex digits of the path's hash at each bounce: where two runs part (not printed).
    std::string trail;
    // Whether the store kept everything once the run was back in the lobby; unset where nobody
    // asked (printed only when set).
    std::optional<bool> saved;
    // Not printed: what tests look for along the way.
    std::vector<std::string> screens;  // every screen that came on top, in order
    int bonus = 0;                     // what the level's reward screen last said it pays

    std::string ToJson() const;
};

class RunWatch {
public:
    // Starts watching in the lobby (or on the way to it): the stored level is the run's.
    RunWatch();

    // Looks at the game before a frame. True once the run has ended and the lobby is back.
    bool Look();
    // After the frame: the game seconds it stood for.
    void Stepped(double dt) { mSteps.Add(dt); }

    bool started() const { return mStarted; }
    bool running() const { return mRunning; }
    bool ended() const { return mEnded; }
    // The top screen at the last look; `lobby` when it was the lobby with the game in it.
    UIBase* top() const { return mTop; }
    bool lobby() const { return mLobby; }

    // The report of what was seen, hashed; `capped` when the run was cut off (a "timeout").
    RunReport Finish(bool capped);

private:
    RunReport mReport;
    StepCount mSteps;
    int mDiamondsBefore = 0;
    bool mStarted = false, mEnded = false, mRunning = false, mLobby = false;
    bool mAutoJumping = false;
    int mRevivesSeen = 0;  // the game's revive count at the last look
    const UIBase* mLastTop = nullptr;
    UIBase* mTop = nullptr;
    float mLastTarget = -1.0f;
    std::uint64_t mHash = 14695981039346656037ull;  // the ball's path, the score, the draws
};
