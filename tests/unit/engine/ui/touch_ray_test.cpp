// The UI ray of the mouse stands in for the first touch at the same spot; once a touch has run
// handlers, the next touches must see the UI as those handlers left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/pointer_event.h"
#include "ui_fixture.h"

namespace eng {
namespace {

std::vector<std::string> gDowns;

// Records pointer-downs; when `hideOnPress`, its node goes away at the first one.
struct Pad : Component, IPointerDownHandler {
    std::string id;
    bool hideOnPress = false;
    Pad(std::string i, bool hide) : id(std::move(i)), hideOnPress(hide) {}
    void OnPointerDown(const PointerEvent&) override {
        gDowns.push_back(id);
        if (hideOnPress) node().SetActive(false);
    }
};

class TouchRay : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gDowns.clear();
        AddImage("Back", nullptr, {0, 0}, {400, 400})->node().AddComponent<Pad>("back", false);
        AddImage("Front", nullptr, {100, 100}, {100, 100})->node().AddComponent<Pad>("front", true);
    }
};

TEST_F(TouchRay, ASecondFingerOnTheSameSpotHitsWhatTheFirstLeft) {
    script.DragTo({150, 150});  // the mouse hovers where both fingers land
    script.Press({150, 150}, 0);
    script.Press({150, 150}, 1);
    Frame();
    EXPECT_EQ(gDowns, (std::vector<std::string>{"front", "back"}));
}

}  // namespace
}  // namespace eng
