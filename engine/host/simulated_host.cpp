/*
 * Stands in for the activity on a phone, running on a simulated clock, mNow. Calls by name all
 * reach Handle, which changes the ad slots, the page over the game and the vibration state, and
 * may return an answer. What the game learns later is queued by Send and waits for DeliverQueued.
 * Update moves the clock, finishes due loads and runs down the open page; OnDeliveryStart calls it
 * when the host follows the application's clock. Chances come from the host's own seeded engine,
 * so the same calls in the same order draw the same results.
 */
#include "engine/host/simulated_host.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/portable_math.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/time.h"

namespace eng {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The finite test matters to the callers' range checks: a NaN is neither below 0 nor above 1, so
// it would pass as a chance or a duration.
std::optional<double> ParseNumber(std::string_view s) {
    double value = 0;
    if (!ParseWhole(s, value) || !std::isfinite(value)) return std::nullopt;
    return value;
}

// "ms" is tried before "s" because it ends in the same letter; the other way round "500ms" would
// leave "500m". With this order it becomes 500 * 0.001 = 0.5 s. A number without a unit counts as
// seconds, and a negative one is refused.
std::optional<double> ParseSeconds(std::string_view s) {
    double scale = 1.0;
    if (s.size() > 2 && s.substr(s.size() - 2) == "ms") {
        scale = 0.001;
        s.remove_suffix(2);
    } else if (s.size() > 1 && s.back() == 's') {
        s.remove_suffix(1);
    }
    const auto value = ParseNumber(s);
    if (!value || *value < 0) return std::nullopt;
    return *value * scale;
}

// The match is exact and case-sensitive, so "On" is neither value. Nullopt keeps such a word apart
// from a real "off", and the option parser can report it.
std::optional<bool> ParseSwitch(std::string_view s) {
    for (std::string_view on : {"1", "on", "true", "yes"})
        if (s == on) return true;
    for (std::string_view off : {"0", "off", "false", "no"})
        if (s == off) return false;
    return std::nullopt;
}

std::optional<float> ParseChance(std::string_view s) {
    const auto value = ParseNumber(s);
    if (!value || *value < 0 || *value > 1) return std::nullopt;
    return static_cast<float>(*value);
}

// The first number after "<key>:" in a /proc text, in kB.
std::optional<double> ProcKilobytes(std::string_view text, std::string_view key) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A last line without a newline runs to the end of the text; pos then lands one past the
        // size and ends the loop.
        const std::size_t eol = std::min(text.find('\n', pos), text.size());
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // The line must be strictly longer than the key, or reading the character after the key
        // would go out of range. Requiring a colon there stops a key from matching a longer name
        // that merely begins with it.
        if (line.size() <= key.size() || line.substr(0, key.size()) != key ||
            line[key.size()] != ':')
            continue;
        line.remove_prefix(key.size() + 1);
        line = Trim(line);
        std::int64_t kb = 0;
        // Parsing stops at the first character that is not a digit, so the unit after the number
        // does no harm: "16384 kB" gives 16384.
        const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
        if (ec != std::errc() || kb < 0) return std::nullopt;
        return static_cast<double>(kb);
    }
    return std::nullopt;
}

std::string Megabytes(double kb) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << kb / 1024.0 << "MB";
    return out.str();
}

// Streams the buffer instead of asking for a size first, since files under /proc report a size of
// zero. A file that cannot be opened gives an empty string, and MemoryInfoText then answers with
// an empty string too.
std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The case numbers are positions in the HostValue variant, so reordering its alternatives means
// changing them here as well.
const char* TypeName(const HostArg& arg) {
    switch (arg.index()) {
        case 0:
            return "int64";
        case 1:
            return "int64[]";
        case 2:
            return "int32";
        default:
            return "string";
    }
}

// True when `args` has exactly the alternatives `Ts`, in order; logs the mismatch otherwise.
template <class... Ts>
bool ArgsAre(std::string_view method, std::span<const HostArg> args) {
    // The count is compared first because the fold below indexes args once per type. With no types
    // the fold is true, so ArgsAre<> accepts just an empty list.
    bool ok = args.size() == sizeof...(Ts);
    if (ok) {
        [[maybe_unused]] std::size_t i = 0;
        ok = (std::holds_alternative<Ts>(args[i++]) && ...);
    }
    if (!ok) {
        std::string got;
        for (const HostArg& a : args) got += std::string(got.empty() ? "" : ", ") + TypeName(a);
        Log::Warning(Cat("SimulatedHost: '", method, "' called with (", got,
                         ") — a phone would reject that signature; call ignored"));
    }
    return ok;
}

