/*
 * Checks how the manager makes, caches, stacks and forgets screens, using templates in a scratch
 * asset folder. GetUI builds a screen on first request and returns the cached one afterwards,
 * while TryGetUI just looks. Node counts, the hook log and logged errors show what a call did
 * besides its return value. Destroyed nodes vanish at the end of a frame, so tests step once
 * before they count nodes or test references.
 */
#include "game/ui/ui_manager.h"

#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "support/test_guard.h"
#include "unit/game/ui/screen_fixture.h"

namespace uitest {
namespace {

// No screens are made up front, in contrast to UIBaseTest, so node counts and the hook log start
// from a manager with an empty cache.
class UIManagerTest : public ScratchScreenTest {};

TEST_F(UIManagerTest, GetUICreatesOnceHiddenUnderTheCanvasAndCaches) {
    EXPECT_EQ(Manager().TryGetUI("ScreenA"), nullptr);  // never creates
    const std::size_t nodesBefore = scene().nodeCount();

    UIBase* first = Manager().GetUI("ScreenA");
    ASSERT_NE(first, nullptr);
    const std::size_t nodesAfter = scene().nodeCount();
    UIBase* again = Manager().GetUI("ScreenA");

    EXPECT_EQ(first, again);
    EXPECT_EQ(scene().nodeCount(), nodesAfter);
    // Measured between the two calls to GetUI, so the three nodes belong to the first one; the
    // equal count above shows that the second added none.
    EXPECT_EQ(nodesAfter - nodesBefore, 3u);  // root, panel, button
    EXPECT_EQ(first->node().parent(), canvas);
    EXPECT_FALSE(first->node().activeSelf());
    EXPECT_FALSE(first->IsAppear());
    EXPECT_EQ(Manager().TryGetUI("ScreenA"), first);
    EXPECT_EQ(Manager().UIStackCount(), 0);
    EXPECT_EQ(gHooks, Names({"ScreenA.Awake"}));  // the creation hook ran once, nothing else
}

TEST_F(UIManagerTest, AStoredInactiveTemplateStillWakesAndKeepsItsPlacement) {
    auto* ui = Rec("Stored");
    ASSERT_NE(ui, nullptr);
    // The creation hook has run even though the template is stored inactive and the screen is
    // hidden afterwards, so setup placed in that hook isn't skipped for such templates.
    EXPECT_EQ(gHooks, Names({"Stored.Awake"}));
    EXPECT_FALSE(ui->node().activeSelf());
    EXPECT_EQ(ui->node().localPosition(), glm::vec3(12, -34, 0));
}

TEST_F(UIManagerTest, TypedAccessChecksTheScreenType) {
    skytest::ExpectError expected("UIManager: screen");
    // The typed calls take the template name from the screen type, so the files must carry the
    // type names and exist before the first GetUI.
    Write("RecScreen", RecScreenJson("RecScreen"));
    Write("OtherScreen", R"({ "name": "OtherScreen", "components": [ { "type": "RecScreen" } ] })");
    EXPECT_NE(Manager().GetUI<RecScreen>(), nullptr);
    // The line above has already cached the screen, so the result doesn't depend on which argument
    // is evaluated first.
    EXPECT_EQ(Manager().TryGetUI<RecScreen>(), Manager().GetUI<RecScreen>());

    eng::Log::ClearRecent();
    EXPECT_EQ(Manager().GetUI<OtherScreen>(), nullptr);  // its template holds a RecScreen
    EXPECT_TRUE(eng::Log::Contains("not OtherScreen", eng::LogLevel::Error));
}

TEST_F(UIManagerTest, BadTemplatesGiveNullAndSayWhy) {
    skytest::ExpectError expected0("UIManager: screen template");
    skytest::ExpectError expected1("UIManager: template");
    skytest::ExpectError expected2("UIManager::GetUI(");
    skytest::ExpectError expected3("Resources: refused path");
    struct Case {
        const char* key;
        const char* logged;
    };
    const Case cases[] = {
        {"Missing", "Prefab/UI/Missing\" not found"},
        {"NoScreen", "has no screen component"},
        {"", "no screen name"},
        {"../../../etc/passwd", "not found"},  // leaves the asset root: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Cleared for every case, because the messages overlap: the "not found" logged for Missing
        // would otherwise satisfy the check for the path outside the asset root.
        eng::Log::ClearRecent();
        const std::size_t nodes = scene().nodeCount();
        EXPECT_EQ(Manager().GetUI(c.key), nullptr);
        EXPECT_TRUE(eng::Log::Contains(c.logged, eng::LogLevel::Error));
        Step();  // a rejected node is gone at the end of the frame
        // A template without a screen component is instantiated before it is rejected, so this
        // catches a node left behind under the canvas.
        EXPECT_EQ(scene().nodeCount(), nodes);
        EXPECT_EQ(Manager().TryGetUI(c.key), nullptr);
    }
    // A failure is not cached: once the template exists the screen is made.
    Write("Missing", RecScreenJson("Missing"));
    EXPECT_NE(Manager().GetUI("Missing"), nullptr);
}

TEST_F(UIManagerTest, TheStackHoldsEachScreenOnce) {
    UIBase* a = Manager().GetUI("ScreenA");
    UIBase* b = Manager().GetUI("ScreenB");
    // Pushes directly, without Appear, to test the stack on its own. After A, B, A and null it
    // holds A and B with B on top: pushing A again doesn't raise it either.
    Manager().PushUI(a);
    Manager().PushUI(b);
    Manager().PushUI(a);  // already in: not again
    Manager().PushUI(nullptr);
    EXPECT_EQ(Manager().UIStackCount(), 2);
    EXPECT_EQ(Manager().PeekUI(), b);
    EXPECT_EQ(Manager().PopUI(), b);
    EXPECT_EQ(Manager().PopUI(), a);
    EXPECT_EQ(Manager().PopUI(), nullptr);
    EXPECT_EQ(Manager().PeekUI(), nullptr);
}

TEST_F(UIManagerTest, DestroyUIForgetsTheScreenAndItsStackEntry) {
    UIBase* a = Manager().GetUI("ScreenA");
    UIBase* b = Manager().GetUI("ScreenB");
    a->Appear(true);
    b->Appear(true);
    // Taken while the node is alive; b itself must not be used after the step below.
    const eng::NodeRef bNode = &b->node();

    Manager().DestroyUI("ScreenB");
    EXPECT_EQ(Manager().TryGetUI("ScreenB"), nullptr);
    EXPECT_EQ(Stack(), Names({"ScreenA"}));
    // Comes before the step, while the old node may still be waiting for removal, so a second call
    // in the same frame has to be harmless too.
    Manager().DestroyUI("ScreenB");  // not cached any more: nothing
    Manager().DestroyUI("NeverMade");
    Step();
    EXPECT_FALSE(bNode);

    UIBase* fresh = Manager().GetUI("ScreenB");
    ASSERT_NE(fresh, nullptr);
    // The new screen inherits nothing from the destroyed one, which was shown when it went.
    EXPECT_FALSE(fresh->IsAppear());
    fresh->Appear(true);
    EXPECT_EQ(Stack(), Names({"ScreenA", "ScreenB"}));
}

TEST_F(UIManagerTest, ScreensDestroyedWithTheSceneAreMadeAgain) {
    skytest::ExpectError expected("UIManager: the scene has no node");
    UIBase* a = Manager().GetUI("ScreenA");
    a->Appear(true);
    Manager().GetUI("ScreenB")->Appear(true);

    // A scene reload takes the canvas and every screen with it; the manager outlives them.
    scene().Destroy(canvas);
    Step();
    // Nobody closed these screens, so the manager itself must leave dead entries out of its count.
    EXPECT_EQ(Manager().UIStackCount(), 0);
    EXPECT_EQ(Manager().TryGetUI("ScreenA"), nullptr);
    EXPECT_EQ(Manager().Canvas(), nullptr);

    // The fixture's pointer refers to the destroyed canvas and has to be replaced. The manager
    // isn't told about the new one and must find it by itself.
    canvas = eng::Templates::Instantiate("Prefab/UI/Common/UICanvas");
    ASSERT_NE(canvas, nullptr);
    UIBase* again = Manager().GetUI("ScreenA");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->node().parent(), canvas);
    again->Appear(true);  // no pause of a dead screen
    EXPECT_EQ(Stack(), Names({"ScreenA"}));
}

TEST_F(UIManagerTest, InitMakesTheLobbyHiddenAndTheOverlayOnlyInDebug) {
    UIBase* old = Manager().GetUI("ScreenA");
    old->Appear(true);

    Manager().Init();
    UIBase* lobby = Manager().TryGetUI("UIStart");
    ASSERT_NE(lobby, nullptr);
    EXPECT_FALSE(lobby->IsAppear());
    EXPECT_EQ(Manager().TryGetUI("ScreenA"), nullptr);  // the cache was emptied
    // A screen that is open during Init is no longer cached but still has its stack entry, so code
    // that runs after Init can't take the two to hold the same screens.
    EXPECT_EQ(Stack(), Names({"ScreenA"}));             // the stack was not
    EXPECT_EQ(Manager().TryGetUI(UIManager::kDiagnosticsScreen), nullptr);

    Manager().Init(true);
    UIBase* overlay = Manager().TryGetUI(UIManager::kDiagnosticsScreen);
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->IsAppear());
}

TEST_F(UIManagerTest, CreatingAScreenReleasesUnusedResources) {
    eng::Resources& res = *eng::svc().resources;
    // The returned value dies with this statement, leaving the cache as the sole holder. The next
    // check makes sure there is something to release.
    ASSERT_TRUE(res.LoadJson("Prefab/UI/ScreenB"));  // loaded and dropped: nobody holds it
    ASSERT_GT(res.cachedCount(), 0u);
    Manager().GetUI("ScreenA");
    // Zero also covers ScreenA's own template, which isn't kept once the screen has been made from
    // it.
    EXPECT_EQ(res.cachedCount(), 0u);
}

TEST_F(UIManagerTest, ScaleXIsTheCanvasScaleWhenTheManagerWasMade) {
    canvas->SetLocalScale({0.75f, 0.5f, 1.0f});
    // The scale is read when the manager is made, so the old one must go after the canvas is
    // scaled; the next Manager() call makes another. With x and y different, reading the wrong
    // axis would fail.
    XSingleton<UIManager>::Destroy();
    EXPECT_FLOAT_EQ(Manager().mScaleX, 0.75f);
}

}  // namespace
}  // namespace uitest
