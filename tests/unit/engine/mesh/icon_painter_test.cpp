/*
 * Turns small node trees into icons with PaintIcon and checks the pixels that come back: size,
 * coverage, shading, depth order, edge alpha and the inputs that give no icon. Trees come from
 * JSON templates through Model, or from meshes built in code through Solid, and both kinds end as
 * MeshFilter and MeshRenderer pairs below one root. Colour checks use wide margins, except where
 * unlit materials allow exact values. Three of the tests also leave a PNG in the build directory
 * for a person to look at.
 */
#include "engine/mesh/icon_painter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/material_json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_registration.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/mesh/primitives.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "tests/unit/engine/mesh/png_out.h"

namespace eng {
namespace {

// Integer brightness weighted 3:6:1 for red, green and blue; alpha is ignored. The ball's #FFD23F
// is 255, 210, 63, which gives (765 + 1260 + 63) / 10 = 208.
int Luma(const std::array<int, 4>& p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

// Gives each test a scene of its own and points the global services at it. The services hold a
// plain pointer to a member, so they are set in SetUp and emptied in TearDown, while the scene
// still exists.
class IconPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        // The templates name "MeshFilter" and "MeshRenderer" as strings, so the types must be
        // registered before Model is called.
        RegisterMeshTypes();
        // Cleared last, so a line logged during the setup cannot satisfy a later Log::Contains.
        Log::ClearRecent();
    }
    void TearDown() override { svc() = {}; }

    // Uses EXPECT because gtest's ASSERT macros cannot return from a function that has a result.
    Node* Model(const char* json, const char* what) {
        Node* n = Templates::InstantiateJson(Json::parse(json), nullptr, what);
        EXPECT_NE(n, nullptr) << what;
        return n;
    }
    // Builds one drawable node without a template. It starts without a parent, and tests that need
    // several parts under one root call SetParent on the result.
    Node* Solid(std::shared_ptr<Mesh> mesh, const char* material, glm::vec3 at = glm::vec3(0.0f)) {
        Node* n = scene.CreateNode("Part");
        n->AddComponent<MeshFilter>()->mesh = std::move(mesh);
        n->AddComponent<MeshRenderer>()->SetSharedMaterial(
            MaterialFromJson(Json::parse(material), "test"));
        n->SetLocalPosition(at);
        return n;
    }
    // Columns and rows holding any coverage.
    static std::array<int, 4> AlphaBox(const Texture& t) {
        // Order is left, top, right, bottom, all inclusive. The box starts inside out, so the
        // first covered pixel sets all four values, and an empty picture returns {width, height,
        // -1, -1}.
        std::array<int, 4> box{t.width, t.height, -1, -1};
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x)
                if (Px(t, x, y)[3] > 0)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                           std::max(box[3], y)};
        return box;
    }

    Scene scene;
    const std::filesystem::path out = std::filesystem::path(SKYHOP_BINARY_DIR) / "mesh_icons";
};

// The mesh sits on a child and the root has no components, so painting the root only works if its
// children are visited. The sphere is one unit across.
constexpr const char* kBall = R"({"name": "Ball", "children": [{"name": "Body", "components": [
    {"type": "MeshFilter", "shape": {"primitive": "sphere", "radius": 0.5, "segments": 48, "rings": 32}},
    {"type": "MeshRenderer", "material": {"shader": "lit", "pattern": {"kind": "face", "color": "#FFD23F"}}}]}]})";

// Three parts at different heights, each with its own mesh, material and colour family, so a part
// that is left out shows up as missing colour.
constexpr const char* kPlatform = R"({"name": "Platform", "children": [
    {"name": "Top", "components": [
      {"type": "MeshFilter", "shape": {"primitive": "roundedBox", "size": [1.6, 0.25, 1.6], "radius": 0.1, "segments": 6}},
      {"type": "MeshRenderer", "material": {"shader": "lit", "pattern": {"kind": "checker", "color": "#5BC0EB",
                                             "color2": "#FDE74C", "count": 4, "aspect": 1}}}]},
    {"name": "Post", "position": [0, -0.45, 0], "components": [
      {"type": "MeshFilter", "shape": {"primitive": "cylinder", "radius": 0.2, "height": 0.7}},
      {"type": "MeshRenderer", "material": {"shader": "lit", "color": "#9B5DE5"}}]},
    {"name": "Ring", "position": [0, 0.3, 0], "components": [
      {"type": "MeshFilter", "shape": {"primitive": "torus", "radius": 0.45, "tube": 0.08}},
      {"type": "MeshRenderer", "material": {"shader": "lit", "pattern": {"kind": "stripes", "axis": "u", "count": 12,
                                             "color": "#FFFFFF", "color2": "#F15BB5"}}}]}]})";

