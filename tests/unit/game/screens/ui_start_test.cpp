// The lobby: texts, the start button with its tutorial gate, the settings menu, upgrades.
#include "game/screens/ui_start.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/data/pref_keys.h"
#include "game/fx/timer_sys.h"
#include "game/gameplay/game_start_count_down.h"
#include "game/level/decor_element_order.h"
#include "game/level/game_helper.h"
#include "game/level/upgrade_manager.h"
#include "game/screens/ui_action_button.h"
#include "game/screens/ui_teach.h"
#include "game/ui/ui_manager.h"
#include "screens_fixture.h"
#include "support/test_guard.h"

namespace screentest {
namespace {

// Fixture for tests that need the HUD, the game controller and the lobby together. The three raw
// pointers are only borrowed here: nothing in the fixture deletes them.
class UIStartTest : public RunScreenTest {
protected:
    // The order matters: the controller is built from the HUD, so the HUD comes first. A failed
    // ASSERT in SetUp makes GoogleTest skip the test body, so tests use hud and lobby without
    // checking them again.
    void SetUp() override {
        RunScreenTest::SetUp();
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        game = MakeController(hud);
        lobby = UIManager::Instance().GetUI<UIStart>();
        ASSERT_NE(lobby, nullptr);
    }
    // Steps 0.2 seconds of frames after Appear, so expectations look at a lobby that has already
    // run for a while.
    void Show() {
        lobby->Appear(true);
        StepSeconds(0.2f);
    }
    // A missing node and a missing component both give null, so check the result before using it.
    UIActionButton* Action(const char* name) const {
        eng::Node* n = lobby->node().Find(std::string("Settings/") + name);
        return n ? n->GetComponent<UIActionButton>() : nullptr;
    }
    // Takes the visibility of the countdown's node as the sign that it runs. Tests that start it
    // twice must therefore hide it in between.
    bool CountDownRuns() const { return Shown(&hud->CountDown->node()); }

