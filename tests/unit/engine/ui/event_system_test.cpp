/*
 * Scripts mouse and finger input, runs it through the event system a frame at a time, and checks
 * which graphic the ray hits and which node's handlers then run. A test lays out images or
 * buttons, queues input on `script`, calls Frame() to have it processed, and reads click counters
 * or the shared gCalls log. The log is global because the recorders that write it live on scene
 * nodes, so it is cleared before each test. Some tests skip the input and call the raycast or a
 * listener list directly.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/text.h"
#include "support/test_guard.h"
#include "ui_fixture.h"

namespace eng {
namespace {

std::vector<std::string> gCalls;

// Logs its own id and, for a press, the name of the node the ray hit. The two differ when the
// press climbed to a parent: "start.down@Deco" means Deco was hit and Start handled it.
struct PressRecorder : Component, IPointerDownHandler, IPointerUpHandler {
    std::string id;
    explicit PressRecorder(std::string i) : id(std::move(i)) {}
    void OnPointerDown(const PointerEvent& e) override {
        gCalls.push_back(id + ".down@" + (e.hit ? e.hit->name() : "-"));
    }
    void OnPointerUp(const PointerEvent& e) override { gCalls.push_back(id + ".up"); }
};

class EventSystemTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        gCalls.clear();
    }
    // A button with its image at `pos` (100x100) counting its clicks.
    Button* MakeButton(const char* name, glm::vec2 pos, int* clicks) {
        Image* img = AddImage(name, nullptr, pos, {100, 100});
        auto* b = img->node().AddComponent<Button>();
        // The listener keeps the bare pointer, so the counter must live as long as the button can
        // be clicked.
        b->onClick.Add([clicks] { ++*clicks; });
        return b;
    }
    // Gives "-" for a miss, so hits and misses compare as plain strings.
    std::string HitName(glm::vec2 p) {
        Graphic* g = events.Raycast(p);
        return g ? g->node().name() : "-";
    }
};

using Calls = std::vector<std::string>;

TEST_F(EventSystemTest, RaycastFindsTheTopMostTarget) {
    Image* back = AddImage("Back", nullptr, {0, 0}, {400, 400});
    AddImage("Front", nullptr, {100, 100}, {100, 100});
    AddImage("Child", &back->node(), {300, 300}, {50, 50});
    Image* hidden = AddImage("Hidden", nullptr, {0, 0}, {50, 50});
    Image* passive = AddImage("Passive", nullptr, {200, 0}, {50, 50});
    Image* clear = AddImage("Clear", nullptr, {0, 300}, {50, 50});
    Image* off = AddImage("Off", nullptr, {300, 0}, {50, 50});
    // Four ways of being unseen or switched off. Three take the image out of the raycast, but zero
    // alpha does not, so a clear image can serve as a hit area.
    hidden->node().SetActive(false);
    passive->raycastTarget = false;
    clear->color.a = 0.0f;
    off->SetEnabled(false);

    EXPECT_EQ(HitName({150, 150}), "Front");  // later sibling on top
    EXPECT_EQ(HitName({320, 320}), "Child");  // child over its parent
    EXPECT_EQ(HitName({10, 10}), "Back");     // inactive node skipped
    EXPECT_EQ(HitName({210, 10}), "Back");    // raycastTarget off lets it through
    EXPECT_EQ(HitName({10, 310}), "Clear");   // transparent still blocks
    EXPECT_EQ(HitName({310, 10}), "Back");    // disabled graphic skipped
    EXPECT_EQ(HitName({400, 10}), "-");       // max edge is outside
    EXPECT_EQ(HitName({600, 600}), "-");

    back->node().SetActive(false);  // takes its child with it
    EXPECT_EQ(HitName({320, 320}), "-");
}

TEST_F(EventSystemTest, HigherSortingOrderCanvasIsOnTop) {
    Node* popup = scene.CreateNode("Popup");
    auto* top = popup->AddComponent<Canvas>();
    Node* n = scene.CreateNode("Cover", popup);
    Place(n, {0, 0}, {200, 200});
    n->AddComponent<Image>();
    AddImage("Below", nullptr, {0, 0}, {200, 200});
    // The test has set no sorting order yet. The canvas made later is on top, even though Below is
    // the newer graphic.
    EXPECT_EQ(HitName({50, 50}), "Cover");
    // An order of -1 puts the popup under the fixture's canvas.
    top->sortingOrder = -1;
    EXPECT_EQ(HitName({50, 50}), "Below");
    // Disabling the upper canvas takes its graphics out of the raycast while their nodes stay
    // active.
    canvas->SetEnabled(false);
    EXPECT_EQ(HitName({50, 50}), "Cover");
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOverTheSameInteractableButton) {
    int clicks = 0, otherClicks = 0;
    MakeButton("Ok", {100, 100}, &clicks);
    MakeButton("Other", {300, 100}, &otherClicks);

    Tap({150, 150});
    EXPECT_EQ(clicks, 1);

    script.Press({150, 150});
    Frame();
    EXPECT_EQ(clicks, 1);  // not on press
    // The move and the release fall in the same frame, so the pointer's place at release decides.
    // Ok had the press but not the release, and Other the release but not the press, so neither
    // clicks.
    script.DragTo({350, 150});
    script.Release();
    Frame();
    EXPECT_EQ(clicks, 1);  // released over another button
    EXPECT_EQ(otherClicks, 0);

    script.Press({350, 150});
    Frame();
    script.DragTo({150, 150});
    Frame();
    script.Release();
    Frame();
    EXPECT_EQ(clicks, 1);  // pressed elsewhere, released here
    EXPECT_EQ(otherClicks, 0);
}

TEST_F(EventSystemTest, NonInteractableButtonDoesNotClick) {
    int clicks = 0;
    Button* button = MakeButton("Ok", {100, 100}, &clicks);
    button->SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(true);
    script.Press({150, 150});
    Frame();
    // Being interactable at the press is not enough: the state at release counts as well.
    button->SetInteractable(false);  // turned off while held
    script.Release();
    Frame();
    EXPECT_EQ(clicks, 0);

    button->SetInteractable(true);
    script.Press({150, 150});
    Frame();
    // Hiding and showing the node again between two frames does not cancel the press, so this
    // release does click.
    button->node().SetActive(false);  // hidden while held
    button->node().SetActive(true);
    script.Release();
    Frame();
    EXPECT_EQ(clicks, 1);  // still over it and interactable

    script.Press({150, 150});
    Frame();
    scene.Destroy(&button->node());
    // Carries out the destroy before the release is processed. From here on `button` dangles and
    // must not be used.
    scene.FlushDestroyed();
    script.Release();
    Frame();  // the pressed node is gone: nothing to deliver to
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ButtonTakesClicksOnItsChildGraphicsAndListenersCanBeRemoved) {
    Node* n = scene.CreateNode("Btn", canvasNode);
    Place(n, {0, 0}, {200, 200});
    auto* button = n->AddComponent<Button>();  // no graphic of its own
    // The only raycast target here, covering 50 to 150 on both axes. A tap at (100, 100) hits it
    // and climbs to the button on its parent, while (10, 10) hits nothing although it lies inside
    // the button's rect.
    AddImage("Icon", n, {50, 50}, {100, 100});
    auto* label = scene.CreateNode("Label", n)->AddComponent<Text>();
    label->raycastTarget = false;  // the label fills the button but is not a target
    int a = 0, b = 0;
    const auto idA = button->onClick.Add([&] { ++a; });
    button->onClick.Add([&] { ++b; });

    Tap({10, 10});  // on the button rect but over no graphic
    EXPECT_EQ(a + b, 0);
    Tap({100, 100});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);

    EXPECT_TRUE(button->onClick.Remove(idA));
    // An id is good for one removal. The second try returns false and logs a warning.
    EXPECT_FALSE(button->onClick.Remove(idA));
    EXPECT_TRUE(Log::Contains("no listener with id", LogLevel::Warning));
    Tap({100, 100});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    button->onClick.Clear();
    Tap({100, 100});
    EXPECT_EQ(b, 2);
}

TEST_F(EventSystemTest, ListenersMayChangeTheListWhileItRuns) {
    ListenerList list;
    std::vector<int> order;
    // Captured by reference because the id is known only once Add has returned.
    ListenerList::Id self = 0;
    self = list.Add([&] {
        order.push_back(1);
        // The listener removes itself while it runs and then still reads its captures, so the list
        // has to keep the callable alive until it returns.
        list.Remove(self);
        list.Add([&] { order.push_back(3); });
    });
    list.Add([&] { order.push_back(2); });
    list.Invoke();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));  // the one added during the call waits
    list.Invoke();
    // The second call runs what is left, 2 and then the new 3, each once.
    EXPECT_EQ(order, (std::vector<int>{1, 2, 2, 3}));
    EXPECT_EQ(list.size(), 2u);
}

TEST_F(EventSystemTest, PointerDownGoesToTheNearestHandlerUpTheChainAtOnce) {
    Image* panel = AddImage("Panel", nullptr, {0, 0}, {400, 400});
    panel->node().AddComponent<PressRecorder>("panel");
    Image* start = AddImage("Start", &panel->node(), {0, 0}, {100, 100});
    start->node().AddComponent<PressRecorder>("start");
    Image* deco = AddImage("Deco", &start->node(), {0, 0}, {50, 50});  // no handler of its own
    AddImage("Blocker", nullptr, {300, 300}, {100, 100});              // on top, handles nothing

    script.Press({10, 10});
    Frame();
    EXPECT_EQ(gCalls, (Calls{"start.down@Deco"}));  // on press, not on release
    // Released over the panel, yet the up goes to Start, which took the press.
    script.DragTo({200, 200});
    script.Release();
    Frame();
    EXPECT_EQ(gCalls, (Calls{"start.down@Deco", "start.up"}));  // up to the pressed node

    gCalls.clear();
    Tap({200, 200});
    EXPECT_EQ(gCalls, (Calls{"panel.down@Panel", "panel.up"}));

    gCalls.clear();
    // Panel lies under this point too, but the climb follows the parents of the graphic that was
    // hit, not what is drawn behind it.
    Tap({350, 350});
    EXPECT_TRUE(gCalls.empty());  // the blocker swallows it

    gCalls.clear();
    // A disabled handler is passed over and the climb goes on to the panel. The reported hit is
    // still Deco.
    start->node().GetComponent<PressRecorder>()->SetEnabled(false);
    Tap({10, 10});
    EXPECT_EQ(gCalls, (Calls{"panel.down@Deco", "panel.up"}));
    (void)deco;
}

TEST_F(EventSystemTest, CanceledTouchSendsUpWithoutClick) {
    int clicks = 0;
    MakeButton("Ok", {100, 100}, &clicks);
    script.Press({150, 150}, 0);
    Frame();
    // The finger is still over the button when the touch is cancelled, so position alone would
    // make this a click. Only a real release may do that.
    input.CancelAll();
    events.ProcessInput();
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, FingersPressButtonsIndependently) {
    int left = 0, right = 0;
    MakeButton("L", {0, 0}, &left);
    MakeButton("R", {300, 0}, &right);
    script.Press({50, 50}, 0);
    Frame();
    script.Press({350, 50}, 1);
    Frame();
    // Finger 0 lifts while finger 1 is still down. Its click must neither wait for the other press
    // nor end it.
    script.Release(0);
    Frame();
    EXPECT_EQ(left, 1);
    script.Release(1);
    Frame();
    EXPECT_EQ(right, 1);
}

TEST_F(EventSystemTest, PointerOverUiFollowsMouseAndFingers) {
    Image* hud = AddImage("Hud", nullptr, {0, 1180}, {720, 100});
    EXPECT_FALSE(events.IsPointerOverUI());  // before any frame

    script.DragTo({100, 1200});  // hover, no button
    Frame();
    EXPECT_TRUE(events.IsPointerOverUI());
    script.DragTo({100, 600});
    Frame();
    EXPECT_FALSE(events.IsPointerOverUI());

    script.Press({100, 1200}, 4);
    Frame();
    EXPECT_TRUE(events.IsPointerOverUI(4));
    // Without an id the question is about the mouse, which was left at (100, 600), outside the HUD
    // strip that starts at y = 1180.
    EXPECT_FALSE(events.IsPointerOverUI());
    EXPECT_FALSE(events.IsPointerOverUI(5));  // no such finger
    script.DragTo({100, 600}, 4);
    Frame();
    EXPECT_FALSE(events.IsPointerOverUI(4));
    script.DragTo({100, 1200}, 4);
    script.Release(4);
    Frame();
    EXPECT_TRUE(events.IsPointerOverUI(4));  // its Ended frame still counts
    // One frame after the release the finger is gone, so its id no longer matches anything.
    Frame();
    EXPECT_FALSE(events.IsPointerOverUI(4));

    hud->raycastTarget = false;
    script.DragTo({100, 1200});
    Frame();
    EXPECT_FALSE(events.IsPointerOverUI());
}

TEST_F(EventSystemTest, MissingInputFailsItsCheckOnce) {
    svc().input = nullptr;
    skytest::ExpectError noInput("no input or no scene in svc()");
    events.ProcessInput();
    // The second call meets the same missing input but must not log again, so a fault that lasts
    // does not fill the log at each frame.
    events.ProcessInput();
    EXPECT_FALSE(events.IsPointerOverUI());
    int lines = 0;
    for (const LogLine& l : Log::Recent())
        if (l.text.find("no input or no scene in svc()") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(EventSystemTest, ButtonTintsItsGraphicByState) {
    int clicks = 0;
    Button* button = MakeButton("Ok", {100, 100}, &clicks);
    Image* img = button->node().GetComponent<Image>();
    img->color = {1, 0, 0, 1};
    script.Press({150, 150});
    Frame();
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(img->tint, button->pressedColor);
    script.Release();
    Frame();
    EXPECT_EQ(img->tint, button->normalColor);
    button->SetInteractable(false);
    // The tint changes inside SetInteractable, with no frame in between.
    EXPECT_EQ(img->tint, button->disabledColor);
    // The drawn colour is colour times tint for each channel: red 1 * 0.784, green and blue 0,
    // alpha 1 * 0.5.
    EXPECT_EQ(img->drawColor(), glm::vec4(0.784f, 0, 0, 0.5f));
    EXPECT_EQ(img->color, glm::vec4(1, 0, 0, 1));  // the author's colour is kept
}

}  // namespace
}  // namespace eng