const char* KindName(SimulatedHost::AdKind kind) {
    switch (kind) {
        case SimulatedHost::AdKind::Banner:
            return "banner";
        case SimulatedHost::AdKind::Interstitial:
            return "interstitial";
        case SimulatedHost::AdKind::Rewarded:
            return "rewarded video";
        case SimulatedHost::AdKind::AppOpen:
            return "app-open ad";
    }
    return "?";
}

}  // namespace

// Reads comma-separated key=value items on top of `base`. Items are applied from left to right, so
// a repeated key takes its last readable value. A bad item is logged and added to result.error,
// with "; " between messages, and parsing goes on; the items that could be read still count.
SimulatedHostOptionsParse ParseSimulatedHostOptions(std::string_view text,
                                                    SimulatedHostOptions base) {
    SimulatedHostOptionsParse result{std::move(base), {}};
    SimulatedHostOptions& o = result.options;
    auto fail = [&](std::string why) {
        Log::Error(Cat("--ads: ", why));
        result.error += (result.error.empty() ? "" : "; ") + why;
    };
    std::size_t pos = 0;
    // pos may equal the size, after a trailing comma or for an empty text; that pass sees an empty
    // item and skips it. Taking the last item sets pos to size + 1, which ends the loop.
    while (pos <= text.size()) {
        const std::size_t comma = std::min(text.find(',', pos), text.size());
        const std::string_view item = Trim(text.substr(pos, comma - pos));
        pos = comma + 1;
        if (item.empty()) continue;
        const std::size_t eq = item.find('=');
        // Without '=' eq is npos, so the whole item becomes the key and the value stays empty. A
        // bare "fill" is therefore reported as unreadable, not as an unknown option.
        const std::string_view key = Trim(item.substr(0, eq));
        const std::string_view value =
            eq == std::string_view::npos ? "" : Trim(item.substr(eq + 1));
        bool known = true;
        bool ok = eq != std::string_view::npos && !value.empty();
        if (key == "fill" || key == "showfail") {
            const auto v = ok ? ParseChance(value) : std::nullopt;
            // The assignment inside the condition is intended: ok records whether the value was
            // parsed, and the field is written only then. "fill=1.5" is outside 0..1, so fillRate
            // stays as it was and the message at the end of the loop follows.
            if ((ok = v.has_value())) (key == "fill" ? o.fillRate : o.showFailRate) = *v;
        } else if (key == "load" || key == "ad" || key == "video" || key == "open" ||
                   key == "closeafter" || key == "splash") {
            const auto v = ok ? ParseSeconds(value) : std::nullopt;
            double& field = key == "load"         ? o.loadSeconds
                            : key == "ad"         ? o.interstitialSeconds
                            : key == "video"      ? o.rewardedSeconds
                            : key == "open"       ? o.appOpenSeconds
                            : key == "closeafter" ? o.closeAfterSeconds
                                                  : o.splashSeconds;
            if ((ok = v.has_value())) field = *v;
        } else if (key == "vibrator" || key == "preload") {
            const auto v = ok ? ParseSwitch(value) : std::nullopt;
            if ((ok = v.has_value())) (key == "vibrator" ? o.hasVibrator : o.preload) = *v;
        } else if (key == "outcome") {
            if (value == "finish")
                o.outcome = SimulatedAdOutcome::Finish;
            else if (value == "close")
                o.outcome = SimulatedAdOutcome::Close;
            else if (value == "fail")
                o.outcome = SimulatedAdOutcome::Fail;
            else
                ok = false;
        } else if (key == "seed") {
            std::uint32_t seed = 0;
            // Parses into a local, so that a failed read cannot leave a half-made value in the
            // options.
            if ((ok = ok && ParseWhole(value, seed))) o.seed = seed;
        } else if (key == "node") {
            if (ok) o.callbackNode = std::string(value);
        } else {
            known = false;
            fail(Cat("unknown option '", key,
                     "'; known: fill, load, ad, video, open, showfail, "
                     "outcome, closeafter, splash, vibrator, preload, seed, node"));
        }
        if (known && !ok)
            fail(Cat("cannot read '", item,
                     "' (write e.g. fill=0.8, load=2s, video=500ms, "
                     "outcome=close, vibrator=off, seed=7); '",
                     key, "' keeps its default"));
    }
    return result;
}