    UIMain* hud = nullptr;
    GameManager* game = nullptr;
    UIStart* lobby = nullptr;
};

TEST_F(UIStartTest, TextsShowTheLevelAndTheBestScoreOrTheSwipeHint) {
    LanguageManager* languages = MakeLanguages();
    GameHelper::SetENDLESS_LEVEL(4);
    // Expected texts are read from the language manager instead of typed in, so the test pins
    // which key and value each label uses, not the wording of a translation.
    auto english = [languages](const char* key) {
        return languages->GetTextLanguage(LanguageType::English, key);
    };

    Show();
    EXPECT_EQ(lobby->BestScoreText->text, english("swipe to move"));
    EXPECT_EQ(lobby->TextLevel->text, LanguageManager::FillPlaceholder(english("LEVEL "), "4"));
    EXPECT_EQ(lobby->TxtStart->text, english("Start"));
    EXPECT_EQ(lobby->TxtUpdate->text, english("UPDATE"));

    // The score changes while the lobby is hidden, so the second Show has to pick it up and
    // replace the swipe hint.
    lobby->DisAppear();
    Util::SetBestScore(42);
    Show();
    EXPECT_EQ(lobby->BestScoreText->text,
              LanguageManager::FillPlaceholder(english("best score:"), "42"));
    // FillPlaceholder builds the expected text above; looking for the digits as well catches a
    // result that has lost the number on both sides.
    EXPECT_NE(lobby->BestScoreText->text.find("42"), std::string::npos);

    languages->ChangeLanguage(LanguageType::French);  // shown: rewritten at once
    EXPECT_EQ(lobby->TxtStart->text, languages->GetTextLanguage(LanguageType::French, "Start"));
}

TEST_F(UIStartTest, ShowingTheLobbyHidesTheHudCaption) {
    // The caption is made visible first. Otherwise the last check would also pass for a caption
    // that was never shown.
    Send(EventEnum::RefreshLevelUI, true);
    ASSERT_TRUE(Shown(hud->m_TextLevel));
    Show();
    EXPECT_FALSE(Shown(hud->m_TextLevel));
}

// Walks the gate twice within one test: the first press opens UITeach and its OK button starts the
// countdown, the second press skips UITeach. Both halves share the saved state, so they can't be
// swapped or split without setting it up again.
TEST_F(UIStartTest, TheFirstStartGoesThroughTheTutorialAndLaterOnesStraightToTheCountDown) {
    eng::ScriptedHost& host = MakeAds();
    GameHelper::SetENDLESS_LEVEL(3);
    Show();
    // Read before the press, so the StartTime checked below can't be earlier than the start
    // itself.
    const double before = XSingleton<TimerSys>::Instance().GetMilliSeconds();
    ASSERT_TRUE(Press(lobby, "OnBtnStart"));
    EXPECT_FALSE(lobby->IsAppear());
    auto* teach = UIManager::Instance().TryGetUI<UITeach>();
    ASSERT_NE(teach, nullptr);
    EXPECT_TRUE(teach->IsAppear());
    EXPECT_FALSE(CountDownRuns());
    EXPECT_GE(game->StartTime, before);
    // Exactly one level event is expected, and its payload carries the 3 set above. The size is
    // asserted first because begins[0] must exist before it is read.
    const auto begins = host.CallsTo("RecordCorvaneEvent");
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(std::get<std::string>(begins[0].args[0]), "level_begin");
    EXPECT_EQ(std::get<std::string>(begins[0].args[1]), "{\"level\":3}");

    StepSeconds(0.3f);
    ASSERT_TRUE(Press(teach, "OnBtnOK"));
    EXPECT_TRUE(CountDownRuns());
    // Hidden by hand, so the countdown seen at the end can only come from the second start.
    hud->CountDown->Hide();

    Show();
    ASSERT_TRUE(Press(lobby, "OnBtnStart"));
    EXPECT_FALSE(teach->IsAppear());
    EXPECT_TRUE(CountDownRuns());
}

TEST_F(UIStartTest, TheSettingsButtonOpensAndClosesTheMenu) {
    Show();
    UIActionButton* sound = Action("OnBtnSound");
    UIActionButton* exit = Action("BtnExit");
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(exit, nullptr);
    EXPECT_FALSE(Shown(&sound->node()));  // hidden until the menu opens
    // The expected heights are measured from StartPos. An open button rests YMoveDis below it, and
    // the exit button is checked from the same start height with its own distance.
    const float restY = sound->StartPos->localPosition().y;

    ASSERT_TRUE(Press(lobby, "OnOpenSet"));
    EXPECT_TRUE(lobby->mIsOpenSetMenu);
    EXPECT_TRUE(Shown(&sound->node()));
    // Long enough for the slide to end. Opening shows the button at once, while the closing half
    // below checks that it is hidden only after the same wait.
    StepSeconds(0.6f);
    EXPECT_NEAR(sound->node().localPosition().y, restY - sound->YMoveDis, 0.01f);
    EXPECT_NEAR(exit->node().localPosition().y, restY - exit->YMoveDis, 0.01f);
    EXPECT_GT(exit->YMoveDis, sound->YMoveDis);  // a column, not a pile

    ASSERT_TRUE(Press(lobby, "OnOpenSet"));
    EXPECT_FALSE(lobby->mIsOpenSetMenu);
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown(&sound->node()));
    EXPECT_NEAR(sound->node().localPosition().y, restY, 0.01f);

