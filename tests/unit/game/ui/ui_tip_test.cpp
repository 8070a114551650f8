/*
 * Opens the game's tip over a scratch screen and steps time by hand to check its text, its place
 * and its life of about one second. The fixture swaps in a fake text lookup and shows screen A,
 * and each test then decides when the tip appears. The outcome is read from the screen stack,
 * which must fall back to A, and from the number of running routines, which shows whether the
 * countdown is alive.
 */
#include "game/ui/ui_tip.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/routine/routine_scheduler.h"
#include "unit/game/ui/screen_fixture.h"

namespace uitest {
namespace {

// The tip from the game's own template, over a scratch screen A.
class UITipTest : public ScratchScreenTest {
protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        // One key has a translation and every other key gives an empty string, so translated,
        // missing and raw text can be told apart. The second callback marks the text with a font
        // name that the default-language test looks for.
        UIBase::SetTextLookup(
            [](std::string_view key, eng::Text*) {
                return key == "Not enough diamonds" ? std::string("Pas assez de diamants")
                                                    : std::string();
            },
            [](eng::Text* t) { t->font = "default-font"; });
        a = Rec("ScreenA");
        tip = Manager().GetUI<UITip>();
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use both pointers
        // unchecked.
        ASSERT_TRUE(a && tip);
        a->Appear(true);
    }
    UITip* ShowTip(std::string_view info, TipType type = TipType::Top) {
        tip->Appear(true);
        tip->Show(info, type);
        return tip;
    }
    // Counts whatever the shared scheduler runs, so the exact 0 and 1 expected below need a scene
    // with no other routine.
    std::size_t Routines() const { return eng::svc().routines->runningCount(); }

    RecScreen* a = nullptr;
    UITip* tip = nullptr;
};

TEST_F(UITipTest, TheTemplateWiresAReadableMessage) {
    ASSERT_TRUE(tip->m_Text);
    ASSERT_TRUE(tip->m_Panel);
    EXPECT_TRUE(tip->m_Text->node().IsChildOf(tip->m_Panel.get()));
    EXPECT_EQ(tip->TransPanelRoot, tip->m_Panel);
    EXPECT_EQ(tip->m_Text->alignment, eng::Text::Alignment::MiddleCenter);
    EXPECT_FALSE(tip->m_Text->raycastTarget);  // a tip never swallows a tap
    EXPECT_EQ(eng::svc().eventSystem->Raycast({360, 640 + 355}), nullptr);
}

TEST_F(UITipTest, ShowsTheLocalisedTextAtItsPlaceForAboutOneSecond) {
    struct Case {
        TipType type;
        float y;
    };
    for (const Case& c :
         {Case{TipType::Top, 355}, Case{TipType::Middle, -35}, Case{TipType::Buttom, -490}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Each pass reopens the tip that closed itself in the pass before, so the loop also covers
        // reuse.
        ShowTip("Not enough diamonds", c.type);
        EXPECT_EQ(tip->m_Text->text, "Pas assez de diamants");
        EXPECT_EQ(tip->m_Panel->localPosition(), glm::vec3(0, c.y, 0));
        EXPECT_EQ(Manager().PeekUI(), tip);

        StepSeconds(0.9f);
        EXPECT_TRUE(tip->IsAppear());
        StepSeconds(0.2f);
        EXPECT_FALSE(tip->IsAppear());
        EXPECT_EQ(Manager().PeekUI(), a);  // the screen below is the top again
        EXPECT_EQ(Stack(), Names({"ScreenA"}));
        EXPECT_EQ(Routines(), 0u);
    }
}

TEST_F(UITipTest, ASecondShowRestartsTheSecondAndKeepsOneTimer) {
    ShowTip("Not enough diamonds");
    StepSeconds(0.5f);
    tip->Show("Other key");
    EXPECT_EQ(tip->m_Text->text, "");               // missing key: what the lookup gives
    EXPECT_NEAR(tip->m_time, 1.0f - kStep, 1e-5f);  // reset, then the first step of the new timer
    EXPECT_EQ(Routines(), 1u);

    StepSeconds(0.9f);  // 1.4 s after the first Show: a doubled countdown would have closed it
    EXPECT_TRUE(tip->IsAppear());
    // Now 1.6 s after the first Show but 1.1 s after the second, which is the one that counts.
    StepSeconds(0.2f);
    EXPECT_FALSE(tip->IsAppear());
    EXPECT_EQ(Routines(), 0u);
}

TEST_F(UITipTest, ClosingEarlyStopsTheTimer) {
    ShowTip("Not enough diamonds");
    StepSeconds(0.3f);
    tip->DisAppear();
    EXPECT_EQ(Routines(), 0u);
    EXPECT_EQ(Manager().PeekUI(), a);
    // Runs past the moment the stopped countdown would have ended, to show that nothing late
    // touches screen A.
    StepSeconds(1.0f);
    EXPECT_EQ(Stack(), Names({"ScreenA"}));
}

TEST_F(UITipTest, TextSetBeforeAppearStillCloses) {
    tip->Show("Not enough diamonds");  // hidden: nothing can run yet
    EXPECT_EQ(Routines(), 0u);
    tip->Appear(true);
    StepSeconds(1.1f);
    EXPECT_FALSE(tip->IsAppear());
}

TEST_F(UITipTest, DefaultLanguageShowsTheTextAsWritten) {
    tip->Appear(true);
    // The fixture's lookup would translate this key, so the unchanged text proves it was bypassed.
    tip->ShowDefaultLanguage("Not enough diamonds", TipType::Middle);
    EXPECT_EQ(tip->m_Text->text, "Not enough diamonds");
    EXPECT_EQ(tip->m_Text->font, "default-font");
    EXPECT_EQ(tip->m_Panel->localPosition().y, -35.0f);
    StepSeconds(1.1f);
    EXPECT_FALSE(tip->IsAppear());
}

}  // namespace
}  // namespace uitest
