/*
 * Each frame goes through PollEvents and then NextFrameSeconds, in that order: the first fills in
 * the pointer, from the inner backend or from the replayed tape, and the second settles the
 * frame's time step. While recording, PollEvents appends a frame and NextFrameSeconds writes the
 * step into it; while replaying, both read the same tape frame and NextFrameSeconds then moves on
 * to the next. The steps add up to the game's seconds, which drive the pinned clock. RestorePrefs
 * stands apart and writes a tape's stored values into a preference store.
 */
#include "game/sim/tape_deck.h"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/pref_store.h"
#include "game/sim/tape.h"

void StepCount::Add(double dt) {
    ++mFrames;
    if (!mUneven && dt == eng::HeadlessBackend::kStep) return;
    // The first odd step turns the even frames before it into seconds, leaving out the current
    // one, which is added below: 120 even steps and then one of 0.05 give 2.0 + 0.05. From then on
    // even steps are added to the sum too.
    if (!mUneven) mSum = static_cast<double>(mFrames - 1) * eng::HeadlessBackend::kStep;
    mUneven = true;
    mSum += dt;
}

double StepCount::seconds() const {
    return mUneven ? mSum : static_cast<double>(mFrames) * eng::HeadlessBackend::kStep;
}

namespace {
std::int64_t UnixMillis(const eng::DateTime& t) { return t.ToUnixSeconds() * 1000 + t.millisecond; }

// Rounds towards minus infinity, where C++ division rounds towards zero: -1 ms belongs to second
// -1, which leaves now() with 999 ms instead of a negative millisecond.
std::int64_t FloorDiv1000(std::int64_t ms) {
    const std::int64_t q = ms / 1000;
    return ms % 1000 < 0 ? q - 1 : q;
}
}  // namespace

TapeDeck::TapeDeck(std::unique_ptr<eng::Backend> inner)
    : mInner(std::move(inner)), mBaseMillis(UnixMillis(mBase)) {}

void TapeDeck::PinClock(eng::FixedClock* clock, eng::DateTime base) {
    mClock = clock;
    // Takes off the seconds already counted, so the clock reads `base` at this moment even when
    // frames ran before the pin.
    mBase = base.AddSeconds(-mSteps.seconds());
    mBaseMillis = UnixMillis(mBase);
    mShownKnown = false;
    if (mClock) mClock->Set(now());
}

eng::DateTime TapeDeck::now() const {
    // The same sum as DateTime::AddSeconds, without its two time-zone conversions a frame.
    const std::int64_t ms = mBaseMillis + std::llround(mSteps.seconds() * 1000.0);
    const std::int64_t second = FloorDiv1000(ms);
    if (!mShownKnown || second != mShownSecond) {
        mShown = eng::DateTime::FromUnixSeconds(second);
        mShownSecond = second;
        mShownKnown = true;
    }
    eng::DateTime out = mShown;
    out.millisecond = static_cast<int>(ms - second * 1000);
    return out;
}

void TapeDeck::Record(Tape* tape) {
    mRecording = tape;
    mRecordingStarted = false;
    mWarnedResize = false;
}

void TapeDeck::Replay(const Tape* tape) {
    mReplay = tape;
    mReplayAt = 0;
    mScale = glm::vec2(1.0f);
}

std::size_t TapeDeck::framesLeft() const {
    return mReplay ? mReplay->frames.size() - mReplayAt : 0;
}

