#pragma once
// A desktop stand-in for the phone activity: a believable ad network (loads that take time and
// sometimes fail, seeded), full-screen ads as an overlay with a countdown that the player
// watches or closes early, a splash, a privacy page, vibration, memory figures and an
// analytics log. It speaks the game's wire protocol and posts callbacks in the order a phone
// sends them. Time moves through Update(dt), or with the application's real clock at each
// delivery (followAppClock), so tests drive it with a fake clock either way.
// Main thread only, except Post (inherited), which stays safe from any thread.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/host/host_channel.h"

namespace eng {

// What the simulated player does with a full-screen ad once it is on screen.
enum class SimulatedAdOutcome {
    Finish,  // sits through the countdown: a rewarded video pays
    Close,   // closes it after closeAfterSeconds, before the end: no reward
    Fail,    // it cannot be shown: a video reports "RewardShowFailed", the other kinds report
             // their close at once (so the game carries on)
};

struct SimulatedHostOptions {
    float fillRate = 0.9f;             // chance a load succeeds, 0..1            ("fill")
    double loadSeconds = 2.0;          // time one load takes                     ("load")
    double interstitialSeconds = 5.0;  // countdown of an interstitial            ("ad")
    double rewardedSeconds = 15.0;     // countdown of a rewarded video           ("video")
    double appOpenSeconds = 4.0;       // countdown of an app-open ad             ("open")
    float showFailRate = 0.0f;         // chance a loaded rewarded video won't show ("showfail")
    SimulatedAdOutcome outcome = SimulatedAdOutcome::Finish;  // unless scripted ("outcome")
    double closeAfterSeconds = 1.0;  // when a Close outcome presses close      ("closeafter")
    double splashSeconds = 10.0;     // the splash leaves by itself after this; 0: never ("splash")
    bool hasVibrator = true;         //                                         ("vibrator")
    bool preload = true;             // load every kind at start, as an ad SDK does ("preload")
    std::uint32_t seed = 1;          //                                         ("seed")
    std::string callbackNode = "SSPManager";  // node the callbacks are addressed to ("node")
    // Folder of the analytics log (analytics.jsonl); empty keeps the lines in memory only.
    std::filesystem::path dataDir;
    // Each delivery first brings host time up to svc().time's real time, so inside an
    // Application the host needs no Update() calls. Without svc().time nothing moves.
    bool followAppClock = true;
};

struct SimulatedHostOptionsParse {
    SimulatedHostOptions options;  // bad items keep their value from the base
    std::string error;  // empty when every item was read; else what was wrong, and how to write it
    bool ok() const { return error.empty(); }
};

// Reads "fill=0.8,load=2s,video=500ms,outcome=close,seed=7" over `base` (the keys are those
// quoted above; durations in seconds, with an optional "s" or "ms"; switches 0/1, on/off,
// true/false; outcome finish/close/fail). Each bad or unknown item is logged as an error and
// named in `error`; the other items still apply. A program should refuse to start on !ok().
SimulatedHostOptionsParse ParseSimulatedHostOptions(std::string_view text,
                                                    SimulatedHostOptions base = {});

// "getMemoryInfo"'s reply from the texts of /proc/meminfo and /proc/self/status: system total,
// available, the process's resident size and its total (virtual) size, in MB, joined by '_'.
// Empty when a figure is missing.
std::string MemoryInfoText(std::string_view meminfo, std::string_view selfStatus);

class SimulatedHost : public HostChannel {
public:
    enum class AdKind { Banner, Interstitial, Rewarded, AppOpen };
    enum class OverlayKind { Interstitial, Rewarded, AppOpen, Privacy };

    // A full-screen page over the game. Ads count down; the privacy page waits to be closed.
    // The window program draws it from these figures and routes its two buttons to
    // WatchOverlay() / CloseOverlay().
    struct Overlay {
        OverlayKind kind;
        double seconds;      // the whole countdown; 0 for the privacy page
        double secondsLeft;  // what the window shows on the close button
        // The simulated player presses close when this reaches 0; negative: never (it
        // watches, or, for the privacy page, a real player has to close it).
        double closeIn = -1;
    };
    struct Vibration {
        double at;                          // host time it started
        std::int64_t milliseconds;          // one pulse ("vibrate"); 0 for a pattern
        std::vector<std::int64_t> pattern;  // "vibrateRepeat": off, on, off, on ... in ms
        std::int32_t repeat = -1;           // index to repeat the pattern from; -1 once
    };