// The fields are total, available, resident and virtual size, in that order, joined by
// underscores. A total of 2048000 kB starts the text with "2000.0MB_". If one figure is missing
// the whole answer is empty, so a reader that splits the text does not meet a short list.
std::string MemoryInfoText(std::string_view meminfo, std::string_view selfStatus) {
    const auto total = ProcKilobytes(meminfo, "MemTotal");
    const auto available = ProcKilobytes(meminfo, "MemAvailable");
    const auto resident = ProcKilobytes(selfStatus, "VmRSS");
    const auto size = ProcKilobytes(selfStatus, "VmSize");
    if (!total || !available || !resident || !size) return {};
    return Megabytes(*total) + "_" + Megabytes(*available) + "_" + Megabytes(*resident) + "_" +
           Megabytes(*size);
}

// The seed is read from mOptions because `options` has been moved from by then; this needs
// mOptions declared before mRandom, as members are initialised in declaration order. The callbacks
// sent here wait in the queue, so receivers can still be registered before the first delivery.
// Preloading draws one chance per kind in the listed order, which makes that order part of what a
// seed reproduces.
SimulatedHost::SimulatedHost(SimulatedHostOptions options)
    : mOptions(std::move(options)), mRandom(mOptions.seed) {
    Send("OnAndroidReady");
    if (mOptions.preload)
        for (AdKind kind :
             {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen})
            Load(kind);
    Send("CorvaneSDKLoadComplete");
}

// An empty path tells RecordEvent to keep its lines in memory only.
std::filesystem::path SimulatedHost::analyticsFile() const {
    return mOptions.dataDir.empty() ? std::filesystem::path()
                                    : mOptions.dataDir / "analytics.jsonl";
}

void SimulatedHost::Update(double dt) {
    // Written as a negation so that a NaN step is turned away along with zero and negative ones. A
    // load with no delay therefore still waits for the first step that moves the clock.
    if (!(dt > 0)) return;
    const double before = mNow;
    mNow += dt;
    if (mSplash && mOptions.splashSeconds > 0 && mNow >= mOptions.splashSeconds) {
        mSplash = false;
        Log::Warning(Cat("SimulatedHost: no \"hideSplash\" within ", mOptions.splashSeconds,
                         " s; the splash goes by itself, as a phone's host lets it"));
    }
    // Loads finish in the order they are due, so their callbacks arrive in that order too.
    for (;;) {
        AdSlot* next = nullptr;
        AdKind nextKind = AdKind::Banner;
        for (AdKind kind :
             {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::AppOpen}) {
            AdSlot& ad = mAds[Index(kind)];
            // Picks the earliest due load, and on a tie the kind listed first. With loads due at
            // 3.0 (interstitial) and 3.5 (banner), one step to 4.0 finishes the interstitial first
            // although the banner leads the list. FinishLoad takes the slot out of Loading, so the
            // search runs dry.
            if (ad.state == LoadState::Loading && ad.readyAt <= mNow &&
                (!next || ad.readyAt < next->readyAt)) {
                next = &ad;
                nextKind = kind;
            }
        }
        if (!next) break;
        FinishLoad(nextKind);
    }
    if (mOverlay) {
        const double step = mNow - before;
        // A negative closeIn means that nobody closes the page early. A running timer cannot be
        // mistaken for that mark, because the step that brings it to zero or below ends the page
        // at once.
        if (mOverlay->closeIn >= 0) {
            mOverlay->closeIn -= step;
            // Close wins a tie with the end of the countdown: it was pressed first.
            if (mOverlay->closeIn <= 0) {
                EndOverlay(false);
                // EndOverlay has emptied mOverlay, so the countdown below must not touch it.
                return;
            }
        }
        // The privacy page is opened with zero seconds and has no countdown; without this test the
        // next step would end it.
        if (mOverlay->kind != OverlayKind::Privacy) {
            mOverlay->secondsLeft = std::max(0.0, mOverlay->secondsLeft - step);
            if (mOverlay->secondsLeft <= 0) EndOverlay(true);
        }
    }
}

