#pragma once
// The page's tapes. "--record" (the page's ?record) puts the first run after the page opens on a
// tape, from the store it started on, and hands the tape to the page once the run is back in the
// lobby. "--replay" plays the tape the page fetched or was given (?replay=URL, a picked file) at
// its own pace, on a store of its own, and tells the page whether the run matched. Either way
// the ads come from the desktop's simulated network (?ads=, the --ads grammar) drawn in the
// game, so the run is the one a headless replay plays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/web/web_page.h"
#include "game/sim/run_watch.h"
#include "game/sim/tape.h"

namespace eng {
class Application;
class Backend;
class FixedClock;
class SimulatedHost;
struct AppOptions;
}  // namespace eng
class TapeDeck;

class PageTapes {
public:
    // Takes --record, --replay and --ads VALUE out of `args`. False (logged, and told to the
    // page) when the tape to replay is missing or damaged: the game then starts as usual.
    bool TakeArguments(std::vector<std::string>& args);
    bool active() const { return mRecording || mReplay.has_value(); }
    bool replaying() const { return mReplay.has_value(); }

    // Before the application exists: the pinned clock, the simulated host, for a replay the
    // tape's seed and a store in memory; returns the backend to hand the application.
    std::unique_ptr<eng::Backend> Prepare(eng::AppOptions& options,
                                          std::unique_ptr<eng::Backend> backend);
    // Once the application exists, before the game scene: the store a tape starts from.
    void BeforeGame(eng::Application& app);
    // Once the game scene is up: the ad pages, and the tape starts.
    void AfterGame(eng::Application& app);
    // The frame loop's hooks: watch the run, keep a replay at its own pace.
    eng::web::FrameHooks Hooks();

private:
    bool BeforeFrame();
    void AfterFrame();
    void Finish();

    bool mRecording = false;
    std::optional<Tape> mReplay;
    std::string mAds;
    Tape mTape;
    TapeDeck* mDeck = nullptr;
    eng::FixedClock* mClock = nullptr;
    eng::SimulatedHost* mHost = nullptr;
    std::optional<RunWatch> mWatch;
    bool mDone = false;
    double mStartMs = -1.0;  // the page's clock at the replay's first frame
};
