// A run as a player plays it: the lobby, the countdown, the bounces, the end screens.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "game/gameplay/game_manager.h"
#include "game/level/item_type.h"
#include "game/level/platform.h"
#include "game/sim/play_session.h"
#include "game/ui/ui_base.h"

namespace {

// Plays whole runs of the real game without a window and checks what the run report and the
// player's store say afterwards. A test takes these quick options, builds a session, writes the
// stored values that decide which screens open, and then lets a bot play. One test presses the
// buttons itself, to look at the game in the middle of a run. The stored values must be set before
// play starts, since the lobby and the end screens depend on them. Seed and clock are fixed, so
// the same test meets the same run each time.
PlaySession::Options Quick(std::uint32_t seed = 7) {
    PlaySession::Options o;
    o.assetRoot = SKYHOP_ASSET_DIR;
    o.seed = seed;
    o.ads = eng::ParseSimulatedHostOptions("fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s")
                .options;
    o.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);
    // A run still going at this many simulated seconds is cut and reported as "timeout", so a
    // stuck screen fails a test instead of hanging it.
    o.maxRunSeconds = 600.0;
    return o;
}

// Tells only whether a screen was shown at some point; a test that cares how often has to count
// the entries itself.
bool Saw(const RunReport& r, const std::string& screen) {
    return std::find(r.screens.begin(), r.screens.end(), screen) != r.screens.end();
}

class RunE2E : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetPrintLevel(eng::LogLevel::Error); }
    // Marks the tutorial as seen and the store as a returning player's.
    static void Returning(PlaySession& s, int level, int plays) {
        s.prefs().SetInt("_TUTORIAL", 1);
        s.prefs().SetInt("FirstPlay", 1);
        s.prefs().SetInt("ENDLESS_LEVEL", level);
        // The tests about falling store 3, which is enough for a fall to offer the revive video;
        // those about winning store 1.
        s.prefs().SetInt("_PLAYTIMES", plays);
        // Nothing opens over the lobby: the language was chosen and today's gift taken.
        s.prefs().SetInt("LanguageInit", 1);
        // Written from the session's clock, not the machine's, so "today" is the pinned day.
        s.prefs().SetString("LastEveryDayTime", s.now().ToStoredText());
    }
};

// Perfect steering with a chosen answer to the level's reward.
class Chooser : public Bot {
public:
    explicit Chooser(bool video) : Bot(BotKind::Perfect, 1), mVideo(video) {}
    // Only this answer differs from the ordinary bot; steering and the other choices are
    // inherited.
    bool WantsBonusVideo() const override { return mVideo; }

private:
    bool mVideo;
};