// DeliverQueued calls this before it locks and takes the queue, so Update is free to post, and
// what it posts goes out in the same delivery. The step is the gap between the two clocks, which
// brings mNow level with the application's. If that clock has been set back, the gap is negative
// and Update ignores it.
void SimulatedHost::OnDeliveryStart() {
    if (!mOptions.followAppClock) return;
    if (const Time* time = svc().time) Update(time->realtimeSinceStartup() - mNow);
}

void SimulatedHost::ScriptNextAd(SimulatedAdOutcome outcome) { mScripted.push_back(outcome); }

// Scripted outcomes are used up in order, one for each ad that Show gets as far as starting; a
// show turned away earlier leaves the script alone. Once the script is empty, the outcome from the
// options applies.
SimulatedAdOutcome SimulatedHost::NextOutcome() {
    if (mScripted.empty()) return mOptions.outcome;
    const SimulatedAdOutcome next = mScripted.front();
    mScripted.pop_front();
    return next;
}

glm::vec2 SimulatedHost::ShakeOffset(float amplitude) const {
    if (!vibrating()) return {0.0f, 0.0f};
    // Two incommensurate rates, so the picture jitters instead of tracing a circle.
    const double t = mNow * 60.0;
    // The offset depends on mNow and not on how often it is asked for, so drawing twice at one
    // moment gives the same shift. Each component stays within the amplitude.
    return {amplitude * static_cast<float>(pm::Sin(t * 2.1)),
            amplitude * static_cast<float>(pm::Cos(t * 2.9))};
}

std::string SimulatedHost::OverlayCaption() const {
    if (!mOverlay) return {};
    // Rounded up, so 4.2 s left reads as 5 and a page with time still to run does not show 0.
    const long left = std::lround(std::ceil(mOverlay->secondsLeft));
    switch (mOverlay->kind) {
        case OverlayKind::Interstitial:
            return Cat("Advertisement - ", left, " s");
        case OverlayKind::Rewarded:
            return Cat("Rewarded video - ", left, " s left; closing now forfeits the reward");
        case OverlayKind::AppOpen:
            return Cat("Welcome back advertisement - ", left, " s");
        case OverlayKind::Privacy:
            return "Privacy agreement - close to return to the game";
    }
    return {};
}

// Ends the page as if watched to the end, while CloseOverlay ends it early. Only a rewarded video
// tells the two apart, by sending GetReward or leaving it out. Both need the test for an open
// page, since EndOverlay reads mOverlay without checking.
void SimulatedHost::WatchOverlay() {
    if (mOverlay) EndOverlay(true);
}

void SimulatedHost::CloseOverlay() {
    if (mOverlay) EndOverlay(false);
}

// Both callbacks are queued together, so the game sees the departure and the return in one
// delivery. No page is opened and the clock does not move.
void SimulatedHost::SimulateAppSwitch() {
    Send("OnMainActivityPaused");
    Send("OnRealAppResume");
}

void SimulatedHost::RequestStop() { Send("StopApp"); }

void SimulatedHost::DoCall(std::string_view method, std::span<const HostArg> args) {
    Handle(method, args);  // a plain call drops whatever the method returns
}

bool SimulatedHost::DoCallBool(std::string_view method, std::span<const HostArg> args) {
    // The method runs in full before its answer is examined. Asking for a boolean from
    // "loadRewardAd" still starts the load, and only then warns and reads false.
    const HostResult result = Handle(method, args);
    if (const bool* b = std::get_if<bool>(&result)) return *b;
    Log::Warning(Cat("SimulatedHost: '", method, "' does not answer a boolean; reading false"));
    return false;
}

std::string SimulatedHost::DoCallString(std::string_view method, std::span<const HostArg> args) {
    // Not const, so that the string can be moved out of the variant instead of copied.
    HostResult result = Handle(method, args);
    if (std::string* s = std::get_if<std::string>(&result)) return std::move(*s);
    Log::Warning(Cat("SimulatedHost: '", method, "' does not answer a string; reading \"\""));
    return {};
}

