/*
 * Drives the game scene in a headless Application, one fixed step at a time, and reports how a run
 * went. Launch builds the application around a settable clock, a simulated host and an input
 * script; that script feeds the game from mUi or from a replay tape. PlayRun reads the game's
 * state before each step, lets HandleScreen and PressOnce start a press in mUi, then calls Frame,
 * which steers, moves the clock and steps the game. The raw pointers mClock and mHost belong to
 * the current application, so Relaunch tears down and rebuilds in a fixed order.
 */
#include "game/sim/play_session.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/clock.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "game/core/x_singleton.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/scene/game_boot.h"
#include "game/screens/ui_passed_reward.h"
#include "game/sim/tape.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr double kStep = eng::HeadlessBackend::kStep;
// A player reads a screen before tapping it; openings pulse for 0.3 s.
constexpr double kReadSeconds = 0.6;
// A second press of one control waits this long with no ad up: a tap lost in a transition, or a
// revive video that did not pay. After kMaxTries the bot takes another way out.
constexpr double kRetrySeconds = 3.0;
constexpr int kMaxTries = 3;

// Hands an Application the session's own memory store, so a relaunch keeps what the player owns.
class SharedStore final : public eng::PrefStore {
public:
    explicit SharedStore(eng::PrefStore& inner) : mInner(inner) {}
    int GetInt(std::string_view key, int fallback) override { return mInner.GetInt(key, fallback); }
    void SetInt(std::string_view key, int value) override { mInner.SetInt(key, value); }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        return mInner.GetString(key, fallback);
    }
    void SetString(std::string_view key, std::string_view value) override {
        mInner.SetString(key, value);
    }
    bool HasKey(std::string_view key) override { return mInner.HasKey(key); }
    std::optional<std::string> StoredText(std::string_view key) override {
        return mInner.StoredText(key);
    }
    void DeleteKey(std::string_view key) override { mInner.DeleteKey(key); }
    void DeleteAll() override { mInner.DeleteAll(); }
    bool Save() override { return mInner.Save(); }

private:
    // Held by reference: the application destroys this wrapper with itself, while mMemory and the
    // values in it stay for the next launch.
    eng::PrefStore& mInner;
};

// FNV-1a over the bytes of `value`.
template <typename T>
void Mix(std::uint64_t& hash, const T& value) {
    // The raw bytes are hashed, so two floats must match bit for bit: 0.0 and -0.0 compare equal
    // yet give different hashes.
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
}

// Level 1 stands for a store that has no level yet, 0 for no preference service at all.
int StoredLevel() { return eng::svc().prefs ? eng::svc().prefs->GetInt("ENDLESS_LEVEL", 1) : 0; }

}  // namespace

std::string RunReport::ToJson() const {
    eng::OrderedJson j;
    j["level"] = level;
    j["result"] = result;
    j["bounces"] = bounces;
    j["points"] = points;
    j["diamonds"] = diamonds;
    j["revives"] = revives;
    j["finalLevel"] = finalLevel;
    // Kept to one decimal: 12.34 is written as 12.3 and 12.36 as 12.4. autoJumps, endZ and
    // endSeconds stay out of the JSON too.
    j["seconds"] = std::round(seconds * 10.0) / 10.0;
    j["hash"] = hash;
    return j.dump();
}

bool PlaySession::PrepareDataDir(const std::filesystem::path& dir, std::string& why) {
    // The error_code overloads keep a bad path from throwing; both failures come back through
    // `why`.
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (std::filesystem::exists(dir, ec)) {
        why = "names a file, not a folder";
        return false;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        why = "cannot make the folder: " + ec.message();
        return false;
    }
    return true;
}

PlaySession::PlaySession(Options options) : mOptions(std::move(options)) {
    // Read once: from here on the time comes from the frame count, so the session does not follow
    // the system clock while it runs.
    mClockBase = mOptions.clock ? *mOptions.clock : eng::SystemClock().Now();
    Launch();
}

// The boot was built on *mApp, so it goes first; the process-wide game state is reset last, after
// both are gone.
PlaySession::~PlaySession() {
    mBoot.reset();
    mApp.reset();
    GameBoot::ResetProcessState();
}

