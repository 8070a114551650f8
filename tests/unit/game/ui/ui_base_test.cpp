/*
 * Opens, closes, taps and destroys scratch screens, then checks three things against each other:
 * the manager's stack, the hooks written to gHooks, and the state of the nodes. Appear puts a
 * screen on the stack and pauses the one it covers; DisAppear takes it off and resumes the screen
 * below if the top was closed. The log is shared, so a test clears it right before the action it
 * measures. Pulse and tap tests advance the application by fixed frames of 1/60 s, which turns
 * times into exact frame counts.
 */
#include "game/ui/ui_base.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "support/test_guard.h"
#include "unit/game/ui/screen_fixture.h"

namespace uitest {
namespace {

// Gives the tests three hidden screens, made in the order A, B, C. That order decides their first
// sibling positions under the canvas.
class UIBaseTest : public ScratchScreenTest {
protected:
    void SetUp() override {
        ScratchScreenTest::SetUp();
        a = Rec("ScreenA");
        b = Rec("ScreenB");
        c = Rec("ScreenC");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // three pointers without checking them.
        ASSERT_TRUE(a && b && c);
        // Making the screens has already logged their creation hooks. Without this, the exact
        // comparisons of the log would fail.
        gHooks.clear();
    }
    // Plain pointers that the fixture doesn't delete: the components go away with their nodes, so
    // a test that destroys a screen must not use its pointer afterwards.
    RecScreen* a = nullptr;
    RecScreen* b = nullptr;
    RecScreen* c = nullptr;
};

TEST_F(UIBaseTest, AppearShowsStacksAndRaisesTheScreen) {
    a->Appear(true);
    EXPECT_TRUE(a->IsAppear());
    EXPECT_TRUE(a->node().activeSelf());
    EXPECT_EQ(Stack(), Names({"ScreenA"}));
    // Texts are set before the screen counts as shown.
    EXPECT_EQ(gHooks, Names({"ScreenA.Lang", "ScreenA.Appear"}));
    // The last sibling is drawn over the others. Raising A turns the order A, B, C into B, C, A,
    // which is also why B's index is below A's further down.
    EXPECT_EQ(a->node().siblingIndex(), static_cast<int>(canvas->childCount()) - 1);

    b->Appear(false);  // not raised: stays where it was made
    EXPECT_LT(b->node().siblingIndex(), a->node().siblingIndex());
}

TEST_F(UIBaseTest, AppearOnAShownScreenChangesNothing) {
    a->Appear(true);
    b->Appear(true);
    gHooks.clear();
    StepSeconds(0.1f);  // mid-pulse
    // Six frames in, the scale is still moving. No frame runs between this reading and the last
    // check, so a pulse started afresh by the second Appear would show as a different scale.
    const glm::vec3 scale = b->TransPanelRoot->localScale();

    b->Appear(true);
    EXPECT_EQ(gHooks, Names{});  // no OnPause of A, no second OnAppear
    EXPECT_EQ(Stack(), Names({"ScreenA", "ScreenB"}));
    EXPECT_EQ(b->TransPanelRoot->localScale(), scale);  // the pulse was not restarted
}

TEST_F(UIBaseTest, OpeningOverAScreenPausesItAndClosingResumesIt) {
    a->Appear(true);
    gHooks.clear();
    b->Appear(true);
    EXPECT_EQ(gHooks, Names({"ScreenA.Pause", "ScreenB.Lang", "ScreenB.Appear"}));
    EXPECT_TRUE(a->IsAppear());  // a pop-up leaves the screen below shown

    gHooks.clear();
    b->DisAppear();
    EXPECT_EQ(gHooks, Names({"ScreenB.DisAppear", "ScreenA.Resume"}));
    EXPECT_FALSE(b->IsAppear());
    EXPECT_FALSE(b->node().activeSelf());
    EXPECT_EQ(Stack(), Names({"ScreenA"}));

    gHooks.clear();
    b->DisAppear();  // already hidden
    EXPECT_EQ(gHooks, Names{});
}

// Whatever order three stacked screens close in, each closes, the stack keeps exactly the
// shown ones, and only a screen that becomes the top is resumed.
TEST_F(UIBaseTest, ScreensCloseInAnyOrder) {
    // Has to start sorted: next_permutation returns false once it wraps round to the sorted order,
    // so a sorted start visits the six orders once each.
    std::array<int, 3> order{0, 1, 2};
    do {
        RecScreen* screens[] = {a, b, c};
        std::string orderText;
        for (int i : order) orderText += screens[i]->node().name() + " ";
        SCOPED_TRACE("closing " + orderText);
        // The screens are opened as A, B, C whatever the closing order is. For the order 0, 2, 1,
        // closing A leaves C on top and resumes nobody, closing C resumes B, and closing B leaves
        // the stack empty.
        for (RecScreen* s : screens) s->Appear(true);

        for (int step = 0; step < 3; ++step) {
            RecScreen* closing = screens[order[step]];
            // Read before closing, because afterwards the manager can no longer tell whether the
            // closed screen was the top one.
            UIBase* topBefore = Manager().PeekUI();
            gHooks.clear();
            closing->DisAppear();
            EXPECT_FALSE(closing->IsAppear());
            EXPECT_FALSE(closing->node().activeSelf());
            EXPECT_FALSE(Manager().IsInStack(closing));

            Names expected;
            // Walks the screens in their opening order, so the expected list runs from the bottom
            // of the stack to the top.
            for (RecScreen* s : screens)
                if (s->IsAppear()) expected.push_back(s->node().name());
            EXPECT_EQ(Stack(), expected);  // shown screens keep their opening order

            Names hooks{closing->node().name() + ".DisAppear"};
            UIBase* top = Manager().PeekUI();
            // Two conditions for a resume: the closed screen was the top, and another one is left
            // below it. The last closing of a pass meets the first but not the second.
            if (closing == topBefore && top) hooks.push_back(top->node().name() + ".Resume");
            EXPECT_EQ(gHooks, hooks);
            if (closing != topBefore) {
                EXPECT_EQ(top, topBefore);  // the top stays the top
            }
        }
        EXPECT_EQ(Manager().UIStackCount(), 0);
        // A screen closed out of order can be shown again, on top.
        b->Appear(true);
        // B is closed again right after this, since the next permutation must begin with an empty
        // stack.
        EXPECT_EQ(Stack(), Names({"ScreenB"}));
        b->DisAppear();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(UIBaseTest, OpeningPulseScalesThePanelDownAndBack) {
    eng::Node* panel = a->TransPanelRoot.get();
    ASSERT_NE(panel, nullptr);
    a->Appear(true);
    EXPECT_TRUE(eng::Tween::IsTweening(panel));

    float lowest = 1.0f;
    int lowestFrame = 0;
    // Counting starts at 1 so that frame n means n/60 s after opening. The 24 frames cover 0.4 s,
    // long enough for the pulse to finish.
    for (int frame = 1; frame <= 24; ++frame) {
        Step();
        EXPECT_FLOAT_EQ(panel->localScale().x, panel->localScale().y);  // uniform
        if (panel->localScale().x < lowest) {
            lowest = panel->localScale().x;
            lowestFrame = frame;
        }
    }
    EXPECT_NEAR(lowest, UIBase::kPulseScale, 1e-4f);
    // 0.15 s at 60 frames a second is frame 9; one frame either way is accepted.
    EXPECT_NEAR(lowestFrame, 9, 1);  // 0.15 s in
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f);
    EXPECT_FALSE(eng::Tween::IsTweening(panel));
}

TEST_F(UIBaseTest, NoPulseWithoutAPanelOrWhenTurnedOff) {
    for (const char* key : {"NoPulse", "NoPanelRef"}) {
        SCOPED_TRACE(key);
        UIBase* ui = Manager().GetUI(key);
        ASSERT_NE(ui, nullptr);
        // Looked up by node name and not through TransPanelRoot, so the same check works for a
        // screen that doesn't have that reference set.
        eng::Node* panel = ui->node().Find("Panel");
        ui->Appear(true);
        EXPECT_TRUE(ui->node().activeSelf());
        EXPECT_FALSE(eng::Tween::IsTweening(panel));
        StepSeconds(0.1f);
        EXPECT_EQ(panel->localScale(), glm::vec3(1.0f));
    }
}

TEST_F(UIBaseTest, ReopeningDuringThePulsePlaysTheNewPulseWhole) {
    eng::Node* panel = a->TransPanelRoot.get();
    a->Appear(true);
    // Twelve frames, past the low point at frame 9. If the old pulse lived on, it would disturb
    // the scale while the new one is still shrinking.
    StepSeconds(0.2f);  // in the pulse's second half
    a->DisAppear();
    a->Appear(true);
    float lowest = 1.0f;
    int lowestFrame = 0;
    for (int frame = 1; frame <= 24; ++frame) {
        Step();
        // The small margin keeps rounding noise near the bottom from moving lowestFrame to a later
        // frame.
        if (panel->localScale().x < lowest - 1e-6f) {
            lowest = panel->localScale().x;
            lowestFrame = frame;
        }
    }
    EXPECT_NEAR(lowest, UIBase::kPulseScale, 1e-4f);
    EXPECT_NEAR(lowestFrame, 9, 1);  // the old pulse neither fights nor cuts the new one
    EXPECT_FLOAT_EQ(panel->localScale().x, 1.0f);
    EXPECT_FALSE(eng::Tween::IsTweening(panel));
}

TEST_F(UIBaseTest, ButtonsCallTheirScreensHandlerThroughHitTesting) {
    int closes = 0;
    // The handler closes its own screen from inside the click, so this also covers a screen being
    // hidden while its button is still being handled.
    a->Handler("BtnClose", [&] {
        ++closes;
        a->DisAppear();
    });
    a->Appear(true);
    // Waits until the pulse is over, so the button is hit at its full size and final place.
    StepSeconds(0.4f);
    ASSERT_TRUE(Press(a, "BtnClose"));
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(a->IsAppear());

    // A tap beside the button does nothing.
    a->Appear(true);
    StepSeconds(0.4f);
    // The point is 150 pixels right of the middle of the 720x1280 screen. TapAt makes no hit check
    // of its own, unlike Press, so a miss doesn't fail the test.
    TapAt({360 + 150, 640});
    EXPECT_EQ(closes, 1);
}

TEST_F(UIBaseTest, AScreenOnTopCoversTheButtonsBelow) {
    skytest::ExpectError expected("screen RecScreen has no handler");
    int closes = 0;
    a->Handler("BtnClose", [&] { ++closes; });
    a->Appear(true);
    b->Appear(true);  // the same layout drawn over A
    StepSeconds(0.4f);
    eng::Node* buttonA = FindHandler(a->node(), "BtnClose");
    ASSERT_NE(buttonA, nullptr);
    const eng::Graphic* hit =
        eng::svc().eventSystem->Raycast(eng::RectTransform::FrameOf(*buttonA).screen().center());
    ASSERT_NE(hit, nullptr);
    // The hit may be any graphic inside B, so the test asks for the branch it belongs to, not for
    // one node.
    EXPECT_TRUE(hit->node().IsChildOf(&b->node()));

    eng::Log::ClearRecent();
    // Press finds the button by the handler name it would call and reports whether the tap landed.
    // It returns true even though no handler runs.
    ASSERT_TRUE(Press(b, "BtnClose"));  // B has no such handler: logged, A untouched
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(eng::Log::Contains("has no handler \"BtnClose\"", eng::LogLevel::Error));
}

TEST_F(UIBaseTest, HandlersByNameAndTheirMistakes) {
    skytest::ExpectError expected("screen RecScreen has no handler");
    int first = 0, second = 0;
    a->Handler("BtnOk", [&] { ++first; });
    a->Handler("BtnOk", [&] { ++second; });  // replaces
    a->Handler("", [&] { ++first; });        // refused
    a->Handler("BtnNone", {});               // refused
    EXPECT_TRUE(a->HasHandler("BtnOk"));
    EXPECT_FALSE(a->HasHandler(""));
    EXPECT_FALSE(a->HasHandler("BtnNone"));
    EXPECT_TRUE(a->InvokeHandler("BtnOk"));
    // Still zero, so the replaced handler didn't run along with its successor.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(a->InvokeHandler("Missing"));
}

TEST_F(UIBaseTest, LocalizedTextsGoThroughTheInstalledLookup) {
    eng::Node* n = scene().CreateNode("Label", canvas);
    auto* text = n->AddComponent<eng::Text>();

    UIBase::SetLocalized(text, "Start");
    EXPECT_EQ(text->text, "Start");  // no language manager yet: the key as written

    std::string lastKey;
    UIBase::SetTextLookup(
        [&](std::string_view key, eng::Text* t) {
            lastKey = std::string(key);
            // Localize has just a key to offer, so the lookup must cope with having no text
            // element.
            if (t) t->font = "fr-font";
            return std::string("Commencer");
        },
        [](eng::Text* t) { t->font = "default-font"; });
    UIBase::SetLocalized(text, "Start");
    EXPECT_EQ(text->text, "Commencer");
    EXPECT_EQ(text->font, "fr-font");
    EXPECT_EQ(UIBase::Localize("Start"), "Commencer");
    UIBase::UseDefaultFont(text);
    EXPECT_EQ(text->font, "default-font");

    eng::Log::ClearRecent();
    UIBase::SetLocalized(nullptr, "Start");  // a missing reference: logged, no crash
    EXPECT_TRUE(eng::Log::Contains("no text element", eng::LogLevel::Warning));
}

TEST_F(UIBaseTest, DestroySelfRemovesTheScreenForGood) {
    a->Appear(true);
    // A NodeRef turns false once its node is gone, where a plain pointer would dangle.
    const eng::NodeRef node = &a->node();
    a->DestroySelf();
    EXPECT_EQ(Manager().UIStackCount(), 0);  // a dying screen is not on the stack
    // The stack entry goes at once, but the node itself is removed at the end of the frame, hence
    // the step before looking at the reference.
    Step();
    EXPECT_FALSE(node);
    EXPECT_EQ(Manager().TryGetUI("ScreenA"), nullptr);
    b->Appear(true);  // the stack is usable: no pause reaches the dead screen
    EXPECT_EQ(Stack(), Names({"ScreenB"}));
}

}  // namespace
}  // namespace uitest
