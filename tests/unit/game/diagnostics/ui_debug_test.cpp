/*
 * Checks how the debug screen turns a frame rate into text, and that the screen opened through
 * UIManager shows that text and a memory line.
 */
#include "game/diagnostics/ui_debug.h"

#include <gtest/gtest.h>

#include "game/diagnostics/diagnostics_registration.h"
#include "support/test_guard.h"
#include "unit/game/ui/ui_test_support.h"

namespace {

TEST(UIDebugText, RateWithTwoDecimalsRedBelowThirty) {
    struct Case {
        float fps;
        const char* text;
    };
    // 30.0 stays plain, so red starts strictly below it; a NaN rate must read as a red 0.00.
    for (const Case c : {Case{59.874f, "FPS: 59.87"}, Case{30.0f, "FPS: 30.00"},
                         Case{29.5f, "<color=#FF3B30FF>FPS: 29.50</color>"},
                         Case{std::nanf(""), "<color=#FF3B30FF>FPS: 0.00</color>"}}) {
        EXPECT_EQ(UIDebug::FpsText(c.fps), c.text);
    }
}

class UIDebugTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override { RegisterDiagnosticsTypes(); }
};

TEST_F(UIDebugTest, OpensInDebugModeAndReadsTheFixedStep) {
    skytest::ExpectError expected("UIManager: template");
    UIManager::Instance().Init(true);
    Step();
    auto* debug = UIManager::Instance().TryGetUI<UIDebug>();
    ASSERT_NE(debug, nullptr);
    EXPECT_TRUE(debug->IsAppear());
    StepSeconds(1.1f);
    // 60.00 means steps of 1/60 s, and it carries no colour tag because it is above 30.
    EXPECT_EQ(debug->mTextFps->text, "FPS: 60.00");
    EXPECT_EQ(debug->mTextMemory->text, "Memory: no host bridge");
}

}  // namespace
