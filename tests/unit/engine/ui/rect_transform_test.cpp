/*
 * Pins down how anchors, pivot, size and scale become screen rectangles, and how the canvas turns
 * its reference resolution into pixels per unit. The tests set layout fields on nodes below the
 * fixture's canvasNode and read the results straight back, with no update step between. A
 * rectangle therefore depends on the canvas scale, on each parent above the node and on the node's
 * own fields. Screen coordinates start at the bottom left, with y going up.
 */
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "ui_fixture.h"

namespace eng {
namespace {

// The checks are not fatal, so one failure reports every edge that is off. The tolerance of a
// thousandth of a pixel absorbs float rounding.
void ExpectRect(const Rect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f);
    EXPECT_NEAR(r.min.y, min.y, 1e-3f);
    EXPECT_NEAR(r.max.x, max.x, 1e-3f);
    EXPECT_NEAR(r.max.y, max.y, 1e-3f);
}

struct RectCase {
    std::string name;
    // The table fills these by position and all six have the same type, so changing their order
    // would still compile and silently swap values.
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, scale;
    glm::vec2 min, max;  // expected screen pixels on 720x1280
};

using RectTransformTest = UiTest;

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheScreenRect) {
    // Size is the anchor span plus sizeDelta. For "bottom bar" that is 720 - 20 = 700 wide and 0 +
    // 100 = 100 high. Its pivot sits at x = 360, halfway between the anchors, and y = 0 + 30,
    // giving 10..710 by 30..130. Scale then works around the pivot: "mirrored" runs from x = 360
    // back to 260, yet min stays the smaller corner, and "zero scale" collapses onto the pivot
    // point.
    const std::vector<RectCase> cases = {
        {"centred default",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 100},
         {0, 0},
         {1, 1},
         {310, 590},
         {410, 690}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 50},
         {10, 20},
         {1, 1},
         {10, 20},
         {210, 70}},
        {"top-right inset",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 100},
         {-10, -10},
         {1, 1},
         {610, 1170},
         {710, 1270}},
        {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {1, 1}, {0, 0}, {720, 1280}},
        {"stretch with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {-40, -100},
         {0, 0},
         {1, 1},
         {20, 50},
         {700, 1230}},
        {"bottom bar", {0, 0}, {1, 0}, {.5f, 0}, {-20, 100}, {0, 30}, {1, 1}, {10, 30}, {710, 130}},
        {"off-centre pivot moves the rect",
         {.5f, .5f},
         {.5f, .5f},
         {1, 0},
         {100, 100},
         {0, 0},
         {1, 1},
         {260, 640},
         {360, 740}},
        {"scale grows around the pivot",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 100},
         {0, 0},
         {2, 2},
         {260, 540},
         {460, 740}},
        {"scale from a corner pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {0, 0},
         {2, 2},
         {0, 0},
         {200, 200}},
        {"mirrored",
         {.5f, .5f},
         {.5f, .5f},
         {0, .5f},
         {100, 100},
         {0, 0},
         {-1, 1},
         {260, 590},
         {360, 690}},
        {"zero scale",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 100},
         {0, 0},
         {0, 0},
         {360, 640},
         {360, 640}},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The nodes of earlier cases stay under the canvas; siblings have no influence on each
        // other's rectangle.
        Node* n = scene.CreateNode(c.name, canvasNode);
        auto* rt = n->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        rt->SetAnchoredPosition(c.anchoredPosition);
        n->SetLocalScale({c.scale, 1});
        ExpectRect(rt->worldRect(), c.min, c.max);
    }
}

TEST_F(RectTransformTest, NestedRectsFollowParentPlacementScaleAndScreen) {
    Node* panel = scene.CreateNode("Panel", canvasNode);
    auto* prt = panel->AddComponent<RectTransform>();
    prt->sizeDelta = {400, 400};
    prt->SetAnchoredPosition({100, 0});
    // The panel's pivot lands at (360 + 100, 640) and its 400 units shrink to 200 pixels, hence
    // 360..560 by 540..740.
    panel->SetLocalScale({0.5f, 0.5f, 1});
    // A plain node between passes its parent's rect through unchanged.
    Node* group = scene.CreateNode("Group", panel);
    Node* label = scene.CreateNode("Label", group);
    auto* rt = label->AddComponent<RectTransform>();
    // Both anchors sit on the panel's top-left corner, at (360, 740) on screen. The parent's scale
    // halves the offset as well as the size: the pivot goes to (365, 735) and the label measures
    // 50 by 25 pixels.
    rt->anchorMin = rt->anchorMax = {0, 1};
    rt->pivot = {0, 1};
    rt->sizeDelta = {100, 50};
    rt->SetAnchoredPosition({10, -10});

    ExpectRect(prt->worldRect(), {360, 540}, {560, 740});
    ExpectRect(rt->worldRect(), {365, 710}, {415, 735});
    // size() is in the label's own units, before any scale.
    EXPECT_EQ(rt->size(), glm::vec2(100, 50));

    screen.SetSize(1080, 1920);  // same layout, 1.5 pixels per unit
    ExpectRect(rt->worldRect(), {547.5f, 1065}, {622.5f, 1102.5f});

    // Moving the pivot to a screen point keeps it there through the parent's scale.
    rt->SetScreenPivot({600, 1000});
    // One label unit is now 1.5 * 0.5 = 0.75 pixels and the anchor is at (540, 1110), so reaching
    // (600, 1000) takes an anchored position of about (80, -146.67).
    EXPECT_NEAR(rt->screenPivot().x, 600, 1e-3f);
    EXPECT_NEAR(rt->screenPivot().y, 1000, 1e-3f);
}

