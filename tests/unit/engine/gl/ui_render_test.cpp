// The UI pass: colour rects and sprites in their rects, nine-slice, fills, text, outlines,
// drawing order, rect masks and the lowered screen resolution.
#include <glm/gtc/quaternion.hpp>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/unit/engine/gl/gl_fixture.h"

namespace eng::test {
namespace {

// No camera: the window is cleared black and only the UI shows. One pixel per unit.
class UiRenderTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // A skip in the base SetUp returns from that function only, so control comes back here.
        // Without this check the lines below would go on to set up a test that has been skipped.
        if (IsSkipped()) return;
        Resize(200, 200);
        canvasNode = scene.CreateNode("Canvas");
        canvas = canvasNode->AddComponent<Canvas>();
        // Equal to the window size, which is what makes one unit one pixel. A test that resizes
        // the window has to change both together.
        canvas->referenceResolution = {200.0f, 200.0f};
    }
    // A node whose rect has its bottom-left at `pos` (canvas units), under `parent`.
    Node* Place(const char* name, glm::vec2 pos, glm::vec2 size, Node* parent = nullptr) {
        Node* n = scene.CreateNode(name, parent ? parent : canvasNode);
        auto* rt = n->AddComponent<RectTransform>();
        // With both anchors and the pivot on the bottom-left corner, sizeDelta is the size itself
        // and the anchored position is the offset from the parent's bottom-left. A child at (80,
        // -10) in a parent at (50, 50) therefore starts at (130, 40) on screen.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.0f, 0.0f};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return n;
    }
    Image* AddImage(const char* name, glm::vec2 pos, glm::vec2 size, glm::vec4 color,
                    Node* parent = nullptr) {
        auto* img = Place(name, pos, size, parent)->AddComponent<Image>();
        img->color = color;
        return img;
    }
    // The threshold lies between black (0) and one full channel (255), so pure red, green and blue
    // count as lit as well as white (765). Alpha is not looked at.
    bool Lit(float x, float y) const { return Brightness(AtScreen(x, y)) > 200; }
    static int Brightness(const Rgba& c) { return c.r + c.g + c.b; }

    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

const Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

TEST_F(UiRenderTest, ColourRectsAndSpritesFillTheirRectsTheRightWayUp) {
    AddImage("Plain", {10, 10}, {50, 30}, {0, 1, 0, 1});
    // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
    auto quadrants = MakeTexture(8, 8, [](int x, int y) {
        // Row 0 is the top of the picture, while AtScreen counts y upwards. Red must therefore be
        // found at the high y of 170 below; an upside-down sprite would show blue there.
        if (y < 4) return x < 4 ? kRed : kGreen;
        return x < 4 ? kBlue : kWhite;
    });
    AddImage("Sprite", {100, 100}, {80, 80}, glm::vec4(1.0f))->sprite = MakeSprite(quadrants);
    Render();
    Save("ui_rects");
    // The rect covers 10 to 60 across and 10 to 40 up. The first two probes sit just inside
    // opposite corners, and the next two just past the right and top edges.
    EXPECT_TRUE(Near(AtScreen(11, 11), kGreen)) << AtScreen(11, 11);
    EXPECT_TRUE(Near(AtScreen(59, 39), kGreen)) << AtScreen(59, 39);
    EXPECT_TRUE(Near(AtScreen(61, 20), kBlack)) << AtScreen(61, 20);
    EXPECT_TRUE(Near(AtScreen(30, 41), kBlack)) << AtScreen(30, 41);
    // The sprite covers 100 to 180 on both axes and its quadrants meet at 140. Probes at 110 and
    // 170 stay well clear of the seam, where neighbouring colours may blend.
    EXPECT_TRUE(Near(AtScreen(110, 170), kRed)) << AtScreen(110, 170);
    EXPECT_TRUE(Near(AtScreen(170, 170), kGreen)) << AtScreen(170, 170);
    EXPECT_TRUE(Near(AtScreen(110, 110), kBlue)) << AtScreen(110, 110);
    EXPECT_TRUE(Near(AtScreen(170, 110), kWhite)) << AtScreen(170, 110);
    EXPECT_EQ(renderer->stats().drawCalls, 1) << "a colour rect joins the sprite's batch";
}

// A picture shows whole or not at all: never a blank rect where an icon should be.
TEST_F(UiRenderTest, APictureThatIsNotThereDrawsNothing) {
    auto truncated = std::make_shared<Texture>();
    truncated->width = truncated->height = 8;
    // An 8x8 RGBA picture needs 256 bytes, so the size fields promise far more than the 10 bytes
    // held.
    truncated->rgba.assign(10, 255);  // fewer bytes than 8x8 pixels
    auto noPixels = std::make_shared<Sprite>();
    noPixels->name = "Waiting";
    struct Case {
        const char* what;
        std::shared_ptr<Sprite> sprite;
        bool colourWhenEmpty;
        bool drawn;
    };
    const Case cases[] = {
        {"a plain rect", nullptr, true, true},
        {"an icon slot with no icon yet", nullptr, false, false},
        {"a sprite with no texture", noPixels, true, false},
        {"a texture short of pixels", MakeSprite(truncated), true, false},
    };
    for (const Case& c : cases) {
        Image* img = AddImage(c.what, {50, 50}, {100, 100}, glm::vec4(1.0f));
        img->sprite = c.sprite;
        img->colourWhenEmpty = c.colourWhenEmpty;
        Render();
        EXPECT_EQ(Lit(100, 100), c.drawn) << c.what;
        // Every case uses the same rect, so the white left over from the first would light the
        // three that must stay dark. The node is destroyed and flushed before the next one is
        // added.
        scene.Destroy(&img->node());
        scene.FlushDestroyed();
    }
}

TEST_F(UiRenderTest, PreserveAspectFitsTheSpriteInsideTheRect) {
    // A 2:1 picture in a 200x200 rect becomes 200x100, covering y from 50 to 150. That is why 52
    // is lit while 45 and 155 are not.
    auto wide = MakeTexture(40, 20, [](int, int) { return kWhite; });
    Image* img = AddImage("Wide", {0, 0}, {200, 200}, glm::vec4(1.0f));
    img->sprite = MakeSprite(wide);
    img->preserveAspect = true;
    // Pivot and position change together to leave the rect at 0 to 200. A centred pivot with the
    // position still at (0, 0) would put three quarters of it off the window.
    img->node().GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    img->node().GetComponent<RectTransform>()->SetAnchoredPosition({100, 100});
    Render();
    EXPECT_TRUE(Lit(100, 100));
    EXPECT_TRUE(Lit(100, 52));
    EXPECT_FALSE(Lit(100, 45)) << "200 wide means 100 tall, centred";
    EXPECT_FALSE(Lit(100, 155));
}

TEST_F(UiRenderTest, NineSliceKeepsCornersAtTheirSizeScaledByTheCanvas) {
    // 30x30: 10 px red corners, green edges, blue centre.
    auto panel = MakeTexture(30, 30, [](int x, int y) {
        // Each flag marks the outer 10 pixels on its own axis: both set is a corner, one is an
        // edge, neither is the centre.
        const bool ex = x < 10 || x >= 20, ey = y < 10 || y >= 20;
        return ex && ey ? kRed : (ex || ey ? kGreen : kBlue);
    });
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        // At scale 2 the canvas is 100 units wide on 200 pixels. The panel is made 40x30 units, so
        // it still covers 80x60 pixels and only the size of the slices differs between the two
        // passes.
        canvas->referenceResolution = glm::vec2(200.0f / scale);
        Image* img = AddImage("Panel", {0, 0}, {80 / scale, 60 / scale}, glm::vec4(1.0f));
        img->sprite = MakeSprite(panel, {10, 10, 10, 10});
        img->type = Image::Type::Sliced;
        const float b = 10.0f * scale;  // corner size on screen
        Render();
        Save(scale == 1.0f ? "ui_nine_slice" : "ui_nine_slice_x2");
        // At scale 2 the corner is 20 pixels, so this probe is at (18, 18). A border left at 10
        // pixels would already show the blue centre there.
        EXPECT_TRUE(Near(AtScreen(b - 2, b - 2), kRed)) << AtScreen(b - 2, b - 2);
        EXPECT_TRUE(Near(AtScreen(80 - b + 2, 60 - b + 2), kRed));
        // A picture stretched as a whole would have corners 80 / 3, about 27 pixels, wide. At
        // scale 1 this probe is at x = 18 and would then read red instead of green.
        EXPECT_TRUE(Near(AtScreen(b + 8, 2), kGreen)) << AtScreen(b + 8, 2);
        EXPECT_TRUE(Near(AtScreen(40, 58), kGreen)) << AtScreen(40, 58);
        EXPECT_TRUE(Near(AtScreen(40, 30), kBlue)) << AtScreen(40, 30);
        scene.Destroy(&img->node());
        scene.FlushDestroyed();
    }
}

