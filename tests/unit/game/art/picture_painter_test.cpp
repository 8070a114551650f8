/*
 * Draws shapes, gradients and masks into small pictures and checks single pixels against values
 * worked out by hand. Shapes are built and combined first, then a PicturePainter lays them down
 * with a Paint, layer over layer, and Pixel() or ToImage() reads the result. Most expectations lie
 * well inside or outside an edge, so that smoothing at the edge does not decide them. Coverage,
 * the grid of values behind masks and blur, is also tested on its own.
 */
#include "game/art/picture_painter.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace {

float AlphaAt(const PicturePainter& p, int x, int y) { return p.Pixel(x, y).a; }

TEST(PicturePainterTest, ShapesCoverInsideAndLeaveOutsideClear) {
    struct Case {
        const char* name;
        Shape shape;
        glm::ivec2 inside;
        glm::ivec2 outside;
    };
    // Each pair of pixels is chosen to tell the shape from a likely mistake. The triangle comes in
    // both windings, which must fill alike. The grown circle has radius 10 + 8 = 18, so a pixel
    // about 17 above its centre is inked and one about 24 above is clear.
    const Case cases[] = {
        {"circle", Shape::Circle({32, 32}, 20), {32, 32}, {32, 5}},
        {"ellipse", Shape::Ellipse({32, 32}, {28, 10}), {55, 32}, {32, 46}},
        // The rounded corner leaves the rectangle's corner pixel clear.
        {"rounded rect", Shape::RoundedRect({8, 8}, {56, 56}, 16), {12, 32}, {9, 9}},
        {"triangle clockwise", Shape::Polygon({{32, 4}, {60, 60}, {4, 60}}), {32, 40}, {8, 8}},
        {"triangle counter-clockwise",
         Shape::Polygon({{32, 4}, {4, 60}, {60, 60}}),
         {32, 40},
         {56, 8}},
        {"capsule", Shape::Capsule({10, 32}, {54, 32}, 6), {50, 32}, {32, 42}},
        {"star", Shape::Star({32, 34}, 5, 28, 12), {32, 34}, {4, 60}},
        {"union", Shape::Circle({16, 32}, 8) | Shape::Circle({48, 32}, 8), {48, 32}, {32, 32}},
        {"intersection",
         Shape::Circle({24, 32}, 16) & Shape::Circle({40, 32}, 16),
         {32, 32},
         {12, 32}},
        {"difference",
         Shape::Circle({32, 32}, 20) - Shape::Circle({32, 32}, 8),
         {32, 18},
         {32, 32}},
        {"outline", Shape::Circle({32, 32}, 20).Outline(4), {32, 12}, {32, 32}},
        {"moved", Shape::Circle({10, 10}, 6).Moved({30, 30}), {40, 40}, {10, 10}},
        {"grown", Shape::Circle({32, 32}, 10).Grown(8), {32, 15}, {32, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new picture for each case, so no ink is left over from the shape before.
        PicturePainter p(64, 64);
        p.Draw(c.shape, Paint::Solid({1, 0, 0, 1}));
        EXPECT_GT(AlphaAt(p, c.inside.x, c.inside.y), 0.99f);
        EXPECT_EQ(AlphaAt(p, c.outside.x, c.outside.y), 0.0f);
    }
}

TEST(PicturePainterTest, EdgesAreAntiAliased) {
    PicturePainter p(64, 64);
    // The edge passes through the middle of pixel column 42: half covered.
    p.Draw(Shape::Circle({32.5f, 32.5f}, 10.0f), Paint::Solid({1, 1, 1, 1}));
    EXPECT_NEAR(AlphaAt(p, 42, 32), 0.5f, 0.1f);
    // Across the edge coverage never jumps straight from empty to full along a diagonal.
    int partial = 0;
    for (int x = 0; x < 64; ++x) {
        const float a = AlphaAt(p, x, x);
        if (a > 0.02f && a < 0.98f) ++partial;
    }
    // The diagonal crosses the circle twice, near pixels 25 and 39, and must meet a partly covered
    // pixel at both.
    EXPECT_GE(partial, 2);
}

TEST(PicturePainterTest, SoftEdgesFadeOverTheirWidth) {
    PicturePainter crisp(64, 64), soft(64, 64);
    crisp.Draw(Shape::Circle({32, 32}, 16), Paint::Solid({0, 0, 0, 1}));
    // The last argument is the full width of the fade, which is centred on the edge: 6 px inwards
    // and 6 px outwards.
    soft.Draw(Shape::Circle({32, 32}, 16), Paint::Solid({0, 0, 0, 1}), 12.0f);
    EXPECT_EQ(AlphaAt(crisp, 32, 53), 0.0f);
    EXPECT_GT(AlphaAt(soft, 32, 53), 0.0f);  // 5 px past the edge, inside the 6 px fade
    EXPECT_LT(AlphaAt(soft, 32, 53), 0.3f);
    // The centre lies 16 px from the edge, beyond the inward half of the fade, so it stays solid.
    EXPECT_GT(AlphaAt(soft, 32, 32), 0.99f);
}

TEST(PicturePainterTest, GradientsRunBetweenTheirStops) {
    PicturePainter p(16, 100);
    p.Fill(Paint::Vertical(0, {1, 0, 0, 1}, 100, {0, 0, 1, 1}));
    EXPECT_GT(p.Pixel(8, 0).r, 0.98f);
    EXPECT_GT(p.Pixel(8, 99).b, 0.98f);
    // The middle of row 50 is at 50.5 of 100, so red has fallen to about 0.495.
    EXPECT_NEAR(p.Pixel(8, 50).r, 0.5f, 0.02f);

    PicturePainter r(64, 64);
    r.Fill(Paint::Radial({32, 32}, 32, {1, 1, 1, 1}, {1, 1, 1, 0}));
    EXPECT_GT(r.Pixel(32, 32).a, 0.95f);
    // 16 px from the centre is half of the radius of 32, so alpha is half way from 1 to 0.
    EXPECT_NEAR(r.Pixel(48, 32).a, 0.5f, 0.05f);
    // The corner is about 45 px away, past the last stop, and keeps the outer colour.
    EXPECT_EQ(r.Pixel(0, 0).a, 0.0f);
}

TEST(PicturePainterTest, ClipAndMaskLimitWhereColourGoes) {
    PicturePainter p(64, 64);
    // The shape covers the whole picture, so what stays clear is due to the clip alone.
    p.DrawClipped(Shape::RoundedRect({0, 0}, {64, 64}, 0), Shape::Circle({32, 32}, 10),
                  Paint::Solid({0, 1, 0, 1}));
    EXPECT_GT(AlphaAt(p, 32, 32), 0.99f);
    EXPECT_EQ(AlphaAt(p, 5, 5), 0.0f);

    Coverage mask{4, 4, std::vector<float>(16, 0.0f)};
    // Values are stored row by row: index 5 in a grid 4 wide is 1 * 4 + 1.
    mask.value[5] = 1.0f;  // (1, 1)
    PicturePainter m(16, 16);
    m.DrawMask(mask, {10, 10}, Paint::Solid({1, 1, 1, 1}));
    // The mask's corner goes to (10, 10), so its one full cell lands on (11, 11).
    EXPECT_GT(AlphaAt(m, 11, 11), 0.99f);
    EXPECT_EQ(AlphaAt(m, 10, 10), 0.0f);
    m.DrawMask(mask, {14, 14}, Paint::Solid({1, 1, 1, 1}));  // partly off the picture: no crash
    // At (14, 14) the mask reaches to 17 in a picture of 16; its full cell falls on the last pixel
    // and is still drawn.
    EXPECT_GT(AlphaAt(m, 15, 15), 0.99f);
}

TEST(PicturePainterTest, TranslucentLayersCompositeAndConvertToStraightAlpha) {
    PicturePainter p(4, 4);
    p.Fill(Paint::Solid({1, 0, 0, 0.5f}));
    p.Fill(Paint::Solid({0, 0, 1, 0.5f}));
    const glm::vec4 c = p.Pixel(1, 1);
    // The second layer covers half of what the first left visible: 0.5 + 0.5 * 0.5 = 0.75.
    EXPECT_NEAR(c.a, 0.75f, 1e-4f);
    // Blue adds 0.5 to the blend and is divided by the alpha of 0.75 to give the straight colour,
    // about 0.667.
    EXPECT_NEAR(c.b, 0.5f / 0.75f, 1e-3f);
    const eng::ImageRgba image = p.ToImage();
    ASSERT_TRUE(image.valid());
    // 0.75 * 255 = 191.25 is stored as 191, and two thirds of 255 as 170.
    EXPECT_EQ(image.rgba[3], 191);
    EXPECT_EQ(image.rgba[2], 170);
    const auto texture = p.ToTexture();
    EXPECT_EQ(texture->rgba, image.rgba);
    EXPECT_FLOAT_EQ(TexturePixel(*texture, 1, 1).a, 191 / 255.0f);
    // A place outside the 4x4 picture reads as clear instead of reaching past the buffer.
    EXPECT_EQ(TexturePixel(*texture, 9, 9).a, 0.0f);
}

TEST(PicturePainterTest, BadSizesAreClampedAndLogged) {
    eng::Log::ClearRecent();
    PicturePainter p(0, 99999);
    // Zero is raised to 1 and 99999 lowered to 4096, so there is a picture to draw on either way.
    EXPECT_EQ(p.width(), 1);
    EXPECT_EQ(p.height(), 4096);
    EXPECT_TRUE(eng::Log::Contains("clamped"));
    // Empty shapes draw nothing and combine harmlessly.
    PicturePainter q(8, 8);
    // Two points enclose no area, and an intersection with the empty shape is empty, so the pixel
    // read below stays clear.
    q.Draw(Shape::Polygon({{1, 1}, {5, 5}}), Paint::Solid({1, 1, 1, 1}));
    q.Draw(Shape() & Shape::Circle({4, 4}, 3), Paint::Solid({1, 1, 1, 1}));
    EXPECT_EQ(q.Pixel(4, 4).a, 0.0f);
}

TEST(CoverageTest, BlurSpreadsInkAndKeepsItsAmount) {
    Coverage c{33, 33, std::vector<float>(33 * 33, 0.0f)};
    // A square of 9x9 full cells, 81 in sum, centred on (16, 16). It lies 12 cells from the
    // border, so the blur loses no ink over the edge.
    for (int y = 12; y < 21; ++y)
        for (int x = 12; x < 21; ++x) c.value[y * 33 + x] = 1.0f;
    const Coverage b = c.Blurred(3);
    float before = 0, after = 0;
    for (float v : c.value) before += v;
    for (float v : b.value) after += v;
    EXPECT_NEAR(after, before, before * 0.01f);
    EXPECT_GT(b.at(8, 16), 0.0f);  // spread past the square's edge
    EXPECT_LT(b.at(16, 16), 1.0f);
    EXPECT_GT(b.at(16, 16), b.at(12, 16));
    // A radius of zero must give back the same values exactly.
    EXPECT_EQ(c.Blurred(0).value, c.value);
    EXPECT_EQ(b.at(-1, 0), 0.0f);
}

}  // namespace
