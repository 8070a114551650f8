// The end of a run: a fall with or without a revive offer, the revive itself, the final
// restart, and the level-passed celebration.
#include <limits>

#include "game/data/util.h"
#include "game/fx/timer_sys.h"
#include "game/host/ad_result.h"
#include "support/test_guard.h"
#include "tests/unit/game/gameplay/gameplay_fixture.h"

namespace {

// Reports an advert's result through the event manager, with the result as the only parameter. The
// tests check the outcome on the next line, so they rely on the listeners running before
// SendListening returns.
void SendRevive(AdResult result) {
    EventParams p;
    p.Add(result);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Revive, p);
}

}  // namespace

// Adds a fall on demand to the gameplay fixture; a level must be loaded before FallOff is called.
class EndFixture : public GameplayFixture {
protected:
    // Starts a run and steers hard right until the ball misses its platform.
    void FallOff() {
        gm->StartTheGame();
        held = true;
        // The right edge of the screen maps to the largest x the level allows, for example 3.5 on
        // level 1, well off a straight lane.
        pointerX = 720.0f;
        ASSERT_TRUE(RunUntil([this] { return gm->isGameOver; }, 600)) << "the ball never fell";
        // Released so that the next run does not start with the ball still being steered to the
        // edge.
        held = false;
    }
};

TEST_F(EndFixture, FallWithFewPlaysRestartsWithoutAnOffer) {
    store->SetInt("_DIAMOND", 7);
    Load(1, 1);  // the run raises the count to 2, below the 3 an offer needs
    StraightLane();
    // Differs from the stored 7, so reading 9 below shows that the fall wrote the balance held in
    // memory.
    gm->diamond = 9;
    FallOff();
    EXPECT_EQ(gm->gameState, GameState::end);
    EXPECT_EQ(Util::GetDiamond(), 9) << "the balance is stored at the fall";
    EXPECT_FALSE(gm->forwardTween().IsActive());

    // The restart follows about a second after the fall: at 0.9 s the run is still ended, at 1.1 s
    // the lobby is back.
    Seconds(0.9f);
    EXPECT_EQ(gm->gameState, GameState::end);
    Seconds(0.2f);
    EXPECT_FALSE(ScreenShown("UIRevive"));
    EXPECT_EQ(gm->gameState, GameState::lobby);
    EXPECT_EQ(gm->IsPlayOneTurn, 1);
    EXPECT_EQ(gm->ListedPlatforms().size(), 10u) << "a new lane for the lobby";
    EXPECT_TRUE(ScreenShown("UIStart"));
}