TEST_F(UiRenderTest, FilledImagesShowTheirShare) {
    struct Case {
        const char* what;
        Image::FillMethod method;
        int origin;
        bool clockwise;
        float amount;
        // The points are fractions with y up, so (0.5, 0.55) is the screen pixel (100, 105) in a
        // rect that starts at (50, 50).
        std::vector<glm::vec2> lit, dark;  // 0..1 over the 100x100 rect
    };
    using M = Image::FillMethod;
    // Radial fills sweep about the centre. From the bottom, a clockwise quarter covers the
    // bottom-left quadrant, so (0.3, 0.2) is lit and (0.7, 0.2) is dark; anticlockwise swaps them.
    // At 0.95 the gap is the last 18 degrees, just right of the bottom: (0.52, 0.05) is about 3
    // degrees from straight down and dark, while (0.8, 0.2) is at 45 degrees and lit.
    const Case cases[] = {
        {"left quarter", M::Horizontal, 0, true, 0.25f, {{0.1f, 0.5f}}, {{0.4f, 0.5f}}},
        {"right quarter", M::Horizontal, 1, true, 0.25f, {{0.9f, 0.5f}}, {{0.6f, 0.5f}}},
        {"bottom 60%", M::Vertical, 0, true, 0.6f, {{0.5f, 0.55f}}, {{0.5f, 0.65f}}},
        {"top 30%", M::Vertical, 1, true, 0.3f, {{0.5f, 0.75f}}, {{0.5f, 0.65f}}},
        {"radial from bottom, clockwise",
         M::Radial360,
         0,
         true,
         0.25f,
         {{0.3f, 0.2f}},
         {{0.7f, 0.2f}, {0.3f, 0.8f}}},
        {"radial from bottom, anticlockwise",
         M::Radial360,
         0,
         false,
         0.25f,
         {{0.7f, 0.2f}},
         {{0.3f, 0.2f}, {0.7f, 0.8f}}},
        {"radial from top, half", M::Radial360, 2, true, 0.5f, {{0.8f, 0.5f}}, {{0.2f, 0.5f}}},
        {"radial, nearly full",
         M::Radial360,
         0,
         true,
         0.95f,
         {{0.2f, 0.8f}, {0.8f, 0.2f}},
         {{0.52f, 0.05f}}},
        {"nothing", M::Horizontal, 0, true, 0.0f, {}, {{0.5f, 0.5f}}},
    };
    Image* img = AddImage("Fill", {50, 50}, {100, 100}, glm::vec4(1.0f));
    img->sprite = MakeSprite(MakeTexture(4, 4, [](int, int) { return kWhite; }));
    img->type = Image::Type::Filled;
    // One image serves all the cases. Each sets the method, origin, direction and amount again, so
    // nothing carries over from the case before; a new fill setting in the table must be assigned
    // here too.
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->SetFillAmount(c.amount);
        Render();
        if (std::string(c.what) == "radial from bottom, clockwise") Save("ui_fill_radial");
        for (glm::vec2 p : c.lit)
            EXPECT_TRUE(Lit(50 + p.x * 100, 50 + p.y * 100))
                << c.what << " at " << p.x << "," << p.y;
        for (glm::vec2 p : c.dark)
            EXPECT_FALSE(Lit(50 + p.x * 100, 50 + p.y * 100))
                << c.what << " at " << p.x << "," << p.y;
    }
}

