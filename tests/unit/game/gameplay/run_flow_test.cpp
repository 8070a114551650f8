// Creation, the run reset, the countdown and the change of the ball's look.
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/gameplay/ui_main.h"
#include "support/test_guard.h"
#include "tests/unit/game/gameplay/gameplay_fixture.h"

// Load has already run the reset and one frame, so the test only reads the result.
TEST_F(GameplayFixture, ResetLaysOutTheLaneAndOpensTheLobby) {
    Load(1);
    EXPECT_EQ(gm->gameState, GameState::lobby);
    EXPECT_FALSE(gm->gameIsStarted);
    EXPECT_FALSE(gm->isGameOver);
    EXPECT_TRUE(ScreenShown("UIStart"));
    EXPECT_FALSE(GameManager::mIsFirstOpen);

    // Level 1 has 10 platforms: the 20 made at the reset include 10 that are never placed.
    const auto listed = gm->ListedPlatforms();
    // Stops the test here on a wrong count, because the loop below takes each index for a row
    // number.
    ASSERT_EQ(listed.size(), 10u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const glm::vec3 p = listed[i]->node().position();
        EXPECT_FLOAT_EQ(p.x, 0.0f) << "row " << i + 1;
        // Row i + 1 lies at 3.5 * i, so row 10 ends the lane at z = 31.5.
        EXPECT_FLOAT_EQ(p.z, 3.5f * static_cast<float>(i)) << "row " << i + 1;
    }
    // The tag search also finds platforms that were built but not placed, while ListedPlatforms
    // leaves them out.
    EXPECT_EQ(app->services().scene->FindWithTag("platform").size(), 20u);
    EXPECT_EQ(GameManager::Run().mSpawnPlatformCount, 10);

    // The HUD the controller writes was found on the canvas.
    ASSERT_TRUE(gm->uIMain);
    ASSERT_TRUE(gm->mAutoJumpText);
    EXPECT_EQ(gm->mAutoJumpText->text, "0/1");
    EXPECT_FALSE(gm->mClockRoot->activeSelf());
}

// The first reset happened in Load, so both calls to clickedEndSpace here are later ones.
TEST_F(GameplayFixture, SecondResetAsksTheNewRecordScreenBeforeOpeningTheLobby) {
    Load(1);
    UIBase* lobby = UIManager::Instance().GetUI("UIStart");
    ASSERT_NE(lobby, nullptr);
    UIBase* record = UIManager::Instance().GetUI("UINewRecord");
    ASSERT_NE(record, nullptr);

    // The first reset left the lobby open. It has to be hidden, or the check could not tell
    // whether this reset opened it.
    lobby->DisAppear();
    record->Appear(true);
    gm->clickedEndSpace();
    EXPECT_FALSE(lobby->IsAppear()) << "the new-record screen opens the lobby when it closes";

    // With neither screen showing, the reset opens the lobby itself.
    record->DisAppear();
    lobby->DisAppear();
    gm->clickedEndSpace();
    EXPECT_TRUE(lobby->IsAppear());
}

// Only a missing flag together with level 1 counts as a first play; a player at level 4 without
// the flag has already played.
TEST_F(GameplayFixture, FirstPlayIsDecidedByTheStoredFlagAndLevel) {
    Load(1);
    struct Case {
        bool flagStored;
        int level;
        bool expectFirst;
    };
    const Case cases[] = {{false, 1, true}, {false, 4, false}, {true, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag stored " << c.flagStored << ", level " << c.level);
        // The call under test stores the flag, so a case that needs it missing has to delete it
        // again.
        if (c.flagStored)
            store->SetInt("FirstPlay", 1);
        else
            store->DeleteKey("FirstPlay");
        store->SetInt("ENDLESS_LEVEL", c.level);
        gm->CheckIfPlayerFirstPlay();
        EXPECT_EQ(GameManager::IsPlayerFirstPlay, c.expectFirst);
        EXPECT_EQ(store->GetInt("FirstPlay", 0), 1);
    }
}

// Play count 5 is stored at load so that the start can be seen raising it to 6.
TEST_F(GameplayFixture, CountdownStartsTheRunAfterThreeSeconds) {
    Load(1, 5);
    gm->ShowGameStartCountDown();
    EXPECT_TRUE(gm->mClockRoot->activeSelf());
    EXPECT_TRUE(gm->pointText->node().activeSelf());
    EXPECT_FALSE(gm->mStartGameButton->activeSelf());

    // 174 frames bring the countdown just short of its end at frame 180; the 12 frames after that
    // take it past.
    Seconds(2.9f);
    EXPECT_FALSE(gm->gameIsStarted);
    EXPECT_EQ(gm->gameState, GameState::lobby);
    Seconds(0.2f);
    EXPECT_TRUE(gm->gameIsStarted);
    EXPECT_EQ(gm->gameState, GameState::ingame);
    EXPECT_EQ(store->GetInt("_PLAYTIMES", 0), 6);
    EXPECT_TRUE(gm->forwardTween().IsActive());
}

// Scale and camera are changed by hand between the two starts, so the second start has something
// to put back.
TEST_F(GameplayFixture, SecondStartWhileRunningOnlyResetsScaleAndCamera) {
    Load(1);
    gm->StartTheGame();
    const int plays = store->GetInt("_PLAYTIMES", 0);
    // A restarted bounce would be a new tween with another id, so comparing ids shows that the
    // first one goes on.
    const eng::TweenId bounce = gm->forwardTween().id();
    gm->PlatScale = 0.7f;
    gm->AutoCamera = false;
    gm->StartTheGame();
    EXPECT_FLOAT_EQ(gm->PlatScale, 1.0f);
    EXPECT_TRUE(gm->AutoCamera);
    EXPECT_EQ(store->GetInt("_PLAYTIMES", 0), plays);
    EXPECT_EQ(gm->forwardTween().id(), bounce) << "no second bounce loop";
}

TEST_F(GameplayFixture, ChangeRoleKeepsTheBallsLayerOneChildren) {
    // Declared before anything runs, because the unknown role at the end of the test logs this
    // error.
    skytest::ExpectError expected("GameManager.ChangeRole: role");
    Load(1);
    eng::Node* ball = Ball();
    EXPECT_EQ(GameManager::CurRoleKey, "Mesh/Ball01");
    ASSERT_TRUE(gm->playerInner);

    EventParams select;
    select.Add(102);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectRole, select);
    // The old model needs a frame to leave the ball before its children are counted.
    Frames(1);
    EXPECT_EQ(GameManager::CurRoleKey, "Mesh/Ball02");
    int models = 0, anchors = 0;
    for (std::size_t i = 0; i < ball->childCount(); ++i) {
        eng::Node* c = ball->child(i);
        // Layer 1 marks the children that outlive a change of look. Anything else is a model, and
        // exactly one model shows that the old one went and the new one came.
        if (c->layer() == 1)
            ++anchors;
        else
            ++models;
    }
    EXPECT_EQ(anchors, 4);
    EXPECT_EQ(models, 1);
    // playerInner has to point at the new model; a reference still held to the old one would be to
    // a removed node.
    ASSERT_TRUE(gm->playerInner);
    EXPECT_EQ(gm->playerInner->parent(), ball);
    EXPECT_EQ(gm->playerInner->localPosition(), glm::vec3(0.0f, -0.4f, 0.0f));

    // A role the catalog does not know falls back to the starter ball, logged.
    gm->ChangeRole(99999);
    EXPECT_EQ(GameManager::CurRoleKey, "Mesh/Ball01");
    EXPECT_TRUE(eng::Log::Contains("99999", eng::LogLevel::Error));
}