// Argument lists are checked before a method changes anything, so a mismatched call has no effect.
// The methods named in withArgs check their own lists in their branches; a new method that takes
// arguments must be added there too, or the empty-list check rejects it. Methods without an answer
// fall through to the empty result at the end.
HostResult SimulatedHost::Handle(std::string_view m, std::span<const HostArg> args) {
    // Every method but three takes no arguments.
    const bool withArgs = m == "vibrate" || m == "vibrateRepeat" || m == "RecordCorvaneEvent";
    if (!withArgs && !ArgsAre<>(m, args)) return {};

    if (m == "loadBannerAd")
        Load(AdKind::Banner);
    else if (m == "loadInterstitialAd")
        Load(AdKind::Interstitial);
    else if (m == "loadRewardAd")
        Load(AdKind::Rewarded);
    else if (m == "loadAppOpenAd")
        Load(AdKind::AppOpen);
    else if (m == "isInterstitialLoaded")
        return IsLoaded(AdKind::Interstitial);
    else if (m == "isRewardLoaded")
        return IsLoaded(AdKind::Rewarded);
    else if (m == "isAppOpenAdLoaded")
        return IsLoaded(AdKind::AppOpen);
    else if (m == "showInterstitialAd")
        Show(AdKind::Interstitial);
    else if (m == "showRewardAd")
        Show(AdKind::Rewarded);
    else if (m == "showAppOpenAd")
        Show(AdKind::AppOpen);
    else if (m == "closeBannerAd") {
        if (bannerShowing()) {
            // Emptying the slot is what lets a later "loadBannerAd" work, because Load ignores a
            // slot that is not Empty.
            mAds[Index(AdKind::Banner)].state = LoadState::Empty;
            Send("CloseBannerRefreshScreen");
        }
    } else if (m == "openPrivacyAgreement") {
        if (!mOverlay) Open(OverlayKind::Privacy, 0);
    } else if (m == "isSDKInitialized") {
        return true;
    } else if (m == "simulatePauseResume") {
        ++mPauseResumes;  // the activity's own pause/resume handling; nothing comes back
    } else if (m == "hideSplash") {
        mSplash = false;
    } else if (m == "hasVibrator") {
        return mOptions.hasVibrator;
    } else if (m == "vibrate") {
        if (!ArgsAre<std::int64_t>(m, args)) return {};
        const std::int64_t ms = std::get<std::int64_t>(args[0]);
        if (ms <= 0 || !mOptions.hasVibrator) {
            Log::Warning(
                Cat("SimulatedHost: vibrate(", ms, ") ignored",
                    mOptions.hasVibrator ? " (not a positive duration)" : " (no vibrator)"));
            return {};
        }
        RecordVibration({mNow, ms, {}, -1});
        // The later end wins, so a short buzz does not cut a longer one: 500 ms started at 10.0
        // still ends at 10.5 after a 100 ms call at 10.1. An endless pattern also stays endless
        // here.
        mVibrateUntil = std::max(mVibrateUntil, mNow + static_cast<double>(ms) / 1000.0);
    } else if (m == "vibrateRepeat") {
        if (!ArgsAre<std::vector<std::int64_t>, std::int32_t>(m, args)) return {};
        const auto& pattern = std::get<std::vector<std::int64_t>>(args[0]);
        const std::int32_t repeat = std::get<std::int32_t>(args[1]);
        // repeat is -1 for a single run or else an index into the pattern. The test for an empty
        // pattern is needed on its own, since all_of is true for no elements and -1 would pass the
        // bounds.
        const bool valid =
            !pattern.empty() &&
            std::all_of(pattern.begin(), pattern.end(), [](auto v) { return v >= 0; }) &&
            repeat >= -1 && repeat < static_cast<std::int32_t>(pattern.size());
        if (!valid || !mOptions.hasVibrator) {
            Log::Warning(Cat("SimulatedHost: vibrateRepeat with ", pattern.size(),
                             " durations, repeat ", repeat, " ignored",
                             mOptions.hasVibrator
                                 ? " (needs durations >= 0 and -1 <= repeat < count)"
                                 : " (no vibrator)"));
            return {};
        }
        RecordVibration({mNow, 0, pattern, repeat});
        double total = 0;
        // Adds up all the durations, so {0, 200, 100, 200} lasts 0.5 s from mNow.
        for (std::int64_t v : pattern) total += static_cast<double>(v) / 1000.0;
        // A repeating pattern runs until "cancel".
        mVibrateUntil = repeat >= 0 ? std::numeric_limits<double>::infinity()
                                    : std::max(mVibrateUntil, mNow + total);
    } else if (m == "cancel") {
        // Also brings the infinite end of a repeating pattern back to the present.
        mVibrateUntil = mNow;
    } else if (m == "getMemoryInfo") {
        return MemoryInfoText(ReadWhole("/proc/meminfo"), ReadWhole("/proc/self/status"));
    } else if (m == "RecordCorvaneEvent") {
        if (!ArgsAre<std::string, std::string, std::string>(m, args)) return {};
        RecordEvent(std::get<std::string>(args[0]), std::get<std::string>(args[1]),
                    std::get<std::string>(args[2]));
    } else {
        Log::Warning(Cat("SimulatedHost: the activity has no method '", m, "'; call ignored"));
    }
    return {};
}

