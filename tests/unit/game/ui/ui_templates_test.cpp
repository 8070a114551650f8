// The shared UI templates as the game ships them (the build's copy of assets/).
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_ex.h"
#include "game/ui/ui_tip.h"
#include "unit/game/ui/ui_test_support.h"

namespace uitest {
namespace {

class UITemplatesTest : public ScreenTest {};

TEST_F(UITemplatesTest, SharedTemplatesBuildCleanly) {
    for (const char* name :
         {"Dimmer", "Panel", "Button", "ButtonBlue", "ButtonOrange", "CloseButton"}) {
        SCOPED_TRACE(name);
        // Cleared for each template, so a logged line belongs to the name in the trace.
        eng::Log::ClearRecent();
        eng::Node* n = eng::Templates::Instantiate(std::string("Prefab/UI/Common/") + name, canvas);
        ASSERT_NE(n, nullptr);
        // Every logged line has to mention Texture2D/: find returns npos for any other message,
        // and that fails the test.
        for (const eng::LogLine& line : eng::Log::Recent())
            EXPECT_NE(line.text.find("Texture2D/"),
                      std::string::npos)  // only the pictures, drawn by game/art
                << line.text;
        EXPECT_NE(n->GetComponent<eng::Image>(), nullptr);
        if (n->GetComponent<eng::Button>()) {
            EXPECT_NE(n->GetComponent<UIClick>(), nullptr);
            const eng::Text* label =
                n->Find("Text") ? n->Find("Text")->GetComponent<eng::Text>() : nullptr;
            ASSERT_NE(label, nullptr);
            // The label must not take hits itself, so that a tap on the text reaches the button's
            // own graphic.
            EXPECT_FALSE(label->raycastTarget);
        }
    }
    EXPECT_EQ(canvas->name(), UIManager::kCanvasName);
}

TEST_F(UITemplatesTest, TheExampleScreenOpensAndItsButtonsWork) {
    UIBase* ui = UIManager::Instance().GetUI("Common/Example");
    ASSERT_NE(ui, nullptr);
    int oks = 0;
    ui->Handler("BtnOk", [&] { ++oks; });
    ui->Handler("BtnClose", [ui] { ui->DisAppear(); });
    ui->Appear(true);
    // 0.4 s is 24 frames at 1/60 s, enough for the opening pulse to end, so the buttons are at
    // full size when pressed.
    StepSeconds(0.4f);

    ASSERT_TRUE(Press(ui, "BtnOk"));
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(ui->IsAppear());
    // Points are in pixels from the bottom-left corner of a 720x1280 screen, so this one is near a
    // corner.
    TapAt({40, 40});  // the dimmer takes taps outside the panel: nothing happens
    EXPECT_EQ(oks, 1);
    EXPECT_TRUE(ui->IsAppear());
    ASSERT_TRUE(Press(ui, "BtnClose"));
    EXPECT_FALSE(ui->IsAppear());
}

TEST_F(UITemplatesTest, TheGameTipOpensHeadless) {
    auto* tip = UIManager::Instance().GetUI<UITip>();
    ASSERT_NE(tip, nullptr);
    tip->Appear(true);
    tip->Show("Tip", TipType::Top);
    EXPECT_EQ(tip->m_Text->text, "Tip");
    // Nothing here closes the tip: it must hide by itself within these 66 frames.
    StepSeconds(1.1f);
    EXPECT_FALSE(tip->IsAppear());
}

TEST_F(UITemplatesTest, CursorOnUIFollowsThePointer) {
    eng::Node* panel = eng::Templates::Instantiate("Prefab/UI/Common/Panel", canvas);
    ASSERT_NE(panel, nullptr);
    // TapAt leaves the pointer where it tapped, so the cursor can be asked about afterwards.
    TapAt({360, 640});  // over the centred panel
    EXPECT_TRUE(UIEx::IsCursorOnUI());
    // Only the canvas lies under this point, and the canvas alone does not count as UI.
    TapAt({20, 20});
    EXPECT_FALSE(UIEx::IsCursorOnUI());
}

}  // namespace
}  // namespace uitest