void PlaySession::Launch() {
    GameBoot::ResetProcessState();
    eng::AppOptions app;
    app.assetRoot = mOptions.assetRoot;
    app.seed = mOptions.seed;
    auto clock = std::make_unique<eng::FixedClock>(mClockBase);
    // The raw pointer is taken before the move hands the clock to the application; it holds until
    // mApp is reset, and Frame sets the time through it.
    mClock = clock.get();
    app.clock = std::move(clock);
    if (mOptions.dataDir.empty()) {
        // Made on the first launch only. A new store here would lose the player's data on each
        // relaunch.
        if (!mMemory) mMemory = std::make_unique<eng::MemoryPrefStore>();
        app.prefs = std::make_unique<SharedStore>(*mMemory);
    } else {
        // The store then keeps the player's data in memory, and says so.
        if (std::string why; !PrepareDataDir(mOptions.dataDir, why))
            eng::Log::Error(
                eng::Cat("PlaySession: data folder ", mOptions.dataDir.string(), " ", why));
        app.prefsFile = eng::SqlitePrefStore::DefaultPath(mOptions.dataDir.string());
    }
    eng::SimulatedHostOptions ads = mOptions.ads;
    if (ads.dataDir.empty()) ads.dataDir = mOptions.dataDir;
    auto host = std::make_unique<eng::SimulatedHost>(ads);
    mHost = host.get();
    app.host = std::move(host);
    auto backend = std::make_unique<eng::HeadlessBackend>(720, 1280);
    // The script captures the session, which owns the application that runs it. A replay takes one
    // tape frame per call and returns before mUi and the recorder, so a replayed run is not
    // recorded again.
    backend->SetInputScript([this](eng::Input& input, long) {
        if (mReplay) {
            if (mReplayAt >= mReplay->frames.size()) return;
            const TapeFrame& f = mReplay->frames[mReplayAt++];
            if (f.set) input.SetPointer(eng::Input::kMouseId, {f.x, f.y}, f.down);
            return;
        }
        mUi.Apply(input);
        if (mRecording) {
            const UiDriver::Written w = mUi.lastWritten();
            mRecording->frames.push_back({kStep, w.set, w.at.x, w.at.y, w.down});
        }
    });
    mApp = std::make_unique<eng::Application>(std::move(app), std::move(backend));
    if (mOptions.beforeGame) mOptions.beforeGame(*mApp);
    mBoot = std::make_unique<GameBoot>(*mApp);
    mFramesSinceLaunch = 0;
    // The old pointer may name a screen of the application before. With null, the first screen
    // shown counts as a new top, and Frame then clears mTries.
    mTop = nullptr;
    mTopSeconds = 0.0;
    if (!mBoot->LoadGameScene()) eng::Log::Error("PlaySession: the game scene did not load");
}

void PlaySession::Relaunch(double days) {
    // Taken while mClockBase and mFramesSinceLaunch still describe the old launch. Half a day adds
    // 0.5 * 86400 = 43200 s to the time reached so far.
    const eng::DateTime next = now().AddSeconds(days * 86400.0);
    mBoot.reset();
    mApp.reset();  // saves the store
    mClockBase = next;
    Launch();
}

eng::PrefStore& PlaySession::prefs() { return *mApp->services().prefs; }
GameManager* PlaySession::game() const { return GameManager::instance; }
eng::DateTime PlaySession::now() const {
    // Multiplied out from the frame count each time, so rounding errors do not pile up over a long
    // session.
    return mClockBase.AddSeconds(static_cast<double>(mFramesSinceLaunch) * kStep);
}

void PlaySession::Frame(Bot* bot) {
    GameManager* gm = game();
    // A tap in progress owns the pointer: steering or releasing while mUi is busy would break it
    // off. The bot steers only in a live run whose forward tween is active.
    if (bot && !mUi.busy() && gm && gm->gameIsStarted && !gm->isGameOver &&
        gm->forwardTween().IsActive()) {
        if (const std::optional<float> x = bot->Steer(*gm)) {
            const eng::Screen& screen = *mApp->services().screen;
            const float s = gm->mSwipeSensibility > 0.0f ? gm->mSwipeSensibility : 14.0f;
            // Turns the wanted x into a pointer position across the screen. With s = 14, x = 3.5
            // gives 3.5 / 14 + 0.5 = 0.75, which is 540 on a width of 720; an x of -7 or less is
            // held at 0.
            const float u = std::clamp(*x / s + 0.5f, 0.0f, 1.0f);
            mUi.Hold({u * static_cast<float>(screen.width()),
                      0.3f * static_cast<float>(screen.height())});
        } else {
            mUi.Release();
        }
    } else if (!mUi.busy()) {
        mUi.Release();
    }
    ++mFramesSinceLaunch;
    // The clock moves before the application steps, so code run in the frame reads the new time:
    // frame n after a launch sees mClockBase + n * kStep.
    mClock->Set(now());
    mApp->Frame();
    const UIBase* top = UiDriver::TopScreen();
    // A different top pointer means a new showing: its age starts at 0 and its controls get their
    // full number of presses again.
    if (top != mTop) {
        mTop = top;
        mTopSeconds = 0.0;
        mTries.clear();
    } else {
        mTopSeconds += kStep;
    }
    // Stands still under an ad, so a long video does not use up the wait before a retry.
    if (!adShowing()) mQuietSeconds += kStep;
}