    lobby->OnCloseSet();  // the other handler toggles the same way
    EXPECT_TRUE(lobby->mIsOpenSetMenu);
    StepSeconds(0.6f);
    EXPECT_TRUE(Shown(&sound->node()));
    lobby->OnCloseSet();
    EXPECT_FALSE(lobby->mIsOpenSetMenu);
}

// Both switches must start switched on: ImageState marks the off state and has to be hidden before
// the first press. A press then goes from true to false with 0 stored, and the next one back to
// true with 1.
TEST_F(UIStartTest, SwitchesFlipStoreAndMarkTheirButtons) {
    Show();
    ASSERT_TRUE(Press(lobby, "OnOpenSet"));
    StepSeconds(0.6f);
    struct Case {
        const char* button;
        bool* setting;
        const char* key;
    };
    for (const Case& c : {Case{"OnBtnVibrate", &Util::CanVibrate, "_Vibrate"},
                          Case{"OnBtnSound", &Util::CanSound, "_Sound"}}) {
        UIActionButton* action = Action(c.button);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->ImageState);
        EXPECT_FALSE(Shown(action->ImageState)) << c.button;

        ASSERT_TRUE(Press(lobby, c.button));
        EXPECT_FALSE(*c.setting) << c.button;
        // The fallback -1 is neither stored value, so a key that was never written fails here
        // instead of passing as off.
        EXPECT_EQ(GetInt(c.key, -1), 0) << c.button;
        EXPECT_TRUE(Shown(action->ImageState)) << c.button;

        ASSERT_TRUE(Press(lobby, c.button));
        EXPECT_TRUE(*c.setting) << c.button;
        EXPECT_EQ(GetInt(c.key, -1), 1) << c.button;
        EXPECT_FALSE(Shown(action->ImageState)) << c.button;
    }
}

