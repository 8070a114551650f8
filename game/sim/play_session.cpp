#include "game/sim/play_session.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/check.h"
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
#include "game/host/ad_overlay.h"
#include "game/scene/game_boot.h"
#include "game/screens/ui_passed_reward.h"
#include "game/sim/tape.h"
#include "game/sim/tape_deck.h"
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
    eng::PrefStore& mInner;
};

}  // namespace

bool PlaySession::PrepareDataDir(const std::filesystem::path& dir, std::string& why) {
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
    SKY_CHECK(++sLive == 1, "PlaySession: a second session while another is alive",
              "end the first one before making the next: the game's state is process-wide, "
              "so two at once play each other's scenes");
    mClockBase = mOptions.clock ? *mOptions.clock : eng::SystemClock().Now();
    Launch();
}

PlaySession::~PlaySession() {
    mBoot.reset();
    mApp.reset();
    GameBoot::ResetProcessState();
    --sLive;
}

void PlaySession::Launch() {
    GameBoot::ResetProcessState();
    eng::AppOptions app;
    app.assetRoot = mOptions.assetRoot;
    app.seed = mOptions.seed;
    auto clock = std::make_unique<eng::FixedClock>(mClockBase);
    mClock = clock.get();
    app.clock = std::move(clock);
    if (mOptions.dataDir.empty()) {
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
    auto headless = std::make_unique<eng::HeadlessBackend>(mOptions.width, mOptions.height);
    headless->SetInputScript([this](eng::Input& input, long) { mUi.Apply(input); });
    auto deck = std::make_unique<TapeDeck>(std::move(headless));
    mDeck = deck.get();
    mDeck->PinClock(mClock, mClockBase);
    if (mRecording) mDeck->Record(mRecording);
    mApp = std::make_unique<eng::Application>(std::move(app), std::move(deck));
    if (mOptions.beforeGame) mOptions.beforeGame(*mApp);
    mBoot = std::make_unique<GameBoot>(*mApp);
    mTop = nullptr;
    mTopSeconds = 0.0;
    if (!mBoot->LoadGameScene()) eng::Log::Error("PlaySession: the game scene did not load");
    if (mOptions.adPages) AdOverlay::ShowOver(*mApp->services().scene, *mHost);
}

void PlaySession::Record(Tape* tape) {
    mRecording = tape;
    mDeck->Record(tape);
}

void PlaySession::Replay(const Tape* tape) {
    mReplay = tape;
    mDeck->Replay(tape);
}

void PlaySession::Relaunch(double days) {
    const eng::DateTime next = now().AddSeconds(days * 86400.0);
    mBoot.reset();
    mApp.reset();  // saves the store
    mClockBase = next;
    Launch();
}

eng::PrefStore& PlaySession::prefs() { return *mApp->services().prefs; }
GameManager* PlaySession::game() const { return GameManager::instance; }
eng::DateTime PlaySession::now() const { return mDeck->now(); }

void PlaySession::Frame(Bot* bot) {
    GameManager* gm = game();
    if (bot && !mUi.busy() && gm && gm->gameIsStarted && !gm->isGameOver &&
        gm->forwardTween().IsActive()) {
        if (const std::optional<float> x = bot->Steer(*gm)) {
            const eng::Screen& screen = *mApp->services().screen;
            const float s = gm->mSwipeSensibility > 0.0f ? gm->mSwipeSensibility : 14.0f;
            const float u = std::clamp(*x / s + 0.5f, 0.0f, 1.0f);
            mUi.Hold({u * static_cast<float>(screen.width()),
                      0.3f * static_cast<float>(screen.height())});
        } else {
            mUi.Release();
        }
    } else if (!mUi.busy()) {
        mUi.Release();
    }
    mApp->Frame();
    const UIBase* top = UiDriver::TopScreen();
    if (top != mTop) {
        mTop = top;
        mTopSeconds = 0.0;
        mTries.clear();
    } else {
        mTopSeconds += kStep;
    }
    if (!adShowing()) mQuietSeconds += kStep;
}

bool PlaySession::adShowing() const { return mHost && mHost->overlay().has_value(); }

PlaySession::Press PlaySession::PressOnce(UIBase& screen, std::string_view handler) {
    auto it = mTries.find(handler);
    const int tries = it == mTries.end() ? 0 : it->second;
    if (adShowing()) return Press::Waiting;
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
    for (long i = 0; i < frames; ++i) {
        if (done()) return true;
        Frame();
    }
    return done();
}

bool PlaySession::HandleScreen(UIBase& screen, Bot& bot) {
    const std::string& name = screen.node().name();
    // True while the press is made or still being answered.
    auto press = [&](std::string_view handler) {
        return PressOnce(screen, handler) != Press::Unavailable;
    };
    if (name == "UITeach") return press("OnBtnOK");
    if (name == "UIRevive") {
        // Every bot takes the video when it can; a second fall in the run cannot be revived, and
        // a video that never pays is given up for the ending.
        return PressOnce(screen, "OnBtnRevive") != Press::Unavailable || press("OnBtnRestart");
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
    RunWatch watch;
    const long maxFrames = std::lround(mOptions.maxRunSeconds / kStep);
    double stuck = 0.0;
    bool capped = true;
    for (long i = 0; i < maxFrames; ++i) {
        GameManager* gm = game();
        if (!gm) return fail("the game scene has no controller");
        if (watch.Look()) {
            capped = false;
            break;
        }
        const bool running = watch.running();
        UIBase* top = watch.top();
        const bool lobby = watch.lobby();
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
            if (lobby && !watch.started()) {
                if (PressOnce(*top, "OnBtnStart") == Press::Unavailable) stuck += kStep;
            } else if (!lobby && HandleScreen(*top, bot)) {
                stuck = 0.0;
            } else {
                stuck += kStep;
            }
            if (stuck > 30.0)
                return fail("stuck on " + top->node().name() +
                            " for 30 s: no control the bot can press");
        }
        if (mReplay && mDeck->framesLeft() == 0)
            return fail("the tape ends before the run does (" +
                        std::to_string(mReplay->frames.size()) + " frames)");
        Frame(running && !mReplay ? &bot : nullptr);
        watch.Stepped(mDeck->lastStep());
    }
    if (!watch.started()) {
        const UIBase* top = UiDriver::TopScreen();
        return fail("the run never started; on top: " +
                    (top ? top->node().name() : std::string("no screen")));
    }
    return watch.Finish(capped);
}