    explicit SimulatedHost(SimulatedHostOptions options = {});

    // Advances host time by real seconds: finishes due loads, runs the overlay's countdown
    // (an ad that runs out counts as watched), ends vibrations and an overstayed splash.
    // Inside an Application with followAppClock this happens by itself at each delivery.
    void Update(double dt);
    double now() const { return mNow; }
    const SimulatedHostOptions& options() const { return mOptions; }

    const std::optional<Overlay>& overlay() const { return mOverlay; }
    // The player watches to the end: as if the countdown ran out now (a rewarded video pays).
    void WatchOverlay();
    // The player closes the overlay before the end: no reward.
    void CloseOverlay();
    // One line for the window to print on the overlay ("Rewarded video - 12 s left ...").
    std::string OverlayCaption() const;

    // The next full-screen ad that gets shown ends this way, overriding options().outcome;
    // several queue up, one per ad. Requests that find no ad loaded do not use one up.
    void ScriptNextAd(SimulatedAdOutcome outcome);
    std::size_t scriptedAds() const { return mScripted.size(); }

    bool splashShowing() const { return mSplash; }
    bool bannerShowing() const { return mAds[Index(AdKind::Banner)].state == LoadState::Ready; }
    bool IsLoaded(AdKind kind) const { return mAds[Index(kind)].state == LoadState::Ready; }
    bool IsLoading(AdKind kind) const { return mAds[Index(kind)].state == LoadState::Loading; }
    // Other activities (ads, the privacy page) open over the game.
    int activityCount() const { return mActivityCount; }

    bool vibrating() const { return mNow < mVibrateUntil; }
    // How far to move the whole picture this frame to show the vibration as a shake, in
    // reference-canvas pixels (720 x 1280); zero while nothing vibrates.
    glm::vec2 ShakeOffset(float amplitude = 8.0f) const;
    // The most recent vibrations, oldest first. A headless session vibrates every bounce for
    // hours: past the cap the older half goes, and the record, reserved at its cap on the first
    // vibration, stops allocating.
    static constexpr std::size_t kMaxVibrations = 1024;
    const std::vector<Vibration>& vibrations() const { return mVibrations; }
    int pauseResumeCount() const { return mPauseResumes; }

    // The player leaves the app and comes back to it by hand.
    void SimulateAppSwitch();
    // The host asks the game to quit (back key on its exit dialog).
    void RequestStop();

    // Every analytics line written so far, oldest first; also appended to analyticsFile().
    const std::vector<std::string>& analyticsLines() const { return mAnalytics; }
    std::filesystem::path analyticsFile() const;

protected:
    void DoCall(std::string_view method, std::span<const HostArg> args) override;
    bool DoCallBool(std::string_view method, std::span<const HostArg> args) override;
    std::string DoCallString(std::string_view method, std::span<const HostArg> args) override;
    void OnDeliveryStart() override;

private:
    enum class LoadState { Empty, Loading, Ready };
    struct AdSlot {
        LoadState state = LoadState::Empty;
        double readyAt = 0;  // when a load in progress ends
        bool willFill = false;
    };
    static constexpr std::size_t Index(AdKind kind) { return static_cast<std::size_t>(kind); }

    HostResult Handle(std::string_view method, std::span<const HostArg> args);
    void Load(AdKind kind);
    void FinishLoad(AdKind kind);
    void Show(AdKind kind);
    void Open(OverlayKind kind, double seconds, double closeIn = -1);
    SimulatedAdOutcome NextOutcome();
    void EndOverlay(bool watched);
    void RecordEvent(const std::string& name, const std::string& p1, const std::string& p2);
    void Send(std::string_view method, std::optional<std::string> arg = std::nullopt);
    bool Roll(float chance);
    void RecordVibration(Vibration vibration);

    SimulatedHostOptions mOptions;
    std::mt19937 mRandom;
    double mNow = 0;
    AdSlot mAds[4];
    std::optional<Overlay> mOverlay;
    bool mSplash = true;
    std::deque<SimulatedAdOutcome> mScripted;
    int mActivityCount = 0;
    double mVibrateUntil = 0;
    std::vector<Vibration> mVibrations;
    int mPauseResumes = 0;
    std::vector<std::string> mAnalytics;
    bool mWarnedAnalyticsFile = false;
};

}  // namespace eng