// Bounds of the pixels that satisfy `ink`, in screen coordinates (y up); empty when none.
struct Ink {
    int count = 0;
    // With no matching pixel the minimums stay huge and the maximums stay -1. Checks such as minX
    // >= 20 or maxX <= 340 then pass on an empty picture, so callers must test count as well.
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
};
template <class F>
Ink FindInk(const UiRenderTest&, const ImageRgba& image, F&& ink) {
    Ink r;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (!ink(Rgba{p[0], p[1], p[2], p[3]})) continue;
            // The image is stored top row first. In a picture 200 high, row 0 becomes y = 199 and
            // row 199 becomes y = 0, matching the coordinates AtScreen takes.
            const int sy = image.height - 1 - y;
            ++r.count;
            r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, sy), r.maxY = std::max(r.maxY, sy);
        }
    return r;
}

TEST_F(UiRenderTest, TextIsAlignedInItsRectWithColourTags) {
    if (Fonts().DefaultChain().empty()) GTEST_SKIP() << "no fonts installed";
    // The label is 320 wide and does not fit the fixture's 200 pixel window. The reference
    // resolution follows on the next line to keep one pixel per unit.
    Resize(360, 200);
    canvas->referenceResolution = {360.0f, 200.0f};
    Text* text = Place("Label", {20, 20}, {320, 160})->AddComponent<Text>();
    text->text = "Level <color=#FF3030FF>12</color> passed";
    text->fontSize = 32;
    struct Case {
        Text::Alignment align;
        // -1 picks the left and top edges, and the remaining negative value falls through to the
        // right and bottom ones.
        float expectX, expectY;  // centre of the ink, screen pixels; < 0 = an edge check
    };
    const Case cases[] = {
        {Text::Alignment::MiddleCenter, 180, 100},
        {Text::Alignment::UpperLeft, -1, -1},
        {Text::Alignment::LowerRight, -2, -2},
    };
    for (const Case& c : cases) {
        text->alignment = c.align;
        Render();
        if (c.align == Text::Alignment::MiddleCenter) Save("ui_text");
        const Ink white =
            FindInk(*this, image, [](Rgba p) { return p.r > 200 && p.g > 200 && p.b > 200; });
        const Ink red = FindInk(*this, image, [](Rgba p) { return p.r > 200 && p.g < 90; });
        // The low limit also takes in the faint edge pixels of both colours, so these bounds cover
        // the whole label.
        const Ink any = FindInk(*this, image, [](Rgba p) { return p.r + p.g + p.b > 90; });
        // This stops the test when there is no text, since the bounds of an empty Ink mean
        // nothing.
        ASSERT_GT(white.count, 100);
        EXPECT_GT(red.count, 30) << "the tagged run is red";
        const Ink partial = FindInk(*this, image, [](Rgba p) { return p.g > 30 && p.g < 200; });
        EXPECT_GT(partial.count, 20) << "anti-aliased edges";
        if (c.expectX > 0) {
            EXPECT_NEAR((any.minX + any.maxX) / 2.0, c.expectX, 4.0);
            EXPECT_NEAR((any.minY + any.maxY) / 2.0, c.expectY, 6.0);
        } else if (c.expectX == -1) {
            // The rect spans 20 to 340 across and 20 to 180 up. The vertical tolerance is wider
            // than the horizontal one because letters do not fill the full height of their line.
            EXPECT_NEAR(any.minX, 21, 4);
            EXPECT_NEAR(any.maxY, 175, 10);
        } else {
            EXPECT_NEAR(any.maxX, 338, 4);
            EXPECT_NEAR(any.minY, 22, 10);
        }
        EXPECT_GE(any.minX, 20);
        EXPECT_LE(any.maxX, 340);
    }
    // The red run has its own colour but must not split the label into a second draw call.
    EXPECT_EQ(renderer->stats().drawCalls, 1);
}