TEST_F(IconPainterTest, BallIconIsFittedLitAndShowsItsFace) {
    Node* ball = Model(kBall, "Mesh/Ball");
    auto icon = PaintIcon(*ball);
    ASSERT_TRUE(icon);
    WritePng(*icon, out / "ball.png");
    ASSERT_EQ(icon->width, 256);
    ASSERT_EQ(icon->height, 256);
    EXPECT_EQ(Px(*icon, 0, 0)[3], 0) << "transparent background";
    EXPECT_EQ(Px(*icon, 128, 128)[3], 255);

    // Fitted: the ball fills the square up to the margin on every side.
    const auto box = AlphaBox(*icon);
    // The margin is a fraction of the icon's side. The box is inclusive and the last column is
    // 255, so 255 - box[2] is the number of empty columns on the right, counted the same way as
    // box[0] on the left.
    const int m = static_cast<int>(256 * IconOptions{}.margin);
    for (int edge : {box[0], box[1], 255 - box[2], 255 - box[3]}) EXPECT_NEAR(edge, m, 2);

    // Lit from the upper left: that side is brighter than the lower right.
    EXPECT_GT(Luma(Px(*icon, 70, 75)), Luma(Px(*icon, 190, 185)) + 40);
    // The face looks at the camera: dark eyes near the middle, on a yellow ball.
    int dark = 0;
    // Each comparison adds 0 or 1. Unlit skin has a Luma of 208, so the limit of 60 is far below
    // it and picks out the dark features.
    for (int y = 60; y < 160; ++y)
        for (int x = 60; x < 200; ++x) dark += Luma(Px(*icon, x, y)) < 60;
    EXPECT_GT(dark, 200);
    // Red exceeds blue by 192 in the unlit skin colour; asking for only 60 leaves room for shading
    // to darken it.
    auto cheek = Px(*icon, 100, 175);
    EXPECT_GT(cheek[0], cheek[2] + 60) << "yellow skin shows";
}

TEST_F(IconPainterTest, PlatformIconDrawsEveryPart) {
    Node* platform = Model(kPlatform, "Mesh/Platform");
    // Asks for a size other than the default 256, so the option has to be honoured.
    auto icon = PaintIcon(*platform, {.size = 192});
    ASSERT_TRUE(icon);
    WritePng(*icon, out / "platform.png");
    EXPECT_EQ(icon->width, 192);
    int purple = 0, blue = 0, pink = 0;
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 192; ++x) {
            auto p = Px(*icon, x, y);
            // Leaves out the background and partly covered edge pixels, so only solid surface is
            // counted.
            if (p[3] < 255) continue;
            // The tests compare channels with each other, not with fixed values, because lighting
            // scales them. The post's #9B5DE5 is 155, 93, 229: blue leads green by 136 and red
            // leads green by 62. At half brightness the leads are 68 and 31, which still pass.
            purple += p[2] > p[1] + 60 && p[0] > p[1] + 30;
            // The checker's #5BC0EB is 91, 192, 235, so blue leads red by 144 and green leads red
            // by 101. Its yellow squares have little blue and are not counted.
            blue += p[2] > p[0] + 60 && p[1] > p[0] + 40;
            pink += p[0] > p[1] + 80 && p[2] > p[1] + 40 && p[0] > p[2];
        }
    EXPECT_GT(purple, 100) << "post";
    EXPECT_GT(blue, 500) << "checker top";
    EXPECT_GT(pink, 50) << "ring stripes";
}

TEST_F(IconPainterTest, EveryPrimitiveDrawsInARow) {
    // A common parent lets one PaintIcon call frame all the shapes together.
    Node* row = scene.CreateNode("Row");
    const std::vector<std::shared_ptr<Mesh>> shapes = {
        primitives::Box({0.8f, 0.8f, 0.8f}), primitives::RoundedBox({0.8f, 0.8f, 0.8f}, 0.2f),
        primitives::Sphere(0.45f),           primitives::Cylinder(0.4f, 0.9f),
        primitives::Cone(0.45f, 0.9f),       primitives::Torus(0.32f, 0.12f),
        primitives::Capsule(0.3f, 0.9f),     primitives::Quad({0.8f, 0.8f})};
    // Shape i stands at x = i. None is wider than 0.9, so neighbours one unit apart leave a gap.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        Solid(
            shapes[i],
            R"({"pattern": {"kind": "stripes", "count": 4, "color": "#FF8C42", "color2": "#FFF3B0"}})",
            {static_cast<float>(i), 0, 0})
            ->SetParent(row);
    // The direction tilts down but has no sideways part, so tops come into view while the row
    // still runs straight across the picture.
    auto icon =
        PaintIcon(*row, {.size = 512, .viewDirection = {0.0f, -0.5f, 1.0f}, .margin = 0.02f});
    ASSERT_TRUE(icon);
    WritePng(*icon, out / "primitives.png");
    // Each shape owns one eighth of the width; each shows up there.
    const float step = (512 * 0.96f) / 8.0f;
    // A slice is 491.52 / 8 = 61.44 pixels wide, so the sampled columns run from 40 for the first
    // to 471 for the last. The row is nearer 7.8 units wide than 8, so a column can fall a few
    // pixels off a shape's centre but still crosses it.
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const int cx = static_cast<int>(512 * 0.02f + step * (static_cast<float>(i) + 0.5f));
        int opaque = 0;
        for (int y = 0; y < 512; ++y) opaque += Px(*icon, cx, y)[3] == 255;
        EXPECT_GT(opaque, 10) << "shape " << i;
    }
}