// UnitFloat stays below 1, so a chance of 0 always fails and a chance of 1 always succeeds. The
// engine advances even then, so changing a rate does not by itself shift the numbers drawn by
// later rolls.
bool SimulatedHost::Roll(float chance) { return UnitFloat(mRandom) < chance; }

void SimulatedHost::Load(AdKind kind) {
    AdSlot& ad = mAds[Index(kind)];
    if (ad.state != LoadState::Empty) return;  // an SDK ignores a second request meanwhile
    ad.state = LoadState::Loading;
    // Only the due time is set here; the slot stays in Loading until an Update reaches it, and a
    // repeated request in between neither restarts the wait nor draws another chance.
    ad.readyAt = mNow + mOptions.loadSeconds;
    ad.willFill = Roll(mOptions.fillRate);  // drawn now, so the outcome follows the call order
}

void SimulatedHost::FinishLoad(AdKind kind) {
    AdSlot& ad = mAds[Index(kind)];
    ad.state = ad.willFill ? LoadState::Ready : LoadState::Empty;
    if (ad.willFill) {
        if (kind == AdKind::Banner) Send("OpenBannerRefreshScreen");  // a banner shows itself
        return;
    }
    switch (kind) {
        case AdKind::Banner:
            Send("BannerLoadFail");
            break;
        case AdKind::Interstitial:
            Send("InterstitialLoadFail");
            break;
        case AdKind::Rewarded:
            Send("RewardLoadFail");
            break;
        case AdKind::AppOpen:
            Send("AppOpenAdLoadFail");
            break;
    }
}

// The order of the checks decides the answer. A rewarded video that is not ready reports
// RewardLoadNotFinish even when a page is open; one that is ready but covered by a page reports
// RewardShowFailed. In both cases, and for the other kinds turned away here, the slot keeps its
// state, so a ready ad can be shown later.
void SimulatedHost::Show(AdKind kind) {
    AdSlot& ad = mAds[Index(kind)];
    if (kind == AdKind::Rewarded && ad.state != LoadState::Ready) {
        Send("RewardLoadNotFinish");
        return;
    }
    if (ad.state != LoadState::Ready || mOverlay) {
        if (kind == AdKind::Rewarded) {
            Send("RewardShowFailed");  // a video over another page cannot start
            return;
        }
        Log::Warning(Cat("SimulatedHost: show ", KindName(kind), " with ",
                         mOverlay ? "another page already over the game" : "none loaded",
                         "; nothing shown (a phone stays silent too)"));
        return;
    }
    ad.state = LoadState::Empty;  // shown or failed, the ad is used up
    SimulatedAdOutcome outcome = NextOutcome();
    // The roll comes last in the condition, so other kinds and videos already set to fail draw
    // nothing from the engine.
    if (kind == AdKind::Rewarded && outcome != SimulatedAdOutcome::Fail &&
        Roll(mOptions.showFailRate))
        outcome = SimulatedAdOutcome::Fail;
    if (outcome == SimulatedAdOutcome::Fail) {
        switch (kind) {
            case AdKind::Rewarded:
                Send("RewardShowFailed");
                break;
            // The host reports the close of an interstitial it could not show, or the game
            // would wait for it forever.
            case AdKind::Interstitial:
                Send("InterstitialClose");
                break;
            default:
                Send("AppOpenAdClose");
                break;
        }
        return;
    }
    // Clamping to zero keeps a negative closeAfterSeconds from reading as the -1 that means no
    // early close. A value of 0 closes the page on the next step of the clock.
    const double closeIn =
        outcome == SimulatedAdOutcome::Close ? std::max(0.0, mOptions.closeAfterSeconds) : -1;
    switch (kind) {
        case AdKind::Interstitial:
            Open(OverlayKind::Interstitial, mOptions.interstitialSeconds, closeIn);
            break;
        case AdKind::Rewarded:
            Open(OverlayKind::Rewarded, mOptions.rewardedSeconds, closeIn);
            break;
        default:
            Open(OverlayKind::AppOpen, mOptions.appOpenSeconds, closeIn);
            break;
    }
}