TEST_F(UiRenderTest, BestFitShrinksLongTextIntoItsRect) {
    if (Fonts().DefaultChain().empty()) GTEST_SKIP() << "no fonts installed";
    Text* text = Place("Label", {40, 80}, {120, 40})->AddComponent<Text>();
    text->text = "Watch a video to revive and keep going";
    text->fontSize = 40;
    text->alignment = Text::Alignment::MiddleCenter;
    // The lambda reads the fixture's image each time it is called, so it measures the latest
    // Render. Calling it before that Render would measure the old picture.
    auto inkOf = [&] { return FindInk(*this, image, [](Rgba p) { return p.r > 128; }); };
    Render();
    const Ink loose = inkOf();
    // The box covers 80 to 120 in height. Spilling over on either side is enough, and proves that
    // best fit has something to shrink in the second pass.
    EXPECT_TRUE(loose.minY < 80 || loose.maxY >= 120) << "at 40 it spills out of the box";
    text->bestFit = true;
    text->bestFitMinSize = 6;
    text->bestFitMaxSize = 40;
    Render();
    Save("ui_best_fit");
    const Ink fit = inkOf();
    // Text that vanished altogether would satisfy the four limits below, so the amount of ink is
    // checked as well.
    EXPECT_GT(fit.count, 100);
    // The box is 40 to 160 by 80 to 120. The limits allow one pixel of overhang at the sides and
    // two above and below.
    EXPECT_GE(fit.minX, 39);
    EXPECT_LE(fit.maxX, 160);
    EXPECT_GE(fit.minY, 78);
    EXPECT_LE(fit.maxY, 121);
}