TEST_F(IconPainterTest, EdgesAreSmoothAndAlphaIsStraight) {
    // Unlit white gives every covered sample the same colour, so a darker pixel could only come
    // from the way edges are averaged.
    Node* root =
        Solid(primitives::Sphere(0.5f, 48, 32), R"({"shader": "unlit", "color": "#FFFFFF"})");
    auto smooth = PaintIcon(*root, {.size = 64, .supersample = 4});
    auto hard = PaintIcon(*root, {.size = 64, .supersample = 1});
    ASSERT_TRUE(smooth && hard);
    int partial = 0, hardPartial = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        const int a = smooth->rgba[i * 4 + 3];
        if (a > 0 && a < 255) {
            // Premultiplied colour would store about 128 in a half-covered white pixel and fail
            // the check below.
            ++partial;
            // Straight alpha: a half-covered white edge pixel is still white.
            EXPECT_GE(smooth->rgba[i * 4], 250) << "pixel " << i;
        }
        // With one sample a pixel is either covered or not, so no alpha between 0 and 255 may
        // appear.
        hardPartial += hard->rgba[i * 4 + 3] > 0 && hard->rgba[i * 4 + 3] < 255;
    }
    EXPECT_GT(partial, 40);
    EXPECT_EQ(hardPartial, 0);
}

TEST_F(IconPainterTest, NearerSurfacesHideFartherOnes) {
    // The camera looks along +z: the red box is in front of the larger blue one.
    Node* root = scene.CreateNode("Pair");
    // The two views below need opposite winners at the centre, so a painter that ignored depth and
    // kept one fixed drawing order would fail one of them.
    Solid(primitives::Box({2, 2, 0.2f}), R"({"shader": "unlit", "color": "#0000FF"})", {0, 0, 1})
        ->SetParent(root);
    Solid(primitives::Box({0.6f, 0.6f, 0.2f}), R"({"shader": "unlit", "color": "#FF0000"})",
          {0, 0, -1})
        ->SetParent(root);
    auto icon = PaintIcon(*root, {.size = 64, .viewDirection = {0, 0, 1}});
    ASSERT_TRUE(icon);
    EXPECT_EQ(Px(*icon, 32, 32), (std::array<int, 4>{255, 0, 0, 255}));
    // This pixel is 22 columns and rows from the middle, beyond the small red box but still on the
    // blue one.
    EXPECT_EQ(Px(*icon, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
    // From behind, the blue box covers the red one.
    auto back = PaintIcon(*root, {.size = 64, .viewDirection = {0, 0, -1}});
    EXPECT_EQ(Px(*back, 32, 32), (std::array<int, 4>{0, 0, 255, 255}));
}

TEST_F(IconPainterTest, NothingToDrawOrBadSizeIsLogged) {
    Node* empty = scene.CreateNode("Empty");
    // The component exists but its mesh pointer is null, which must count as nothing to draw.
    empty->AddComponent<MeshFilter>();  // no mesh
    EXPECT_FALSE(PaintIcon(*empty));
    EXPECT_TRUE(Log::Contains("PaintIcon(Empty)", LogLevel::Warning));
    Node* ball = Model(kBall, "Mesh/Ball");
    // One size below the range and one above it. The ball itself can be painted, so only the size
    // can cause the refusal, and clearing the log inside the loop makes each size produce its own
    // warning.
    for (int size : {4, 4096}) {
        Log::ClearRecent();
        EXPECT_FALSE(PaintIcon(*ball, {.size = size}));
        EXPECT_TRUE(Log::Contains("outside 8..2048", LogLevel::Warning));
    }
}

}  // namespace
}  // namespace eng
