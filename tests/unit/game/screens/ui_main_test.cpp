// The HUD: level caption and progress marker, the gauge group, the flight of diamonds.
#include <gtest/gtest.h>

#include "game/gameplay/game_start_count_down.h"
#include "game/level/game_helper.h"
#include "screens_fixture.h"

namespace screentest {
namespace {

// Builds the HUD for each test. A failed ASSERT in SetUp keeps the test body from running, so the
// tests use the level image and text without checking them again.
class UIMainTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        ASSERT_TRUE(hud->m_ImageLevel);
        ASSERT_TRUE(hud->m_TextLevel);
    }
    float MarkerX() const { return hud->m_ImageLevel->localPosition().x; }
    std::string Caption() const { return hud->m_TextLevel->text; }

    UIMain* hud = nullptr;
};

TEST_F(UIMainTest, MarkerRestsAtItsTemplatePlaceAndGlidesToTheShareOfStepsTaken) {
    GameHelper::SetENDLESS_LEVEL(3);
    // Read before the reset, so the later checks measure against the template place and not
    // against a value the reset may have written.
    const float start = hud->m_ImageLevelStartPosX;
    EXPECT_FLOAT_EQ(start, 18.5f);  // as placed in the template
    Send(EventEnum::RefreshLevelUI, true);
    ASSERT_EQ(hud->m_TotalSteps, 30);  // level 3 has 30 platforms

    StepSeconds(1.0f);
    EXPECT_FLOAT_EQ(MarkerX(), start);  // nothing moves before the first step

    // The target is the rest place plus the share of steps taken times 247. Step 15 of 30 aims at
    // 18.5 + 123.5 = 142, step 29 at about 257.3.
    for (int k : {1, 15, 29}) {
        Send(EventEnum::UpdateSteps, k);
        EXPECT_FLOAT_EQ(hud->m_DestX, start + k / 30.0f * 247.0f) << "after bounce " << k;
    }
    // No frame has run since the sends. From rest at 18.5 the gap to step 29 is about 238.8, so
    // the next frame should cover about 11.9 of it.
    const float before = MarkerX();
    Step();
    EXPECT_GT(MarkerX(), before);  // one frame closes 3 x 1/60 of the gap
    EXPECT_NEAR(MarkerX() - before, (hud->m_DestX - before) * 3.0f / 60.0f, 0.01f);
    StepSeconds(3.0f);
    // Closing 5% of the remaining gap per frame never lands exactly: after 180 frames about 0.02
    // is left, hence the tolerance.
    EXPECT_NEAR(MarkerX(), start + 29 / 30.0f * 247.0f, 0.1f);

    // A new run puts the marker back at once.
    Send(EventEnum::RefreshLevelUI, true);
    // No frame is stepped after the reset, so a marker that glided back would fail here.
    EXPECT_FLOAT_EQ(MarkerX(), start);
    EXPECT_EQ(hud->m_CurrSteps, 0);
}

TEST_F(UIMainTest, StepsBeforeAnyResetStillAimInsideTheTrack) {
    GameHelper::SetENDLESS_LEVEL(3);
    Send(EventEnum::UpdateSteps, 15);  // m_TotalSteps was never set
    // Half the track means the total was taken as level 3's 30 platforms. Dividing by an unset
    // total of 0 would give no usable target.
    EXPECT_FLOAT_EQ(hud->m_DestX, hud->m_ImageLevelStartPosX + 0.5f * 247.0f);
    StepSeconds(3.0f);
    EXPECT_TRUE(std::isfinite(MarkerX()));
}

TEST_F(UIMainTest, CaptionShowsTheLevelWhenARunStartsAndHidesInTheLobby) {
    GameHelper::SetENDLESS_LEVEL(7);
    Send(EventEnum::RefreshLevelUI, true);
    EXPECT_TRUE(Shown(hud->m_TextLevel));
    EXPECT_NE(Caption().find('7'), std::string::npos) << Caption();
    Send(EventEnum::RefreshLevelUI, false);
    EXPECT_FALSE(Shown(hud->m_TextLevel));
}

TEST_F(UIMainTest, LanguageChangeRewritesTheCaptionAtOnce) {
    LanguageManager* languages = MakeLanguages();
    ASSERT_EQ(LanguageManager::Instance, languages);
    GameHelper::SetENDLESS_LEVEL(3);
    Send(EventEnum::RefreshLevelUI, true);
    const std::string english = Caption();
    EXPECT_EQ(english, LanguageManager::FillPlaceholder(
                           languages->GetTextLanguage(LanguageType::English, "LEVEL "), "3"));

    languages->ChangeLanguage(LanguageType::French);
    const std::string french = LanguageManager::FillPlaceholder(
        languages->GetTextLanguage(LanguageType::French, "LEVEL "), "3");
    // An empty expected text would differ from the English one and also match a blank caption, so
    // it is ruled out first.
    ASSERT_FALSE(french.empty());
    EXPECT_NE(french, english);
    // Neither a refresh nor a frame comes between the language change and this check.
    EXPECT_EQ(Caption(), french);
}

TEST_F(UIMainTest, GaugeGroupShowsFromLevelFiveOn) {
    struct Case {
        int level;
        bool shown;
    };
    for (const Case c : {Case{1, false}, Case{4, false}, Case{5, true}, Case{12, true}}) {
        GameHelper::SetENDLESS_LEVEL(c.level);
        // Starts from the opposite state, so a SetClockShow that did nothing would fail in each
        // case.
        hud->ObjClock->SetActive(!c.shown);
        hud->SetClockShow();
        EXPECT_EQ(hud->ObjClock->activeSelf(), c.shown) << "level " << c.level;
    }
}

TEST_F(UIMainTest, OnAppearHidesARunningCountDown) {
    hud->ShowCountDown(nullptr);
    ASSERT_TRUE(Shown(&hud->CountDown->node()));
    hud->Appear(true);
    EXPECT_FALSE(Shown(&hud->CountDown->node()));
}

TEST_F(UIMainTest, TenDiamondsFlyFromTheirStartToTheCounterAndAreGone) {
    eng::Node* from = hud->StartPos.get();
    ASSERT_NE(from, nullptr);
    hud->CreatStar();
    EXPECT_EQ(from->childCount(), 1u);  // the first at once
    StepSeconds(0.5f);
    // By 0.5 s stars are due at 0, 0.09, 0.18, 0.27, 0.36 and 0.45 s, which makes six. The bounds
    // leave room for one more or less through frame rounding.
    EXPECT_GE(from->childCount(), 5u);  // one every 0.09 s
    EXPECT_LE(from->childCount(), 7u);
    StepSeconds(0.45f);
    // The tenth star is due at 9 x 0.09 = 0.81 s. At 0.95 s all ten are out and none may have
    // arrived yet.
    EXPECT_EQ(from->childCount(), 10u);
    // The first star is on its second leg, close to the counter.
    const glm::vec3 target = hud->StarPos->position();
    const glm::vec3 first = from->child(0)->position();
    EXPECT_LT(glm::distance(first, target), 60.0f);
    // At 2.15 s the last star has flown for about 1.3 s. A star left behind on arrival would keep
    // the count above 0.
    StepSeconds(1.2f);
    EXPECT_EQ(from->childCount(), 0u);
}

}  // namespace
}  // namespace screentest
