/*
 * Records a run played in the page as a tape, or replays one and reports whether it ended the
 * same. The calls go in order: TakeArguments, Prepare before the application exists, BeforeGame
 * and AfterGame on either side of loading the game scene, then the hooks around each frame.
 * Prepare puts in a simulated ad host, a fixed clock and a deck around the backend, and keeps
 * plain pointers to them while handing over ownership. BeforeFrame notices the end of the run, and
 * Finish sends the tape or the verdict to the page's script.
 */
#include "app/web/page_tapes.h"

#include <emscripten.h>

#include <sstream>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/host/simulated_host.h"
#include "engine/platform/application.h"
#include "engine/prefs/memory_pref_store.h"
#include "game/host/ad_overlay.h"
#include "game/sim/session_command.h"
#include "game/sim/tape_deck.h"

namespace {

// A page that sets no such handler is simply not told. The text is copied into script strings
// during the call, so the C++ strings may go right after it.
EM_JS(void, skyhop_tape_recorded_js, (const char* tape, const char* line), {
    if (Module["skyhopTapeRecorded"])
        Module["skyhopTapeRecorded"](UTF8ToString(tape), UTF8ToString(line));
});
EM_JS(void, skyhop_tape_replayed_js, (const char* line, const char* problem), {
    if (Module["skyhopTapeReplayed"])
        Module["skyhopTapeReplayed"](UTF8ToString(line), UTF8ToString(problem));
});

void TellReplayed(const std::string& line, const std::string& problem) {
    if (!problem.empty()) eng::Log::Error("tapes: " + problem);
    skyhop_tape_replayed_js(line.c_str(), problem.c_str());
}

}  // namespace

// Removes the tape options so that the parser of the start options does not warn about them.
// Returns false just when a replay was asked for and its tape cannot be played; mReplay is then
// empty.
bool PageTapes::TakeArguments(std::vector<std::string>& args) {
    bool replay = false;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--record") {
            mRecording = true;
        } else if (args[i] == "--replay") {
            replay = true;
        } else if (args[i] == "--ads" && i + 1 < args.size()) {
            mAds = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    if (mRecording && replay) {
        eng::Log::Warning("tapes: ?record and ?replay together; replaying only");
        mRecording = false;
    }
    if (!replay) return true;
    std::istringstream in(eng::web::ModuleText("skyhopReplayText"));
    std::string error;
    mReplay = ReadTape(in, &error);
    if (!mReplay) {
        TellReplayed("", "the tape to replay cannot be played: " + error);
        return false;
    }
    // Checked here so that a tape with bad ad settings is refused before Prepare, whose fallback
    // to the default ads would play a different run.
    if (const auto ads = eng::ParseSimulatedHostOptions(mReplay->ads); !ads.ok()) {
        TellReplayed("", "the tape's ad settings: " + ads.error);
        mReplay.reset();
        return false;
    }
    return true;
}

std::unique_ptr<eng::Backend> PageTapes::Prepare(eng::AppOptions& options,
                                                 std::unique_ptr<eng::Backend> backend) {
    eng::SimulatedHostOptions ads;
    const std::string adsText = mReplay ? mReplay->ads : mAds;
    if (!adsText.empty()) {
        const auto parsed = eng::ParseSimulatedHostOptions(adsText, ads);
        if (parsed.ok()) {
            ads = parsed.options;
        } else {
            eng::Log::Warning("tapes: ?ads=" + adsText + ": " + parsed.error +
                              "; recording with the default ads");
            // Cleared so that the tape's header does not name ads that were not used.
            mAds.clear();
        }
    }
    auto host = std::make_unique<eng::SimulatedHost>(ads);
    mHost = host.get();
    options.host = std::move(host);
    eng::DateTime start = eng::SystemClock().Now();
    if (mReplay) {
        options.seed = mReplay->seed;
        options.prefs = std::make_unique<eng::MemoryPrefStore>();  // nothing of the player's
        if (!mReplay->clock.empty()) start = *eng::DateTime::ParseIso8601(mReplay->clock);
    }
    auto clock = std::make_unique<eng::FixedClock>(start);
    mClock = clock.get();
    options.clock = std::move(clock);
    auto deck = std::make_unique<TapeDeck>(std::move(backend));
    mDeck = deck.get();
    mDeck->PinClock(mClock, start);
    mTape.clock = start.ToIso8601(false);
    return deck;
}