TEST_F(RunE2E, FirstLevelPassesInNineBouncesAndPaysWhatTheRewardSays) {
    // The level pays 20; "NO THANKS" adds 10, a watched video the dial's zone, a failed one
    // nothing.
    struct Case {
        const char* name;
        bool video;
        eng::SimulatedAdOutcome ad;
        int paid;  // 0: 20 + the dial's count
    };
    const Case cases[] = {
        {"no thanks", false, eng::SimulatedAdOutcome::Finish, 30},
        {"video watched", true, eng::SimulatedAdOutcome::Finish, 0},
        {"video fails", true, eng::SimulatedAdOutcome::Fail, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaySession::Options o = Quick();
        // Set before the session is built from these options, so the level's reward video already
        // ends the chosen way.
        o.ads.outcome = c.ad;
        PlaySession session(o);
        // A fresh player's, but with today's gift taken: the store then holds only the run's pay.
        session.prefs().SetInt("LanguageInit", 1);
        session.prefs().SetString("LastEveryDayTime", session.now().ToStoredText());
        Chooser bot(c.video);
        std::string error;
        const auto run = session.PlayRun(bot, &error);
        ASSERT_TRUE(run) << error;
        EXPECT_TRUE(Saw(*run, "UITeach")) << "a fresh store shows the tutorial first";
        EXPECT_EQ(run->result, "passed");
        EXPECT_EQ(run->bounces, 9);
        EXPECT_EQ(run->finalLevel, 2);
        EXPECT_EQ(session.prefs().GetInt("ENDLESS_LEVEL"), 2);
        ASSERT_TRUE(Saw(*run, "UIPassedReward"));
        // The zone the dial stops on is not fixed here, so the pay is checked against the bonus
        // the run reports: a bonus of 20 must give 40 diamonds.
        if (c.paid == 0) {
            EXPECT_THAT(run->bonus, ::testing::AnyOf(10, 20, 30));
            EXPECT_EQ(run->diamonds, 20 + run->bonus);
        } else {
            EXPECT_EQ(run->diamonds, c.paid);
        }
        // The store held no diamonds at the start, so the balance must equal the run's pay.
        EXPECT_EQ(session.prefs().GetInt("_DIAMOND"), run->diamonds);
    }
}

TEST_F(RunE2E, IdleFallIsRevivedByAVideoThenTheSecondFallRestarts) {
    PlaySession session(Quick());
    Returning(session, 15, 3);
    Bot idle(BotKind::Idle, 1);
    std::string error;
    const auto run = session.PlayRun(idle, &error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->result, "fell");
    EXPECT_EQ(run->revives, 1);
    // Counted rather than looked up, because a second revive offer would also satisfy Saw.
    EXPECT_EQ(std::count(run->screens.begin(), run->screens.end(), "UIRevive"), 1)
        << "the second fall goes straight to the restart";
    EXPECT_GE(run->bounces, 2) << "the run went on after the revive";
    EXPECT_EQ(run->finalLevel, 15);
    // The store began at 3: the start makes it 4 and the continuation after the revive 5.
    EXPECT_EQ(session.prefs().GetInt("_PLAYTIMES"), 5)
        << "started twice: the run and its continuation";
}

TEST_F(RunE2E, ARevivalVideoThatNeverPaysEndsTheRunAndTheNextRunStarts) {
    // Without pay the revive screen stays up: the bot tries a bounded number of times, then
    // takes the ending instead of pressing until the run's cap.
    for (const char* ads : {"outcome=close", "outcome=fail", "fill=0"}) {
        SCOPED_TRACE(ads);
        PlaySession::Options o = Quick();
        // Quick's ad options are passed as the base, so each text changes one setting and the
        // short ad times stay.
        o.ads = eng::ParseSimulatedHostOptions(ads, o.ads).options;
        // A bot that kept pressing for a revive would reach this cap and report "timeout", which
        // the check for "fell" below would catch.
        o.maxRunSeconds = 120.0;
        PlaySession session(o);
        Returning(session, 15, 3);
        Bot idle(BotKind::Idle, 1);
        // The second run uses the same session and shows that the first left the game where a new
        // one can start.
        for (int r = 1; r <= 2; ++r) {
            std::string error;
            const auto run = session.PlayRun(idle, &error);
            ASSERT_TRUE(run) << "run " << r << ": " << error;
            EXPECT_EQ(run->result, "fell") << "run " << r;
            EXPECT_EQ(run->revives, 0) << "run " << r;
            EXPECT_TRUE(Saw(*run, "UIRevive")) << "run " << r;
        }
    }
}

TEST_F(RunE2E, ARunCutByTheCapIsATimeoutEvenAfterTheBallFell) {
    PlaySession::Options o = Quick();
    o.ads.fillRate = 0.0f;  // no revive: the fall is the end
    double fellAt = 0.0;
    {
        PlaySession session(o);
        Returning(session, 15, 3);
        Bot idle(BotKind::Idle, 1);
        std::string error;
        const auto run = session.PlayRun(idle, &error);
        ASSERT_TRUE(run) << error;
        ASSERT_EQ(run->result, "fell");
        // This gap is what the second half relies on. If the ball falls at 8.0 s, the run lasts
        // beyond 9.0 s, so a cap at 8.5 s lands while the end screens are up.
        ASSERT_GT(run->seconds, run->endSeconds + 1.0) << "the end screens take their time";
        fellAt = run->endSeconds;
    }
    o.maxRunSeconds = fellAt + 0.5;  // the ball has fallen; the end screens are still up
    // A new session with the same seed, store and bot repeats the first run, so the ball falls at
    // the time just measured.
    PlaySession session(o);
    Returning(session, 15, 3);
    Bot idle(BotKind::Idle, 1);
    std::string error;
    const auto run = session.PlayRun(idle, &error);
    ASSERT_TRUE(run) << error;
    // Proves the ball had already fallen when the cap struck; otherwise the timeout would only
    // show a run cut in mid-play.
    EXPECT_TRUE(session.game()->isGameOver);
    EXPECT_EQ(run->result, "timeout");
}

TEST_F(RunE2E, RevivedBallStandsOnItsEmptiedPlatform) {
    PlaySession session(Quick());
    Returning(session, 15, 3);
    GameManager* gm = session.game();
    ASSERT_NE(gm, nullptr);
    // The lobby takes time to open, and pressing needs a screen on top, so wait for one instead of
    // assuming it.
    ASSERT_TRUE(session.RunUntil([] { return UiDriver::TopScreen() != nullptr; }, 5.0));
    session.Seconds(1.0);
    // Three games played meet the first role task: its gift box opens over the lobby.
    if (UIBase* box = UiDriver::TopScreen(); box && box->node().name() == "UIGiftBox") {
        ASSERT_TRUE(session.ui().Press(*box, "OnBtnOpenBox"));
        session.Seconds(1.0);
        ASSERT_TRUE(session.ui().Press(*box, "OnBtnThanks"));
        session.Seconds(0.5);
    }
    // The top screen is asked for again, because the gift box may have been closed in between.
    ASSERT_TRUE(session.ui().Press(*UiDriver::TopScreen(), "OnBtnStart"));
    ASSERT_TRUE(session.RunUntil([gm] { return gm->isGameOver; }, 30.0)) << "the idle ball falls";
    ASSERT_TRUE(session.RunUntil(
        [] {
            UIBase* top = UiDriver::TopScreen();
            return top && top->node().name() == "UIRevive";
        },
        10.0));
    session.Seconds(4.0);  // the choice shows after the interstitial and a pause
    ASSERT_TRUE(session.ui().Press(*UiDriver::TopScreen(), "OnBtnRevive"));
    ASSERT_TRUE(session.RunUntil([gm] { return !gm->isGameOver; }, 20.0))
        << "the video pays the revive";
    // Read only after isGameOver has gone back to false, when the revive has placed the ball.
    Platform* under = gm->GetCurrPlatform();
    ASSERT_NE(under, nullptr) << "the ball is put back on a platform";
    // Emptied means the platform carries no item, whatever stood there before the fall.
    EXPECT_EQ(under->Type(), ItemType::Non);
    EXPECT_FALSE(under->mIsMoveing);
}

TEST_F(RunE2E, NewBestScoreOpensTheNewRecordScreen) {
    PlaySession session(Quick(11));
    Returning(session, 15, 1);
    // A low score to beat; the check on points below confirms the run did beat it, so a missing
    // screen cannot be blamed on a poor run.
    session.prefs().SetInt("_BESTSCORE", 3);
    Bot bot(BotKind::Perfect, 3);
    std::string error;
    const auto run = session.PlayRun(bot, &error);
    ASSERT_TRUE(run) << error;
    ASSERT_GT(run->points, 3);
    EXPECT_TRUE(Saw(*run, "UINewRecord"));
    EXPECT_EQ(session.prefs().GetInt("_BESTSCORE"), run->points);
}

TEST_F(RunE2E, FullComboGaugeStartsAnAutoJump) {
    PlaySession session(Quick(5));
    Returning(session, 15, 1);
    Bot bot(BotKind::Perfect, 5);
    std::string error;
    const auto run = session.PlayRun(bot, &error);
    ASSERT_TRUE(run) << error;
    EXPECT_EQ(run->result, "passed");
    EXPECT_GE(run->autoJumps, 1);
}

// Steers onto the thorns of the next row while a shield is up.
class ThornsSeeker : public Bot {
public:
    ThornsSeeker() : Bot(BotKind::Perfect, 9) {}
    // With a shield up, looks for a side platform in the row the ball is heading to, puts thorns
    // on it once and steers to them. Without a shield or such a platform it steers like the
    // perfect bot.
    std::optional<float> Steer(const GameManager& gm) override {
        if (gm.mShieldSteps > 0) {
            for (Platform* p : gm.ListedPlatforms()) {
                // Positions are floats, so the row is matched within 0.01. The main platform is
                // left as it is.
                if (std::fabs(p->node().position().z - gm.posZTarget) > 0.01f || p->MainPlatform)
                    continue;
                // Planted at most once per run; a platform that already has thorns is used as it
                // stands.
                if (p->Type() != ItemType::Thorns && !armed) {
                    p->SpawnGivenItem(ItemType::Thorns, false);
                    p->ShowItems();
                    armed = true;
                    // Remembered so the test can tell whether the ball got past this row.
                    thornsZ = gm.posZTarget;
                }
                // The item's object can be missing, so it is checked before its position is read.
                if (p->Type() == ItemType::Thorns && p->mCurrItemGO)
                    return p->mCurrItemGO.get()->position().x;
            }
        }
        return Bot::Steer(gm);
    }
    bool armed = false;
    float thornsZ = 0.0f;
};

TEST_F(RunE2E, AShieldCarriesTheBallOverThorns) {
    PlaySession session(Quick(13));
    Returning(session, 40, 1);  // the level table's shield stands on row 13
    ThornsSeeker bot;
    std::string error;
    const auto run = session.PlayRun(bot, &error);
    ASSERT_TRUE(run) << error;
    ASSERT_TRUE(bot.armed) << "no shield was picked up";
    // Counts 3.5 units of z for each bounce and asks for more than one row beyond the thorns. With
    // thorns at z 49 the ball needs more than 52.5, so 15 bounces are not enough and 16 are.
    EXPECT_GT(run->bounces * 3.5f, bot.thornsZ + 3.5f) << "the run went on past the thorns";
    EXPECT_EQ(run->result, "passed")
        << "bounces " << run->bounces << ", thorns at z " << bot.thornsZ;
}

}  // namespace

namespace {

TEST(PlaySessionStore, ARelaunchWithoutADataFolderKeepsWhatThePlayerOwns) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    PlaySession session(Quick());
    // These options name no data folder, so the value can only survive if the session itself
    // carries the store over.
    session.prefs().SetInt("_DIAMOND", 345);
    session.Relaunch(1.0);
    // The store is asked for again after the relaunch, so this reads what the restarted game sees.
    EXPECT_EQ(session.prefs().GetInt("_DIAMOND"), 345);
}

}  // namespace