TEST_F(RectTransformTest, AnchoredPositionIsTheNodesLocalPosition) {
    Node* n = scene.CreateNode("N", canvasNode);
    auto* rt = n->AddComponent<RectTransform>();
    n->SetLocalPosition({-180, 20, 5});
    EXPECT_EQ(rt->anchoredPosition(), glm::vec2(-180, 20));
    rt->SetAnchoredPosition({3, 4});
    // Both names reach the same x and y; the setter must leave the node's z of 5 alone.
    EXPECT_EQ(n->localPosition(), glm::vec3(3, 4, 5));
}

// One screen size with the expected pixels per unit (scale) and the canvas size in units, which is
// the screen size divided by that scale. expand comes last with a default, so rows that do not use
// it can leave it out.
struct ScaleCase {
    int width, height;
    float match;
    float scale;
    glm::vec2 units;
    bool expand = false;
};

TEST_F(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
    // With expand the smaller of the two ratios wins and match is ignored: 768x1024 gives
    // min(1.067, 0.8) = 0.8, so the canvas is 768 / 0.8 = 960 units wide. Without it, a match of
    // 0.5 gives the geometric mean, sqrt(1.5 * 1.828) = 1.656.
    const std::vector<ScaleCase> cases = {
        {450, 800, 0.5f, 0.625f, {720, 1280}},
        {1080, 1920, 0.5f, 1.5f, {720, 1280}},
        {720, 1280, 0.5f, 1.0f, {720, 1280}},
        // a taller phone: log-average of 1.5 (width) and 1.828 (height)
        {1080, 2340, 0.5f, 1.65596f, {652.19f, 1413.08f}},
        {1080, 2340, 0.0f, 1.5f, {720, 1560}},
        {1080, 2340, 1.0f, 1.828125f, {590.77f, 1280}},
        // expand: the whole reference fits; a tall phone gets height, a tablet width
        {1080, 2340, 0.0f, 1.5f, {720, 1560}, true},
        {768, 1024, 0.0f, 0.8f, {960, 1280}, true},
        {450, 800, 1.0f, 0.625f, {720, 1280}, true},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " +
                     std::to_string(c.match));
        screen.SetSize(c.width, c.height);
        // All rows share one canvas, so both fields are set each time; otherwise a row would
        // inherit them from the one before.
        canvas->matchWidthOrHeight = c.match;
        canvas->expand = c.expand;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
        // Looser than the scale check because the table rounds units to two decimals.
        EXPECT_NEAR(canvas->size().x, c.units.x, 0.01f);
        EXPECT_NEAR(canvas->size().y, c.units.y, 0.01f);
        // Whatever the scale, the canvas frame has to cover exactly the whole screen in pixels.
        ExpectRect(RectTransform::FrameOf(*canvasNode).screen(), {0, 0},
                   {float(c.width), float(c.height)});
    }
}

TEST_F(RectTransformTest, BadReferenceResolutionFallsBackWithAWarning) {
    screen.SetSize(1080, 1920);
    canvas->referenceResolution = {0, 1280};
    // A width of 0 cannot be divided by. The expected 1.5 is what a 720x1280 reference gives on
    // this screen. Reading the factor comes before the log check, since assigning the field is a
    // plain store.
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-5f);
    EXPECT_TRUE(Log::Contains("reference resolution", LogLevel::Warning));
}

TEST_F(RectTransformTest, FirstCanvasIsTheMainOneUntilDestroyed) {
    EXPECT_EQ(svc().canvas, canvas);
    Node* other = scene.CreateNode("Other");
    other->AddComponent<Canvas>();
    EXPECT_EQ(svc().canvas, canvas);
    scene.Destroy(canvasNode);
    // Destroy only queues the node; the pointer is checked after the flush has removed it. The
    // second canvas still exists but does not take over, so the service ends up null.
    scene.FlushDestroyed();
    EXPECT_EQ(svc().canvas, nullptr);
}

}  // namespace
}  // namespace eng