bool TapeDeck::PollEvents(eng::Input& input, eng::Screen& screen) {
    if (mReplay) {
        // The inner backend is still polled, because the screen and the answer whether to keep
        // running come from it.
        const bool running = mInner->PollEvents(mIgnored, screen);
        input.BeginFrame();
        // The index moves only in NextFrameSeconds, so the scale is settled while the first frame
        // is due. A 720 x 1280 tape on a 1080 x 1920 screen gives 1.5 both ways, and a pointer at
        // 100,200 lands on 150,300.
        if (mReplayAt == 0)
            mScale = {static_cast<float>(screen.width()) / static_cast<float>(mReplay->width),
                      static_cast<float>(screen.height()) / static_cast<float>(mReplay->height)};
        if (mReplayAt < mReplay->frames.size()) {
            const TapeFrame& f = mReplay->frames[mReplayAt];
            if (f.set) {
                const glm::vec2 at = glm::vec2(f.x, f.y) * mScale;
                if (f.canceled) {
                    // The pointer is set down here first, so the cancel that follows applies to a
                    // press at this position.
                    input.SetPointer(eng::Input::kMouseId, at, true);
                    input.CancelAll();
                } else {
                    input.SetPointer(eng::Input::kMouseId, at, f.down);
                }
            }
        }
        return running;
    }
    const bool running = mInner->PollEvents(input, screen);
    // What the frame will read, whatever events made it: a press and release inside one frame
    // shows as down now and up next frame, on the tape as in the input.
    const glm::vec2 at = input.mousePosition();
    const bool down = input.GetMouseButton(0);
    const bool moved = at != mLastAt || down != mLastDown;
    mLastAt = at;
    mLastDown = down;
    if (mRecording) {
        if (!mRecordingStarted) {
            mRecordingStarted = true;
            mRecording->width = screen.width();
            mRecording->height = screen.height();
        } else if (!mWarnedResize && !screen.resolutionSet() &&
                   (screen.width() != mRecording->width || screen.height() != mRecording->height)) {
            // The game's own lowering of its resolution replays; a window dragged to another
            // size does not.
            mWarnedResize = true;
            eng::Log::Warning(eng::Cat("TapeDeck: the screen went from ", mRecording->width, "x",
                                       mRecording->height, " to ", screen.width(), "x",
                                       screen.height(),
                                       " while recording; the tape keeps the first size, so its "
                                       "replay may go another way"));
        }
        TapeFrame f;
        f.canceled = std::any_of(input.touches().begin(), input.touches().end(), [](auto& t) {
            return t.fingerId == eng::Input::kMouseId && t.phase == eng::TouchPhase::Canceled;
        });
        // A cancel is put on the tape even when position and button match the frame before.
        f.set = f.canceled || moved;
        f.x = at.x;
        f.y = at.y;
        f.down = down;
        mRecording->frames.push_back(f);
    }
    return running;
}

double TapeDeck::NextFrameSeconds(const eng::Screen& screen) {
    // The inner backend keeps its pace even when the tape says how long the frame was.
    double dt = mInner->NextFrameSeconds(screen);
    // Once the tape has run out, the inner backend's own step stands, and PollEvents no longer
    // sets a pointer.
    if (mReplay && mReplayAt < mReplay->frames.size()) dt = mReplay->frames[mReplayAt++].dt;
    if (mRecording && !mRecording->frames.empty()) mRecording->frames.back().dt = dt;
    mLastStep = dt;
    mSteps.Add(dt);
    if (mClock) mClock->Set(now());
    return dt;
}

void RestorePrefs(eng::PrefStore& store, const eng::OrderedJson& prefs) {
    if (prefs.contains("keys") && prefs["keys"].is_object())
        for (const auto& [key, value] : prefs["keys"].items()) {
            // Values that are neither whole numbers nor strings are skipped without a message.
            if (value.is_number_integer()) {
                store.SetInt(key, value.get<int>());
            } else if (value.is_string()) {
                store.SetString(key, value.get<std::string>());
            }
        }
    // Records are stored as text: a string goes in as it is, anything else as its JSON, so an
    // object {"a":1} becomes the text {"a":1}.
    if (prefs.contains("records") && prefs["records"].is_object())
        for (const auto& [key, value] : prefs["records"].items())
            store.SetString(key, value.is_string() ? value.get<std::string>() : value.dump());
}