// Callers first make sure that no page is open: assigning over one would drop it without its
// closing callbacks. The activity count travels as text, here "1", because a callback's argument
// is a string.
void SimulatedHost::Open(OverlayKind kind, double seconds, double closeIn) {
    mOverlay = Overlay{kind, seconds, seconds, closeIn};
    mActivityCount = 1;
    Send("OnMainActivityPaused");
    Send("OnOtherActivityStarted", std::to_string(mActivityCount));
}

void SimulatedHost::EndOverlay(bool watched) {
    // The kind is copied out because reset destroys the page it belongs to.
    const OverlayKind kind = mOverlay->kind;
    mOverlay.reset();
    mActivityCount = 0;
    // A phone reports the ad's own close first, then the return to the game's activity, and
    // then, as after any other stay away, that the game is in front again.
    if (kind == OverlayKind::Interstitial) {
        Send("InterstitialClose");
    } else if (kind == OverlayKind::AppOpen) {
        Send("AppOpenAdClose");
    } else if (kind == OverlayKind::Rewarded) {
        // Queued ahead of RewardClose, so the game already knows of the reward when it hears that
        // the video has closed.
        if (watched) Send("GetReward");
        Send("RewardClose");
    }
    Send("OnReturnFromOtherActivity", std::to_string(mActivityCount));
    Send("OnRealAppResume");
}

void SimulatedHost::RecordVibration(Vibration vibration) {
    if (mVibrations.capacity() < kMaxVibrations) mVibrations.reserve(kMaxVibrations);
    // A full list drops its older half in one go, so the remaining entries are not shifted on each
    // new one. With a limit of 8, the ninth vibration would erase four and leave five. The newest
    // entry stays last.
    if (mVibrations.size() >= kMaxVibrations)
        mVibrations.erase(mVibrations.begin(), mVibrations.begin() + static_cast<std::ptrdiff_t>(
                                                                         mVibrations.size() / 2));
    mVibrations.push_back(std::move(vibration));
}

void SimulatedHost::RecordEvent(const std::string& name, const std::string& p1,
                                const std::string& p2) {
    nlohmann::ordered_json line;
    // Rounded to whole milliseconds: 1.23456 is written as 1.235.
    line["t"] = std::round(mNow * 1000.0) / 1000.0;
    line["event"] = name;
    line["param1"] = p1;
    line["param2"] = p2;
    // Bad UTF-8 from a caller becomes U+FFFD instead of an exception.
    mAnalytics.push_back(
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    const std::filesystem::path file = analyticsFile();
    if (file.empty()) return;
    // The error code form does not throw. If the folder cannot be made, opening the file fails and
    // the check below reports it.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::app | std::ios::binary);
    out << mAnalytics.back() << '\n';
    // Writes are buffered, so a full disk may show only once they are flushed; testing the stream
    // earlier could miss it. The flag limits the warning to the first failure, while later events
    // still try the file.
    out.flush();
    if (!out && !mWarnedAnalyticsFile) {
        mWarnedAnalyticsFile = true;
        Log::Warning(Cat("SimulatedHost: cannot append to ", file.string(),
                         "; analytics stay in memory — is the data folder writable?"));
    }
}

// Only queues the callback; no handler runs inside this call. Methods here can therefore send in
// the middle of a change, and the handlers meet the finished state.
void SimulatedHost::Send(std::string_view method, std::optional<std::string> arg) {
    Post(mOptions.callbackNode, std::string(method), std::move(arg));
}

}  // namespace eng