bool PlaySession::adShowing() const { return mHost && mHost->overlay().has_value(); }

PlaySession::Press PlaySession::PressOnce(UIBase& screen, std::string_view handler) {
    auto it = mTries.find(handler);
    const int tries = it == mTries.end() ? 0 : it->second;
    if (adShowing()) return Press::Waiting;
    // Only a repeat has to qualify. After a first press the control must still be there to tap,
    // and 3 s without an ad must have passed since; a control that has gone counts as spent, which
    // lets HandleScreen move to its next choice.
    if (tries > 0) {
        eng::Node* control = UiDriver::FindControl(screen, handler);
        const bool still = control && control->activeInHierarchy() && UiDriver::TapPoint(*control);
        if (!still) return Press::Unavailable;
        if (tries >= kMaxTries) return Press::Unavailable;
        if (mQuietSeconds < kRetrySeconds) return Press::Waiting;
    }
    if (!mUi.Press(screen, handler)) return Press::Unavailable;
    mTries[std::string(handler)] = tries + 1;
    mQuietSeconds = 0.0;
    return Press::Done;
}

void PlaySession::Seconds(double seconds) {
    const long frames = std::lround(seconds / kStep);
    for (long i = 0; i < frames; ++i) Frame();
}

bool PlaySession::RunUntil(const std::function<bool()>& done, double seconds) {
    const long frames = std::lround(seconds / kStep);
    // `done` is asked before each frame and once more after the last, so a condition already true
    // costs no frame and one met by the final frame still counts.
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

bool PlaySession::HandleScreen(UIBase& screen, Bot& bot, bool& revived) {
    const std::string& name = screen.node().name();
    // True while the press is made or still being answered.
    auto press = [&](std::string_view handler) {
        // Waiting counts as handled, so an `||` chain below goes on to its second handler only
        // when the first one is spent or cannot be pressed.
        return PressOnce(screen, handler) != Press::Unavailable;
    };
    if (name == "UITeach") return press("OnBtnOK");
    if (name == "UIRevive") {
        // Every bot takes the video when it can; a second fall in the run cannot be revived, and
        // a video that never pays is given up for the ending.
        const Press video = PressOnce(screen, "OnBtnRevive");
        // Set on the press itself, not while waiting for the ad. PlayRun counts the revive later,
        // when the run is live again, so a repeated press for the same fall adds nothing.
        if (video == Press::Done) revived = true;
        return video != Press::Unavailable || press("OnBtnRestart");
    }
    if (name == "UIPassedReward") {
        if (bot.WantsBonusVideo() && press("OnBtnVideo")) return true;
        return press("OnBtnThanks");
    }
    if (name == "UINewRecord") return press("OnCloseNewRecordUI");
    if (name == "UIGiftBox") return press("OnBtnOpenBox") || press("OnBtnThanks");
    if (name == "UIEveryDay") return press("OnGetGift");
    if (name == "UIOnlineReward") return press("OnClickGet");
    if (name == "UISevenDayLogin") return press("OnClickGet") || press("OnClickReturn");
    if (name == "UILanguagePanel") return press("BtnClose");
    return false;
}

std::optional<RunReport> PlaySession::PlayRun(Bot& bot, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<RunReport> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    RunReport report;
    report.level = StoredLevel();
    // The lobby's own gifts before the start are not the run's.
    int diamondsBefore = Util::GetDiamond();
    bool started = false, ended = false, revivePending = false, autoJumping = false;
    const UIBase* lastTop = nullptr;
    float lastTarget = -1.0f;
    const long maxFrames = std::lround(mOptions.maxRunSeconds / kStep);
    double stuck = 0.0;
    bool capped = true;
    std::uint64_t hash = 14695981039346656037ull;  // the ball's path, the score, the draws
    long i = 0;
    for (; i < maxFrames; ++i) {
        GameManager* gm = game();
        if (!gm) return fail("the game scene has no controller");
        const bool running = gm->gameIsStarted && !gm->isGameOver;
        if (running) {
            // Taken again on the first live frame, but not after a revive, since `started` is then
            // set.
            if (!started) diamondsBefore = Util::GetDiamond();
            started = true;
            ended = false;  // a revive carries the run on
            report.result.clear();
            if (revivePending) {
                ++report.revives;
                revivePending = false;
            }
            // Each higher target counts one bounce, and a lower one only moves the mark: targets
            // 4, 8, 4, 8 after the initial -1 give three bounces.
            if (gm->posZTarget != lastTarget && gm->forwardTween().IsActive()) {
                if (gm->posZTarget > lastTarget) ++report.bounces;
                lastTarget = gm->posZTarget;
            }
            report.points = std::max(report.points, gm->point);
            if (const eng::Node* carrier = gm->playerParent.get()) {
                Mix(hash, carrier->position().x);
                Mix(hash, carrier->position().z);
            }
            const bool autoJump = GameManager::mAutoJumpSteps > 0;
            if (autoJump && !autoJumping) ++report.autoJumps;
            autoJumping = autoJump;
        } else if (started && gm->isGameOver) {
            const eng::Node* carrier = gm->playerParent.get();
            // Only the first frame of an end is recorded. After a revive `ended` is false again,
            // so the last end is the one reported.
            if (!ended) {
                report.endSeconds = static_cast<double>(i) * kStep;
                report.endZ = carrier ? carrier->position().z : 0.0f;
            }
            if (!ended && gm->lastEndCause != RunEndCause::Passed) {
                const auto drop = Bot::DropPoint(*gm);
                eng::Log::Info(
                    eng::Cat("PlaySession: the run ended (", static_cast<int>(gm->lastEndCause),
                             ") at z ", carrier ? carrier->position().z : 0.0f, ", x ",
                             carrier ? carrier->position().x : 0.0f, "; drop point ",
                             drop ? *drop : -99.0f, "; auto-jump steps ",
                             GameManager::mAutoJumpSteps, ", shield steps ", gm->mShieldSteps));
            }
            ended = true;
            report.points = std::max(report.points, gm->point);
            switch (gm->lastEndCause) {
                case RunEndCause::Passed:
                    report.result = "passed";
                    break;
                case RunEndCause::Thorns:
                    report.result = "thorns";
                    break;
                case RunEndCause::Fell:
                    report.result = "fell";
                    break;
                case RunEndCause::None:
                    break;
            }
        }
        UIBase* top = UiDriver::TopScreen();
        if (auto* reward = dynamic_cast<UIPassedReward*>(top)) report.bonus = reward->mStartCount;
        if (top != lastTop) {
            if (top) report.screens.push_back(top->node().name());
            lastTop = top;
        }
        const bool lobby = top && top->node().name() == UIManager::kLobbyScreen &&
                           gm->gameState == GameState::lobby;
        if (lobby && ended) {
            capped = false;
            break;
        }
        // After a revive the HUD's continue button starts the countdown again.
        eng::Node* carryOn = gm->mStartGameButton.get();
        if (mReplay) {
            // the tape presses
        } else if (!running && !mUi.busy() && !top && !gm->isGameOver && carryOn &&
                   carryOn->activeInHierarchy()) {
            if (mQuietSeconds < kReadSeconds || adShowing()) {
                // the last tap is still being answered
            } else if (mUi.Tap(*carryOn)) {
                mQuietSeconds = 0.0;
            } else {
                stuck += kStep;
            }
        } else if (!running && !mUi.busy() && top && mTopSeconds >= kReadSeconds) {
            bool revived = false;
            if (lobby && !started) {
                if (PressOnce(*top, "OnBtnStart") == Press::Unavailable) stuck += kStep;
            } else if (!lobby && HandleScreen(*top, bot, revived)) {
                if (revived) revivePending = true;
                stuck = 0.0;
            } else {
                stuck += kStep;
            }
            if (stuck > 30.0)
                return fail("stuck on " + top->node().name() +
                            " for 30 s: no control the bot can press");
        }
        // Checked after the lobby test, so a tape whose last frame brings the lobby back still
        // makes a full run.
        if (mReplay && mReplayAt >= mReplay->frames.size())
            return fail("the tape ends before the run does (" +
                        std::to_string(mReplay->frames.size()) + " frames)");
        // The bot steers only a live run. On other frames null makes Frame release the pointer,
        // unless a tap is still under way; in a replay the tape alone moves it.
        Frame(running && !mReplay ? &bot : nullptr);
    }
    if (!started) {
        const UIBase* top = UiDriver::TopScreen();
        return fail("the run never started; on top: " +
                    (top ? top->node().name() : std::string("no screen")));
    }
    // Not back in the lobby within the cap, wherever the run stood: the game kept the bot.
    if (capped) report.result = "timeout";
    if (report.result.empty()) report.result = "fell";
    report.seconds = static_cast<double>(i) * kStep;
    // The result has to be final by now, because its characters go into the hash: a timeout and a
    // pass over the same path mix in different text.
    Mix(hash, report.points);
    Mix(hash, report.bounces);
    for (char c : report.result) Mix(hash, c);
    if (const eng::Random* random = eng::svc().random) Mix(hash, random->digest());
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    report.hash = hex;
    report.diamonds = Util::GetDiamond() - diamondsBefore;
    report.finalLevel = StoredLevel();
    return report;
}
