#pragma once
// The real game scene without a window, played through its own input: a bot presses the
// screens' buttons and steers with the pointer; the simulated host plays the ads. Used by
// `skyhop-sim play` and `session` and by the end-to-end tests.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/host/simulated_host.h"
#include "game/sim/bot.h"
#include "game/sim/ui_driver.h"

namespace eng {
class Application;
class FixedClock;
class PrefStore;
}  // namespace eng
class GameBoot;
class GameManager;
class UIBase;
struct Tape;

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
    // Not printed: what tests look for along the way.
    std::vector<std::string> screens;  // every screen that came on top, in order
    int bonus = 0;                     // what the level's reward screen last said it pays

    std::string ToJson() const;
};

class PlaySession {
public:
    struct Options {
        std::filesystem::path assetRoot;  // the build's copy of assets/
        std::filesystem::path dataDir;    // empty: preferences in memory
        std::uint32_t seed = 1;
        eng::SimulatedHostOptions ads;       // the host stand-in
        std::optional<eng::DateTime> clock;  // pinned local time that moves with the frames
        double maxRunSeconds = 900.0;        // game seconds before a run counts as stuck
        // Runs at every launch once the application exists, before the game registers its
        // types and pictures: a test installs its stand-ins here (they come first).
        std::function<void(eng::Application&)> beforeGame;
    };

    // Makes `dir` for the store when it is missing; false with the reason when it names a file
    // or cannot be made (the commands say so and exit 2, before anything starts).
    static bool PrepareDataDir(const std::filesystem::path& dir, std::string& why);

    explicit PlaySession(Options options);
    ~PlaySession();

    // Plays one run from the lobby back to the lobby. Null with `error` when the game got stuck
    // (a screen the bot cannot leave, no lobby).
    std::optional<RunReport> PlayRun(Bot& bot, std::string* error);
    // Runs frames until `done` holds or `seconds` of game time pass; false on the timeout.
    bool RunUntil(const std::function<bool()>& done, double seconds);
    // One frame with the driver's pointer; `bot` steers when given.
    void Frame(Bot* bot = nullptr);
    void Seconds(double seconds);
    // Quits, moves the clock by `days` and starts the game again on the same store.
    void Relaunch(double days);

    eng::Application& app() { return *mApp; }
    eng::SimulatedHost& host() { return *mHost; }
    UiDriver& ui() { return mUi; }
    eng::PrefStore& prefs();
    GameManager* game() const;
    const Options& options() const { return mOptions; }
    eng::DateTime now() const;
    // Game seconds the top shown screen has been on top (0 on the frame it came up).
    double TopScreenSeconds() const { return mTopSeconds; }
    // From the next frame on, every frame's pointer goes onto `tape` (which must outlive it).
    void Record(Tape* tape) { mRecording = tape; }
    // From the next frame on, the pointer comes from `tape` frame by frame instead of the driver
    // or a bot, and PlayRun presses nothing; a run that outlasts the tape fails.
    void Replay(const Tape* tape) {
        mReplay = tape;
        mReplayAt = 0;
    }
    // A full-screen ad is over the game: nothing under it can be tapped.
    bool adShowing() const;

private:
    void Launch();
    // Taps what a player taps on `screen` to carry on; false when the bot has no rule for it or
    // every control it would press is spent.
    bool HandleScreen(UIBase& screen, Bot& bot, bool& revived);
    enum class Press { Done, Waiting, Unavailable };
    // One press of `handler` per showing of the top screen: again only when the control is still
    // there after kRetrySeconds without an ad, and at most kMaxTries times.
    Press PressOnce(UIBase& screen, std::string_view handler);

    Options mOptions;
    std::unique_ptr<eng::PrefStore>
        mMemory;  // the store without a data folder; outlives relaunches
    std::unique_ptr<eng::Application> mApp;
    std::unique_ptr<GameBoot> mBoot;
    eng::SimulatedHost* mHost = nullptr;
    eng::FixedClock* mClock = nullptr;
    eng::DateTime mClockBase;  // what the clock read at launch
    long mFramesSinceLaunch = 0;
    UiDriver mUi;
    // The top screen and how long it has been on top: the bot waits for its opening.
    const UIBase* mTop = nullptr;
    double mTopSeconds = 0.0;
    std::map<std::string, int, std::less<>> mTries;  // presses per handler on this showing of mTop
    double mQuietSeconds = 0.0;
    Tape* mRecording = nullptr;
    const Tape* mReplay = nullptr;
    std::size_t mReplayAt =
        0;  // the tape's next frame  // game seconds since the last press with no ad over the game
};
