#pragma once
// Sits between the frame loop and its backend: counts the game's seconds, moves a pinned clock
// with them, and puts each frame's time step and pointer on a tape, or plays them back from one
// in place of the backend's own input. The window and the headless sessions both go through it,
// so a tape made in either replays in either.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/core/date_time.h"
#include "engine/core/json.h"
#include "engine/input/input.h"
#include "engine/platform/backend.h"

namespace eng {
class FixedClock;
class PrefStore;
}  // namespace eng
struct Tape;

// Game seconds after some frames, counted alike by whoever records and whoever replays: steps of
// exactly 1/60 s count as frames / 60 (as the headless sessions always counted them), any other
// step is added on, so the clock a replay shows matches the recording to the millisecond.
class StepCount {
public:
    void Add(double dt);
    double seconds() const;
    long frames() const { return mFrames; }

private:
    long mFrames = 0;
    bool mUneven = false;
    double mSum = 0.0;
};

class TapeDeck final : public eng::Backend {
public:
    explicit TapeDeck(std::unique_ptr<eng::Backend> inner);

    const char* name() const override { return mInner->name(); }
    bool PollEvents(eng::Input& input, eng::Screen& screen) override;
    double NextFrameSeconds(const eng::Screen& screen) override;
    void Draw(eng::Scene& scene) override { mInner->Draw(scene); }

    eng::Backend& inner() { return *mInner; }
    // From now on `clock` reads `base` plus the game's seconds, set as each frame begins.
    void PinClock(eng::FixedClock* clock, eng::DateTime base);
    // base.AddSeconds(game seconds), with the calendar worked out once per whole second.
    eng::DateTime now() const;
    const StepCount& steps() const { return mSteps; }
    // The time step of the last frame.
    double lastStep() const { return mLastStep; }

    // From the next frame on, every frame goes onto `tape` (which must outlive the recording);
    // the tape's screen is the one of that first frame.
    void Record(Tape* tape);
    // From the next frame on, the time step and the pointer come from `tape`, frame by frame;
    // what the inner backend reads of the pointer goes nowhere. Positions are scaled when the
    // screen is not the tape's.
    void Replay(const Tape* tape);
    bool replaying() const { return mReplay != nullptr; }
    // Frames of the replayed tape not played yet.
    std::size_t framesLeft() const;

private:
    std::unique_ptr<eng::Backend> mInner;
    StepCount mSteps;
    double mLastStep = 0.0;
    eng::FixedClock* mClock = nullptr;
    eng::DateTime mBase;
    std::int64_t mBaseMillis = 0;           // mBase in Unix milliseconds
    mutable std::int64_t mShownSecond = 0;  // the Unix second mShown is the calendar of
    mutable eng::DateTime mShown;
    mutable bool mShownKnown = false;
    Tape* mRecording = nullptr;
    bool mRecordingStarted = false;
    bool mWarnedResize = false;
    glm::vec2 mLastAt{0.0f};  // the pointer as the last recorded frame left it
    bool mLastDown = false;
    const Tape* mReplay = nullptr;
    std::size_t mReplayAt = 0;
    glm::vec2 mScale{1.0f};
    eng::Input mIgnored;
};

// Puts back what a tape (or `session`) holds as the store: {"keys": ..., "records": ...}.
void RestorePrefs(eng::PrefStore& store, const eng::OrderedJson& prefs);