TEST_F(UIStartTest, StartAndLanguageCloseAnOpenMenu) {
    // This test never calls MakeLanguages, so the language panel reports the missing manager. The
    // message is declared before the press that opens the panel.
    skytest::ExpectError expected(
        "UILanguagePanel: no LanguageManager in the scene; no entry is marked");
    Show();
    ASSERT_TRUE(Press(lobby, "OnOpenSet"));
    StepSeconds(0.6f);
    ASSERT_TRUE(Press(lobby, "OnBtnLanguageChange"));
    EXPECT_FALSE(lobby->mIsOpenSetMenu);
    UIBase* panel = UIManager::Instance().TryGetUI("UILanguagePanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsAppear());
    EXPECT_TRUE(lobby->IsAppear());  // the panel opens over the lobby
    panel->DisAppear();

    // OnOpenSet toggles, so this opens the menu only because the language button has closed it.
    // The next ASSERT stops the test if that did not hold.
    lobby->OnOpenSet();
    ASSERT_TRUE(lobby->mIsOpenSetMenu);
    StepSeconds(0.6f);
    ASSERT_TRUE(Press(lobby, "OnBtnStart"));
    EXPECT_FALSE(lobby->mIsOpenSetMenu);
    StepSeconds(0.6f);
    EXPECT_FALSE(Shown(&Action("OnBtnSound")->node()));
}

TEST_F(UIStartTest, ExitAsksTheHostToQuit) {
    MakeAds();
    int quits = 0;
    // The handler is replaced by a counter, so the quit request can be observed while the test
    // process goes on.
    SSPManager::QuitHandler = [&quits] { ++quits; };
    Show();
    lobby->OnOpenSet();
    StepSeconds(0.6f);
    ASSERT_TRUE(Press(lobby, "BtnExit"));
    EXPECT_EQ(quits, 1);
}

// Adds an UpgradeManager with two pieces to the lobby fixture, enough for one normal purchase and
// one that sells out.
class LobbyUpgradeTest : public UIStartTest {
protected:
    void SetUp() override {
        UIStartTest::SetUp();
        eng::Node* n = scene().CreateNode("UpgradeManager");
        upgrades = n->AddComponent<UpgradeManager>();
        // One purchase per piece: the first costs 10, the second 20, and at level 2 sold_out() is
        // true.
        for (int i = 0; i < 2; ++i) {
            eng::Node* piece = scene().CreateNode("Piece" + std::to_string(i), n);
            piece->AddComponent<DecorElementOrder>();
            upgrades->UPGRADABLES.push_back(piece);
        }
        // Tests look at the manager through upgrades, so the global instance has to be this same
        // object.
        ASSERT_EQ(UpgradeManager::instance, upgrades);
    }
    // Asks the tween system about the button's transform, so it reports a running animation and
    // not a flag kept by the lobby.
    bool Pulsing() const { return eng::Tween::IsTweening(lobby->TransUpgrade.get()); }
    UpgradeManager* upgrades = nullptr;
};

TEST_F(LobbyUpgradeTest, TheButtonShowsThePriceAndMarksAndPulsesOnlyWhenAffordable) {
    // 5 is below the first price of 10, so neither the mark nor the pulse may appear.
    game->diamond = 5;
    Show();
    EXPECT_EQ(lobby->TextPrice->text, "10");
    EXPECT_FALSE(Shown(lobby->ObjUpdate));
    EXPECT_FALSE(Pulsing());
    ASSERT_TRUE(Press(lobby, "OnBtnUpgrade"));  // not affordable: nothing happens
    EXPECT_EQ(upgrades->level(), 0);
    // A purchase hides the start button, so a visible one confirms that the press was refused.
    EXPECT_TRUE(Shown(lobby->ButonStart));

    lobby->DisAppear();
    // Set while the lobby is hidden; showing it again compares the new balance, 35 against 10, and
    // turns on mark and pulse.
    game->diamond = 35;
    Show();
    EXPECT_TRUE(Shown(lobby->ObjUpdate));
    EXPECT_TRUE(Pulsing());
}

TEST_F(LobbyUpgradeTest, BuyingHidesStartForTwoSecondsAndTheSoldOutButtonGoes) {
    game->diamond = 35;
    Show();
    ASSERT_TRUE(Press(lobby, "OnBtnUpgrade"));
    EXPECT_EQ(upgrades->level(), 1);
    // The first upgrade takes 10 from 35. The controller's balance and the saved one must agree,
    // hence both checks.
    EXPECT_EQ(game->diamond, 25);
    EXPECT_EQ(Util::GetDiamond(), 25);
    EXPECT_FALSE(Shown(lobby->ButonStart));

    // Start is ignored meanwhile: the lobby stays.
    lobby->OnBtnStart();
    EXPECT_TRUE(lobby->IsAppear());
    EXPECT_FALSE(CountDownRuns());

    // The waits add up: at 1.05 seconds the next price is shown, at 2.05 the start button is back,
    // and at 3.05 isUpgrading is false. The extra 0.05 keeps the checks clear of the exact second.
    StepSeconds(1.05f);
    EXPECT_EQ(lobby->TextPrice->text, "20");
    EXPECT_TRUE(Shown(lobby->ObjUpdate));  // 25 covers 20
    StepSeconds(1.0f);
    EXPECT_TRUE(Shown(lobby->ButonStart));

    StepSeconds(1.0f);  // the show is over
    // The second purchase is made only after the first one's show has ended. It costs 20, which
    // the remaining 25 covers.
    ASSERT_FALSE(upgrades->isUpgrading);
    ASSERT_TRUE(Press(lobby, "OnBtnUpgrade"));
    EXPECT_EQ(upgrades->level(), 2);
    EXPECT_TRUE(upgrades->sold_out());
    // The button is still there right after the last sale and is gone 1.05 seconds later.
    EXPECT_TRUE(Shown(lobby->ButtonUpgrade));
    StepSeconds(1.05f);
    EXPECT_FALSE(Shown(lobby->ButtonUpgrade));
    lobby->DisAppear();
    // A fresh showing must not bring back the button of a sold-out manager.
    Show();
    EXPECT_FALSE(Shown(lobby->ButtonUpgrade));
}

}  // namespace
}  // namespace screentest