void PageTapes::BeforeGame(eng::Application& app) {
    eng::Services& svc = app.services();
    AdOverlay::Register();
    if (mReplay) {
        // A store saved at the start is restored before the scene loads; AfterGame restores the
        // other kind once the scene is up.
        if (mReplay->prefsAtStart) RestorePrefs(*svc.prefs, mReplay->prefs);
        // The run is played on the tape's screen, drawn stretched over the page's.
        svc.screen->SetResolution(mReplay->width, mReplay->height, svc.screen->fullScreen());
        return;
    }
    mTape.seed = app.seed();
    mTape.ads = mAds;
    mTape.bot = "page";
    mTape.level = svc.prefs->GetInt("ENDLESS_LEVEL", 1);
    // Copied before the game scene can change the store, since a replay must begin from the same
    // values.
    mTape.prefs = StoredPrefsJson(*svc.prefs);
    mTape.prefsAtStart = true;
    mTape.overlay = true;
    mDeck->Record(&mTape);
    eng::Log::Info(
        "tapes: recording the next run; the tape is offered once it is back in the lobby");
}

void PageTapes::AfterGame(eng::Application& app) {
    eng::Services& svc = app.services();
    if (mReplay && !mReplay->prefsAtStart) RestorePrefs(*svc.prefs, mReplay->prefs);
    // A tape made headless had no pages over the game, so its replay has none either.
    if (!mReplay || mReplay->overlay) AdOverlay::ShowOver(*svc.scene, *mHost);
    // The deck gets a pointer into mReplay, as it does to mTape when recording, so neither may be
    // reset or moved while it runs.
    if (mReplay) mDeck->Replay(&*mReplay);
    mWatch.emplace();
}

eng::web::FrameHooks PageTapes::Hooks() {
    if (!active()) return {};
    return {[this] { return BeforeFrame(); }, [this] { AfterFrame(); }};
}

bool PageTapes::BeforeFrame() {
    if (mDone) return !mReplay;  // a replay's last picture stays; a recorded page plays on
    if (mWatch && mWatch->Look()) {
        Finish();
        return !mReplay;
    }
    if (!mReplay) return true;
    if (mDeck->framesLeft() == 0) {
        mDone = true;
        TellReplayed("", "the tape ended before the run did");
        return false;
    }
    // At the tape's pace: a frame waits until the page's clock reaches the moment it began.
    const double now = emscripten_get_now();
    // A negative mStartMs means the replay has not begun. If the tape's steps so far add up to 500
    // ms, a call 480 ms after the start returns false and one at 500 ms returns true.
    if (mStartMs < 0) mStartMs = now;
    return mDeck->steps().seconds() * 1000.0 <= now - mStartMs;
}

void PageTapes::AfterFrame() {
    // Steps after the run's end are kept from the watch, whose report is already made.
    if (mWatch && !mDone) mWatch->Stepped(mDeck->lastStep());
}

void PageTapes::Finish() {
    mDone = true;
    RunReport report = mWatch->Finish(false);
    // A replay keeps nothing of its own: its line repeats what the recording said of its save,
    // as the desktop's replay does.
    if (mReplay) {
        const auto saved = mReplay->end.find("saved");
        if (saved != mReplay->end.end() && saved->is_boolean()) report.saved = saved->get<bool>();
    }
    const std::string line = report.ToJson();
    if (mReplay) {
        const std::string expected = mReplay->end["hash"].get<std::string>();
        TellReplayed(line, report.hash == expected ? ""
                                                   : "the run's hash " + report.hash +
                                                         " differs from the tape's " + expected);
        eng::Log::Info("tapes: replayed " + line);
        return;
    }
    // Detached first, so the deck adds nothing more while the tape is completed and written. The
    // report's JSON becomes the tape's end, and its hash is what a later replay compares with.
    mDeck->Record(nullptr);
    mTape.end = eng::OrderedJson::parse(line);
    std::ostringstream text;
    WriteTape(mTape, text);
    eng::Log::Info("tapes: recorded " + line);
    skyhop_tape_recorded_js(text.str().c_str(), line.c_str());
}