TEST_F(UiRenderTest, OutlineCopiesLieUnderTheGraphic) {
    Image* img = AddImage("Button", {80, 80}, {40, 40}, {1, 1, 1, 1});
    auto* outline = img->node().AddComponent<Outline>();
    outline->effectColor = {1, 0, 0, 1};
    // Copies go to both sides on both axes, not just in the direction given. The 80 to 120 square
    // gains a border reaching from 77 to 123, so 78, 121 and 122 are red and 125 is black.
    outline->effectDistance = {3, -3};
    Render();
    EXPECT_TRUE(Near(AtScreen(100, 100), kWhite)) << "the graphic is on top";
    EXPECT_TRUE(Near(AtScreen(121, 100), kRed)) << AtScreen(121, 100);
    EXPECT_TRUE(Near(AtScreen(78, 100), kRed)) << AtScreen(78, 100);
    EXPECT_TRUE(Near(AtScreen(100, 122), kRed));
    EXPECT_TRUE(Near(AtScreen(125, 100), kBlack));
    // The outline fades with the graphic; here two of the half-transparent copies overlap.
    img->color.a = 0.5f;
    Render();
    // The graphic ends at 120, so only the two copies shifted right, one up and one down, cover
    // this pixel. Each lets half of the black through: 1 - 0.5 * 0.5 = 0.75, or about 191. A
    // single copy would give about 128, and copies that ignored the graphic's alpha 255.
    EXPECT_NEAR(AtScreen(121, 100).r, 255 * (1 - 0.5 * 0.5), 4) << AtScreen(121, 100);
}

TEST_F(UiRenderTest, CanvasesBySortingOrderChildrenOverParentsActiveOnly) {
    AddImage("Back", {0, 0}, {100, 100}, {1, 0, 0, 1});
    Image* child = AddImage("Child", {10, 10}, {20, 20}, {0, 1, 0, 1},
                            &scene.Find("Canvas/Back")->GetComponent<Image>()->node());
    Image* hidden = AddImage("Hidden", {50, 50}, {20, 20}, {0, 0, 1, 1});
    hidden->node().SetActive(false);
    // A canvas made earlier in the tree but with a higher order draws over the first.
    Node* top = scene.CreateNode("Top");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    // Each canvas scales by its own reference resolution, so the second one needs the same value
    // for its units to be pixels too.
    top->GetComponent<Canvas>()->referenceResolution = {200.0f, 200.0f};
    // The first canvas gets 1 so that the other can be placed above it with 5 and below it with 0,
    // without ever tying.
    scene.root(0)->GetComponent<Canvas>()->sortingOrder = 1;
    auto* over = Place("Over", {80, 80}, {40, 40}, top)->AddComponent<Image>();
    over->color = {1, 1, 1, 1};
    Render();
    EXPECT_TRUE(Near(AtScreen(5, 5), kRed));
    EXPECT_TRUE(Near(AtScreen(20, 20), kGreen)) << "child over parent";
    EXPECT_TRUE(Near(AtScreen(60, 60), kRed)) << "inactive image not drawn";
    EXPECT_TRUE(Near(AtScreen(90, 90), kWhite)) << "higher sorting order on top";
    top->GetComponent<Canvas>()->sortingOrder = 0;
    Render();
    EXPECT_TRUE(Near(AtScreen(90, 90), kRed)) << "lower sorting order below";
    // Back ends at 100 while Over reaches 120, so this pixel shows that Over is still drawn and
    // was only hidden where the two overlap.
    EXPECT_TRUE(Near(AtScreen(110, 110), kWhite));
    (void)child;
}