TEST_F(EndFixture, FallOffersOneReviveThatPutsTheBallBackOnItsPlatform) {
    Load(1, 3);
    StraightLane();
    FallOff();
    Seconds(1.1f);
    ASSERT_TRUE(ScreenShown("UIRevive"));
    // Noted before the revive, which may centre the ball sideways but must not move it along the
    // lane.
    const float z = Carrier()->position().z;
    Platform* current = gm->GetCurrPlatform();
    ASSERT_NE(current, nullptr);
    const int points = gm->point;
    // Forced away from 0 so that the reset is visible. mBounceSteps is saved beside it because the
    // revive must leave that count alone.
    GameManager::Run().mSteps = 4;  // as if further into the run
    const int bounces = GameManager::Run().mBounceSteps;

    SendRevive(AdResult::Finished);
    EXPECT_FALSE(ScreenShown("UIRevive"));
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_FALSE(gm->gameIsStarted);
    EXPECT_EQ(GameManager::mReviveTimes, 1);
    EXPECT_EQ(GameManager::ReviveCount, 1);
    EXPECT_EQ(GameManager::Run().mSteps, 0) << "the ball is slow again";
    EXPECT_EQ(GameManager::Run().mBounceSteps, bounces) << "still counting toward the level end";
    EXPECT_FLOAT_EQ(Carrier()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(current->node().position().x, 0.0f);
    EXPECT_EQ(current->mItemType, ItemType::Non);
    EXPECT_TRUE(gm->mStartGameButton->activeSelf());

    SendRevive(AdResult::Finished);  // the same reward reported twice
    EXPECT_EQ(GameManager::mReviveTimes, 1);
    EXPECT_EQ(GameManager::ReviveCount, 1);

    // The continue path: the countdown ends in StartTheGame, which judges the current platform.
    gm->StartTheGame();
    EXPECT_FALSE(gm->isGameOver);
    // The ball and its platform both stand at x = 0 after the revive, so the landing judged at the
    // start succeeds and scores.
    EXPECT_EQ(gm->point, points + 1);
    EXPECT_FLOAT_EQ(Carrier()->position().z, z);

    // A second fall in the run is not offered a revive.
    held = true;
    pointerX = 720.0f;
    ASSERT_TRUE(RunUntil([this] { return gm->isGameOver; }, 600));
    held = false;
    Seconds(1.1f);
    EXPECT_FALSE(ScreenShown("UIRevive"));
    EXPECT_EQ(gm->gameState, GameState::lobby);
    // The restart clears both counts, so the used-up revive does not carry over to the next run.
    EXPECT_EQ(GameManager::mReviveTimes, 0);
    EXPECT_EQ(GameManager::ReviveCount, 0);
}

TEST_F(EndFixture, ReviveAnswersThatPaidNothingEndTheRun) {
    struct Case {
        AdResult result;
        bool restarted;
    };
    // The cast value 7 stands for a result the game does not handle: it must neither restart the
    // run nor close the offer.
    const Case cases[] = {
        {AdResult::NoReady, true}, {AdResult::Failed, true}, {static_cast<AdResult>(7), false}};
    Load(1, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        Reset();
        StraightLane();
        // A static count outlives the case, and a revive already used would suppress the offer.
        GameManager::mReviveTimes = 0;
        FallOff();
        Seconds(1.1f);
        ASSERT_TRUE(ScreenShown("UIRevive"));
        // Turns add up over the cases, so the check is on the difference.
        const int turns = gm->IsPlayOneTurn;
        SendRevive(c.result);
        EXPECT_EQ(gm->IsPlayOneTurn, turns + (c.restarted ? 1 : 0));
        EXPECT_EQ(gm->gameState, c.restarted ? GameState::lobby : GameState::end);
        if (!c.restarted) {
            EXPECT_TRUE(ScreenShown("UIRevive"));
            // The ignored answer left the screen open; it is closed here so that it does not stay
            // up after the test.
            UIManager::Instance().TryGetUI("UIRevive")->DisAppear();
        }
    }
}

TEST_F(EndFixture, RestartRecordsTheScoreAndOpensTheNewRecordScreenOnlyWhenBeaten) {
    store->SetInt("_BESTSCORE", 5);
    store->SetInt("_TOTALSCORE", 100);
    Load(1);
    struct Case {
        int point;
        bool record;
        int best;
        int total;
    };
    // The rows build on each other and must stay in order: 100 + 3 = 103 with the best still 5,
    // then 103 + 8 = 111 with 8 beating 5.
    const Case cases[] = {{3, false, 5, 103}, {8, true, 8, 111}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        gm->point = c.point;
        XSingleton<EventManager>::Instance().SendListening(EventEnum::Restart);
        EXPECT_EQ(ScreenShown("UINewRecord"), c.record);
        EXPECT_EQ(Util::GetBestScore(), c.best);
        EXPECT_EQ(Util::GetTotalScore(), c.total);
        EXPECT_EQ(gm->point, 0);
        EXPECT_EQ(gm->gameState, GameState::lobby);
    }
}

TEST_F(EndFixture, PassingTheLastBounceRaisesTheStoredLevelAfterTheCelebration) {
    store->SetInt("_DIAMOND", 10);
    Load(1);  // ten platforms in a straight line: the ball passes without steering
    gm->StartTheGame();
    ASSERT_TRUE(RunUntil([this] { return gm->isGameOver; }, 1200));
    EXPECT_EQ(GameManager::Run().mBounceSteps, 9)
        << "a level of N platforms ends after N - 1 bounces";
    EXPECT_EQ(gm->gameState, GameState::end);
    // The run is over, but the stored level must not rise until the celebration has finished.
    EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 1);
    EXPECT_FALSE(gm->forwardTween().IsActive()) << "the finish platform is not judged";

    // The 10 stored diamonds plus twenty from the rain make 30, held in gm->diamond first.
    Seconds(3.0f);
    EXPECT_EQ(gm->diamond, 30) << "twenty rain diamonds by 2.85 s";
    EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 1);
    // 3.7 s after the pass in total, by which time the celebration has ended, the level is raised
    // and the balance is stored.
    Seconds(0.7f);
    EXPECT_EQ(GameHelper::ENDLESS_LEVEL(), 2);
    EXPECT_EQ(Util::GetDiamond(), 30) << "stored when the celebration ends";
    EXPECT_TRUE(ScreenShown("UIPassedReward"));
    // glm::quat takes w first, so this is the identity: no turn from the celebration may remain.
    EXPECT_EQ(gm->playerInner->localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST_F(EndFixture, RevivingWithNoPlatformUnderTheBallRestarts) {
    skytest::ExpectError expected("### 复活时，找不到当前跳台 ###");
    Load(1, 3);
    FallOff();
    Seconds(1.1f);
    ASSERT_TRUE(ScreenShown("UIRevive"));
    // Rows lie 3.5 apart starting at 0, so z = 1 has no platform beneath it. Even a finished
    // advert must then lead to a restart instead of a revive.
    Carrier()->SetPosition({0.0f, 1.0f, 1.0f});  // between two rows
    SendRevive(AdResult::Finished);
    EXPECT_TRUE(eng::Log::Contains("###", eng::LogLevel::Error));
    EXPECT_EQ(gm->gameState, GameState::lobby);
}

TEST_F(EndFixture, ASteeredRunCrossesRecycledRows) {
    Load(40);
    gm->StartTheGame();
    const float laneEnd = 3.5f * 19.0f;  // the last of the 20 rows laid out at the reset
    // A player who aims at the platform the ball is travelling to, and beside its thorns.
    for (int frame = 0; frame < 60 * 30 && !gm->isGameOver; ++frame) {
        Platform* target = nullptr;
        // Child platforms are skipped through MainPlatform, and the z match picks the row where
        // the current bounce will land.
        for (Platform* p : gm->ListedPlatforms())
            if (!p->MainPlatform && std::fabs(p->node().position().z - gm->posZTarget) < 1e-3f)
                target = p;
        // Between targets the pointer is up, so the ball is not steered toward a stale position.
        held = target != nullptr;
        if (target) {
            float x = target->node().position().x;
            if (target->mItemType == ItemType::Thorns && target->mCurrItemGO) {
                const float spikes = target->mCurrItemGO->position().x;
                // Passes the spikes on the side of the platform's centre: with the centre at 1.0
                // and spikes at 1.3 it aims for 0.85. Spikes exactly at the centre are passed on
                // the right.
                x = spikes > x ? spikes - 0.45f : spikes + 0.45f;
            }
            // The steering rule turned round, from a world x to a pixel: with a sensibility of 14,
            // x = 3.5 gives (0.25 + 0.5) * 720 = 540.
            pointerX = (x / gm->mSwipeSensibility + 0.5f) * 720.0f;
        }
        app->Frame();
    }
    EXPECT_FALSE(gm->isGameOver);
    // More than 25 bounces carry the ball past the 20 rows of the first layout, so recycled rows
    // must have been landed on.
    EXPECT_GT(GameManager::Run().mBounceSteps, 25);
    float farthest = 0.0f;
    for (Platform* p : gm->ListedPlatforms()) farthest = std::max(farthest, p->node().position().z);
    EXPECT_GT(farthest, laneEnd) << "platforms behind the camera came back as rows ahead";
    // The first row is at z = 0, hence the + 1: a farthest row at 66.5 is 66.5 / 3.5 = 19 steps
    // along and makes 20 rows.
    EXPECT_EQ(GameManager::Run().mSpawnPlatformCount, static_cast<int>(farthest / 3.5f) + 1);
}

TEST_F(EndFixture, LevelTimeFitsTheRecordsField) {
    Load(1);
    const double now = XSingleton<TimerSys>::Instance().GetMilliSeconds();
    EXPECT_EQ(GameManager::RunMilliseconds(now - 4500.0), 4500);
    // With a start of 0 the difference is the whole clock value, which has to be held at the
    // largest 32-bit integer.
    EXPECT_EQ(GameManager::RunMilliseconds(0.0), std::numeric_limits<std::int32_t>::max())
        << "a start time never written must not wrap into a negative time";
    EXPECT_EQ(GameManager::RunMilliseconds(now + 1000.0), -1000) << "a clock set back";
}