// A progress bar's fill slid half out of its track shows only inside it; a mask in a mask
// clips to both, and what follows the masked part is drawn whole again.
TEST_F(UiRenderTest, RectMaskClipsItsChildrenToItsRect) {
    // The track covers 50 to 150 by 50 to 70 on screen and the fill 0 to 100. The fill should
    // therefore show from 50 to 100, with bare blue track to the right of it.
    Image* track = AddImage("Track", {50, 50}, {100, 20}, {0, 0, 1, 1});
    track->node().AddComponent<RectMask>();
    AddImage("Fill", {-50, 0}, {100, 20}, {1, 0, 0, 1}, &track->node());
    // Inner lands on 130 to 170 by 40 to 80, sticking out of the track below, above and to the
    // right. Both masks together leave 130 to 150 by 50 to 70, and Dot, which starts at x = 140,
    // shows only in the right half of that.
    Image* inner = AddImage("Inner", {80, -10}, {40, 40}, {0, 1, 0, 1}, &track->node());
    inner->node().AddComponent<RectMask>();
    AddImage("Dot", {10, 10}, {60, 60}, {1, 1, 1, 1}, &inner->node());
    AddImage("After", {10, 10}, {30, 30}, {1, 1, 0, 1});
    Render();
    Save("ui_rect_mask");
    EXPECT_TRUE(Near(AtScreen(60, 60), kRed)) << AtScreen(60, 60);
    EXPECT_TRUE(Near(AtScreen(45, 60), kBlack))
        << "the fill left of the track " << AtScreen(45, 60);
    EXPECT_TRUE(Near(AtScreen(110, 60), kBlue)) << AtScreen(110, 60);
    EXPECT_TRUE(Near(AtScreen(145, 60), kWhite)) << "inside both masks " << AtScreen(145, 60);
    // This point is inside Inner but below the track, so Inner's green would show here if the
    // outer mask did not clip it.
    EXPECT_TRUE(Near(AtScreen(140, 45), kBlack)) << "outside the outer one " << AtScreen(140, 45);
    // Inner and Dot both cover this point. Clipping to the inner mask alone, instead of to both,
    // would leave it white.
    EXPECT_TRUE(Near(AtScreen(165, 60), kBlack)) << "past the track's end " << AtScreen(165, 60);
    EXPECT_TRUE(Near(AtScreen(20, 20), Rgba{255, 255, 0, 255}))
        << "drawn whole after the masks " << AtScreen(20, 20);
    track->node().GetComponent<RectMask>()->SetEnabled(false);
    Render();
    EXPECT_TRUE(Near(AtScreen(45, 60), kRed)) << "a disabled mask clips nothing";
}

TEST_F(UiRenderTest, RotationTurnsTheDrawingAboutThePivot) {
    Image* bar = AddImage("Bar", {0, 0}, {100, 20}, {1, 1, 1, 1});
    auto* rt = bar->node().GetComponent<RectTransform>();
    // The bar is first centred on (100, 100), covering 50 to 150 by 90 to 110. A quarter turn
    // about that centre swaps the extents, so (100, 140) becomes lit and (140, 100) dark, the
    // reverse of the unturned bar.
    rt->pivot = {0.5f, 0.5f};
    rt->SetAnchoredPosition({100, 100});
    bar->node().SetLocalEulerAngles({0, 0, 90});
    Render();
    EXPECT_TRUE(Lit(100, 140));
    EXPECT_FALSE(Lit(140, 100));
}

TEST_F(UiRenderTest, LoweredResolutionDrawsTheUiSmallAndStretchesIt) {
    screen.SetResolution(100, 100, false);
    // Canvas units now match the lowered resolution, so 50 units is half the width however far the
    // result is stretched.
    canvas->referenceResolution = {100.0f, 100.0f};
    AddImage("LeftHalf", {0, 0}, {50, 100}, {0, 1, 0, 1});
    Render();
    // The probes below are in window pixels. They hold only if the picture read back has the full
    // 200 pixel width and not the lowered 100.
    ASSERT_EQ(image.width, 200);
    // The edge at 50 units lands on window pixel 100. Probing 10 pixels to each side leaves room
    // for the blur that stretching may add.
    EXPECT_TRUE(Near(AtScreen(90, 100), kGreen)) << AtScreen(90, 100);
    EXPECT_TRUE(Near(AtScreen(110, 100), kBlack)) << AtScreen(110, 100);
}

}  // namespace
}  // namespace eng::test
