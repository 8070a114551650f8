/*
 * Checks the pictures the game draws in code and the icons it paints from model files. Most tests
 * load a picture by path from the fixture's Resources, which RegisterGamePictures has prepared,
 * and then sample the pixels through Alpha or InkOf. A loaded picture is unpainted until Pixels()
 * is called, so a test calls that before it samples. The fixture also publishes its scene and
 * resources in eng::svc(), and the tests that paint icons check that these pointers come back
 * unchanged. One test stands apart: it parses the model files as plain JSON and checks their keys.
 */
#include "game/art/game_pictures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/platform/engine_registration.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/art/picture_painter.h"
#include "support/test_guard.h"

namespace {

namespace fs = std::filesystem;

// The static is built on first use and lives to the end of the process. It therefore outlives each
// Resources object that a test registers with it.
eng::FontLibrary& Fonts() {
    static eng::FontLibrary fonts;
    return fonts;
}

const fs::path kAssets = fs::path(SKYHOP_SOURCE_DIR) / "assets";

// The shares run from 0 to 1 and are scaled by the side minus one, so 1 names the last pixel and
// not one past it. On a 256 pixel side, 0.55 gives 0.55 * 255 = 140.25, cut down to pixel 140.
float Alpha(const eng::Texture& t, float fx, float fy) {
    return TexturePixel(t, static_cast<int>(fx * (t.width - 1)),
                        static_cast<int>(fy * (t.height - 1)))
        .a;
}

// Each test gets its own Scene and Resources, so no picture cached by one test is seen by the
// next. The fonts are the exception, as they are shared.
class GamePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        // Model files name their components by strings such as "MeshFilter", so the types are
        // registered before a test builds a model. This runs again before each test in the same
        // process.
        eng::RegisterEngineTypes();
        svc.scene = &scene;
        svc.resources = &resources;
        RegisterGamePictures(resources, Fonts());
    }
    // The scene and resources are members, destroyed after TearDown, so the global pointers to
    // them are cleared while both are still alive.
    void TearDown() override { eng::svc() = eng::Services{}; }

    eng::Services& svc = eng::svc();
    eng::Scene scene;
    eng::Resources resources{kAssets};
};

TEST_F(GamePicturesTest, FixedPicturesHaveTheirSizeAndInkWhereExpected) {
    struct Case {
        const char* path;
        int width, height;
        std::vector<glm::vec2> opaque;  // as shares of the picture's sides
        std::vector<glm::vec2> clear;
    };
    // The countdown rows list no opaque points, because where their ink lies depends on the
    // glyphs; CountdownLabelsAreBigCentredAndOutlined measures it instead. Sky has no clear
    // points, since it must fill its corners as well.
    const Case cases[] = {
        {"Texture2D/UIMain/Star",
         256,
         256,
         {{0.5f, 0.55f}, {0.5f, 0.15f}},
         {{0, 0}, {1, 0}, {0.5f, 1}}},
        {"Texture2D/UIMain/Diamond",
         256,
         256,
         {{0.5f, 0.3f}, {0.5f, 0.8f}, {0.12f, 0.41f}},
         {{0, 0}, {1, 0}, {0.15f, 0.8f}, {0.5f, 0.98f}}},
        {"Texture2D/UIMain/Box",
         256,
         256,
         {{0.5f, 0.5f}, {0.2f, 0.8f}},
         {{0, 0}, {1, 0}, {0.5f, 0.05f}}},
        {"Texture2D/UIMain/BoxLid",
         256,
         192,
         {{0.5f, 0.75f}, {0.35f, 0.4f}},
         {{0, 0}, {0.5f, 0.05f}, {1, 1}}},
        {"Texture2D/Backdrop/Sky", 256, 512, {{0, 0}, {1, 1}, {0.5f, 0.5f}}, {}},
        {"Texture2D/UI/Panel", 96, 96, {{0.5f, 0.5f}, {0.1f, 0.5f}}, {{0, 0}, {1, 0}}},
        {"Texture2D/UI/Button", 128, 128, {{0.5f, 0.5f}, {0.5f, 0.9f}}, {{0, 0}, {1, 1}}},
        {"Texture2D/UI/Dot", 64, 64, {{0.5f, 0.5f}}, {{0, 0}, {1, 1}}},
        {"Texture2D/UI/Particle", 64, 64, {{0.5f, 0.5f}}, {{0, 0}, {1, 0}}},
        {"Texture2D/UIMain/Countdown3", 256, 256, {}, {{0, 0}, {1, 1}}},
        {"Texture2D/UIMain/Countdown2", 256, 256, {}, {{0, 0}, {1, 1}}},
        {"Texture2D/UIMain/Countdown1", 256, 256, {}, {{0, 0}, {1, 1}}},
        {"Texture2D/UIMain/CountdownGo", 384, 256, {}, {{0, 0}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto texture = resources.LoadTexture(c.path);
        ASSERT_TRUE(texture);
        // Its size is known before it is painted, and it is painted only when asked.
        EXPECT_EQ(texture->width, c.width);
        EXPECT_EQ(texture->height, c.height);
        EXPECT_FALSE(texture->painted());
        // This call does the painting, so the painted() check has to come before it and the Alpha
        // samples after it. There are four bytes to a pixel: BoxLid at 256 by 192 must give
        // 196608.
        ASSERT_EQ(texture->Pixels().size(), static_cast<std::size_t>(c.width) * c.height * 4);
        for (const glm::vec2 p : c.opaque)
            EXPECT_GT(Alpha(*texture, p.x, p.y), 0.9f) << p.x << "," << p.y;
        for (const glm::vec2 p : c.clear)
            EXPECT_LT(Alpha(*texture, p.x, p.y), 0.02f) << p.x << "," << p.y;
        // Loading again hands out the cached picture, not a new drawing.
        EXPECT_EQ(resources.LoadTexture(c.path), texture);
        // Once the GPU has a copy the pixels may go; asked again, they come back the same.
        const std::vector<std::uint8_t> first = texture->rgba;
        // The bytes were copied out just before, so the comparison below sets the old picture
        // against a repaint and not a buffer against itself.
        EXPECT_TRUE(texture->DropPixels());
        EXPECT_FALSE(texture->painted());
        EXPECT_EQ(texture->Pixels(), first);
    }
}

// Share of the picture's pixels with alpha above 0.5, and where their middle is.
struct Ink {
    double share = 0;
    glm::vec2 centre{0};
};
// The centre is the mean of the inked pixel positions. A picture without ink keeps a share and
// centre of zero, and the check on n avoids dividing by zero. The picture needs at least one
// pixel, because the share divides by its area.
Ink InkOf(const eng::Texture& t) {
    Ink ink;
    int n = 0;
    for (int y = 0; y < t.height; ++y)
        for (int x = 0; x < t.width; ++x)
            if (TexturePixel(t, x, y).a > 0.5f) ++n, ink.centre += glm::vec2(x, y);
    ink.share = static_cast<double>(n) / (t.width * t.height);
    if (n) ink.centre /= static_cast<float>(n);
    return ink;
}

TEST_F(GamePicturesTest, CountdownLabelsAreBigCentredAndOutlined) {
    for (const char* name : {"Countdown3", "Countdown2", "Countdown1", "CountdownGo"}) {
        SCOPED_TRACE(name);
        const auto t = resources.LoadTexture(std::string("Texture2D/UIMain/") + name);
        ASSERT_TRUE(t);
        // Called for its effect, not its result: without it InkOf would have no painted pixels to
        // read.
        t->Pixels();
        const Ink ink = InkOf(*t);
        // On a 256 by 256 label this asks for more than 7864 of the 65536 pixels.
        EXPECT_GT(ink.share, 0.12);  // big, bold letters
        // The tolerance grows with the side: a 256 pixel label may be about 30 pixels off its
        // middle, the 384 pixel wide one about 46.
        EXPECT_NEAR(ink.centre.x, t->width / 2.0f, t->width * 0.12f);
        EXPECT_NEAR(ink.centre.y, t->height / 2.0f, t->height * 0.12f);
        // The outline is darker than the fill: the first inked pixel along the middle row is
        // the outline, the letter's inside is brighter.
        const int y = t->height / 2;
        int x = 0;
        while (x < t->width && TexturePixel(*t, x, y).a < 0.9f) ++x;
        // The scan stops at the width when the row holds no solid pixel, so this guards the reads
        // below.
        ASSERT_LT(x, t->width);
        // Sampled two pixels further in, past the soft rim and into the body of the outline.
        const glm::vec4 edge = TexturePixel(*t, x + 2, y);
        // Brightness is the sum of red, green and blue, from 0 to 3. An outline at 0.6 needs a
        // solid pixel above 1.1 in the same row.
        float brightest = 0;
        for (int k = x; k < t->width; ++k) {
            const glm::vec4 c = TexturePixel(*t, k, y);
            if (c.a > 0.9f) brightest = std::max(brightest, c.r + c.g + c.b);
        }
        EXPECT_GT(brightest, edge.r + edge.g + edge.b + 0.5f);
    }
}

TEST_F(GamePicturesTest, SlicedSpritesKeepTheirBorderThroughUnloads) {
    for (const char* path : {"Texture2D/UI/Panel", "Texture2D/UI/Button"}) {
        SCOPED_TRACE(path);
        const glm::vec4 border = GamePictureBorder(path);
        EXPECT_GT(border.x, 0.0f);
        // The unload comes before the sprite is loaded, so the border has to survive in what was
        // registered and cannot depend on a picture already in memory.
        resources.UnloadUnused();
        const auto sprite = resources.LoadSprite(path);
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->border, border);
        // The border leaves a middle to stretch.
        EXPECT_LT(border.x + border.z, sprite->width());
        // Components x and z count across the sprite, y and w along its height. Borders of 40 and
        // 40 on a side of 96 would leave 16 to stretch, while a sum equal to the side would leave
        // nothing and fail.
        EXPECT_LT(border.y + border.w, sprite->height());
    }
    // A picture that is not sliced answers with a zero border, not with an error.
    EXPECT_EQ(GamePictureBorder("Texture2D/UIMain/Star"), glm::vec4(0.0f));
}

// StarBig begins with the name of a real picture, so it shows that the whole name has to match.
// The last two calls go straight to the icon painter with an empty name and with one that climbs
// out of the asset folder.
TEST_F(GamePicturesTest, UnknownNamesGiveNothing) {
    skytest::ExpectError expected("Resources: refused path");
    EXPECT_EQ(resources.LoadTexture("Texture2D/UIMain/StarBig"), nullptr);
    EXPECT_EQ(resources.LoadTexture("Texture2D/UIMain/Nope"), nullptr);
    EXPECT_EQ(resources.LoadTexture("Texture2D/UIIcon/NoSuchModel"), nullptr);
    EXPECT_TRUE(eng::Log::Contains("NoSuchModel"));
    EXPECT_EQ(PaintModelIcon(resources, ""), nullptr);
    EXPECT_EQ(PaintModelIcon(resources, "../../etc/passwd"), nullptr);
}

TEST_F(GamePicturesTest, NamesListEveryFixedPictureAndOneIconPerModel) {
    const auto names = GamePictureNames(resources);
    int models = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Mesh"))
        if (entry.path().extension() == ".json") {
            ++models;
            EXPECT_NE(std::find(names.begin(), names.end(),
                                "Texture2D/UIIcon/" + entry.path().stem().string()),
                      names.end());
        }
    // The walk over an empty folder would pass without checking anything, so a least number of
    // models is asked for.
    EXPECT_GE(models, 26);
    for (const char* fixed :
         {"Texture2D/UIMain/CountdownGo", "Texture2D/UI/Disc", "Texture2D/UI/VideoBadge",
          "Texture2D/Effect/box_di_green", "Texture2D/Effect/boxgai"})
        EXPECT_NE(std::find(names.begin(), names.end(), fixed), names.end()) << fixed;
    // With 26 models the list must hold 45 names. An extra or repeated name passes the searches
    // above but fails here, and adding a fixed picture means raising the 19.
    EXPECT_EQ(names.size(), 19u + models);
}

// Every model file builds with something to draw, and its icon shows it.
TEST_F(GamePicturesTest, EveryModelInstantiatesAndPaintsAnIcon) {
    int models = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "Mesh")) {
        if (entry.path().extension() != ".json") continue;
        ++models;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // Cleared for each model, so that a warning found below belongs to the model named in the
        // trace.
        eng::Log::ClearRecent();
        eng::Node* root = eng::Templates::Instantiate("Mesh/" + name);
        ASSERT_NE(root, nullptr);
        int drawable = 0;
        // A lambda cannot call itself by name, so it is held in a std::function and captured by
        // reference.
        std::function<void(eng::Node&)> walk = [&](eng::Node& n) {
            auto* filter = n.GetComponent<eng::MeshFilter>();
            auto* renderer = n.GetComponent<eng::MeshRenderer>();
            // A node counts as drawable when it has both components, a mesh with at least one
            // triangle, and a material. A model may keep these on any node, so the walk covers the
            // root and its children at each depth.
            if (filter && renderer && filter->mesh && filter->mesh->triangleCount() > 0 &&
                renderer->sharedMaterial)
                ++drawable;
            for (std::size_t i = 0; i < n.childCount(); ++i) walk(*n.child(i));
        };
        walk(*root);
        EXPECT_GE(drawable, 1);
        // A model file with a typo shows up as a warning while it builds.
        for (const auto& line : eng::Log::Recent())
            EXPECT_LT(line.level, eng::LogLevel::Warning) << line.text;
        scene.Destroy(root);

        // Small icons keep the test quick; the resource path's full size is checked below.
        const std::size_t nodesBefore = scene.nodeCount();
        const auto icon = PaintModelIcon(resources, name, 64);
        ASSERT_TRUE(icon);
        EXPECT_EQ(icon->width, 64);
        EXPECT_EQ(icon->height, 64);
        // Of the 4096 pixels of a small icon, at least 328 must be inked; the two opposite corners
        // must stay clear.
        EXPECT_GT(InkOf(*icon).share, 0.08);
        EXPECT_LT(Alpha(*icon, 0, 0), 0.02f);
        EXPECT_LT(Alpha(*icon, 1, 1), 0.02f);
        // The model was built in a scene of its own: the running one is untouched.
        EXPECT_EQ(eng::svc().scene, &scene);
        EXPECT_EQ(scene.nodeCount(), nodesBefore);
    }
    scene.FlushDestroyed();
    EXPECT_GE(models, 26);
    const auto full = resources.LoadTexture("Texture2D/UIIcon/Ball01");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, kIconSize);
    EXPECT_EQ(full->height, kIconSize);
    full->Pixels();
    EXPECT_GT(Alpha(*full, 0.5f, 0.5f), 0.9f);
}

// The build paints the pictures ahead into Painted/: a program that reads picture files takes
// those, and paints only one whose file is missing or of another size.
TEST_F(GamePicturesTest, PicturesPaintedAheadAreReadWhenTheyFit) {
    // The process id in the name keeps test runs that overlap from sharing, and deleting, one
    // folder.
    const fs::path root =
        fs::temp_directory_path() / ("skyhop_painted_" + std::to_string(getpid()));
    fs::create_directories(root / "Painted/Texture2D/UIMain");
    // The files hold just the letters "png", which is enough because the decoder below looks at
    // the file name and not at the content. Each temporary stream closes at the end of its
    // statement, so the files are complete before Resources is made.
    for (const char* name : {"Star", "Diamond"})
        std::ofstream(root / "Painted/Texture2D/UIMain" / (std::string(name) + ".png")) << "png";
    {
        eng::Resources local{root};
        RegisterGamePictures(local, Fonts());
        // Filling with the byte 7 marks a picture as read from a file. Star gets the 256 by 256 it
        // is registered with, while Diamond gets 8 by 8 and must be turned down.
        local.SetTextureDecoder([](const fs::path& file) {
            auto t = std::make_shared<eng::Texture>();
            t->width = t->height = file.stem() == "Star" ? 256 : 8;  // Diamond: a stale size
            t->rgba.assign(static_cast<std::size_t>(t->width) * t->height * 4, 7);
            return t;
        });
        const auto star = local.LoadTexture("Texture2D/UIMain/Star");
        ASSERT_TRUE(star);
        EXPECT_EQ(star->Pixels(), std::vector<std::uint8_t>(256 * 256 * 4, 7));
        const auto diamond = local.LoadTexture("Texture2D/UIMain/Diamond");
        ASSERT_TRUE(diamond);
        // The decoded file would give 8 * 8 * 4 = 256 bytes; the painted picture gives 262144. Its
        // centre must also be nearly opaque, where the file's alpha would be 7 of 255.
        ASSERT_EQ(diamond->Pixels().size(), 256u * 256u * 4u);
        EXPECT_GT(Alpha(*diamond, 0.5f, 0.5f), 0.9f);  // painted
    }
    fs::remove_all(root);
}

// A picture kept past the resources that made it cannot paint from them any more: it stays
// blank (the renderer says so) instead of reaching what is gone.
TEST_F(GamePicturesTest, PicturesKeptPastTheirResourcesStayBlank) {
    // Declared outside the block so that both pictures outlive the Resources that made them.
    // Neither is asked for pixels inside the block, so there is no earlier painting to fall back
    // on.
    std::shared_ptr<eng::Texture> icon, star;
    {
        eng::Resources gone{kAssets};
        RegisterGamePictures(gone, Fonts());
        icon = gone.LoadTexture("Texture2D/UIIcon/Ball01");
        star = gone.LoadTexture("Texture2D/UIMain/Star");
    }
    ASSERT_TRUE(icon && star);
    EXPECT_TRUE(icon->Pixels().empty());
    EXPECT_TRUE(star->Pixels().empty());
}

// The readers keep defaults for keys they do not know, so a misspelt key ("colour") would
// silently turn a skin white; the model files may use only the documented names.
TEST(ModelFilesTest, UseOnlyKnownKeys) {
    using Keys = std::set<std::string>;
    // These sets mirror what the readers understand. A key added to a reader has to be added here
    // too, or the first model file that uses it fails.
    const Keys node = {"name",     "tag",   "layer",      "active",   "position",
                       "rotation", "scale", "components", "children", "template"};
    const Keys shape = {"primitive", "size",   "radius", "segments",
                        "rings",     "height", "tube",   "sides"};
    const Keys material = {"name",      "shader", "color",    "pattern", "texture",    "specular",
                           "shininess", "rim",    "emission", "fog",     "renderQueue"};
    const Keys pattern = {"kind", "color", "color2", "count", "rows",
                          "axis", "size",  "aspect", "blush"};
    // ASSERT_TRUE returns from this lambda alone, so a value that is no object is reported and the
    // walk goes on with the next one.
    auto check = [](const eng::Json& obj, const Keys& known, const std::string& where) {
        ASSERT_TRUE(obj.is_object()) << where;
        for (const auto& [key, value] : obj.items())
            EXPECT_TRUE(known.count(key)) << where << ": unknown key \"" << key << "\"";
    };
    std::function<void(const eng::Json&, const std::string&)> walk = [&](const eng::Json& n,
                                                                         const std::string& where) {
        check(n, node, where);
        // A node without components or children falls back to an empty array, so leaf nodes need
        // no case of their own.
        for (const auto& c : n.value("components", eng::Json::array())) {
            const std::string type = c.value("type", "");
            if (type == "MeshFilter") {
                check(c, {"type", "shape"}, where + " MeshFilter");
                check(c["shape"], shape, where + " shape");
            } else if (type == "MeshRenderer") {
                check(c, {"type", "material"}, where + " MeshRenderer");
                check(c["material"], material, where + " material");
                if (c["material"].contains("pattern"))
                    check(c["material"]["pattern"], pattern, where + " pattern");
            }
        }
        // The path grows with each level, so a message names the node at fault: an unnamed child
        // of Ball01 appears as "Ball01/?".
        for (const auto& child : n.value("children", eng::Json::array()))
            walk(child, where + "/" + child.value("name", "?"));
    };
    for (const auto& entry : fs::directory_iterator(kAssets / "Mesh")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        // With exceptions turned off, a file that does not parse yields a discarded value, and the
        // assertion can then name the file.
        const auto json = eng::Json::parse(in, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << entry.path();
        walk(json, entry.path().stem().string());
    }
}

// Covers two ways to end without an icon: Empty.json is valid but its nodes have no mesh, and
// Broken.json stops in the middle of an object. The expected error is for the second.
TEST_F(GamePicturesTest, AModelWithNothingToDrawGivesNoIcon) {
    skytest::ExpectError expected("Mesh/Broken: not valid JSON");
    const fs::path root = fs::temp_directory_path() / ("art_" + std::to_string(::getpid()));
    fs::create_directories(root / "Mesh");
    std::ofstream(root / "Mesh/Empty.json") << R"({"name": "Empty", "children": [{"name": "A"}]})";
    std::ofstream(root / "Mesh/Broken.json") << R"({"name": )";
    eng::Resources other(root);
    EXPECT_EQ(PaintModelIcon(other, "Empty"), nullptr);
    EXPECT_EQ(PaintModelIcon(other, "Broken"), nullptr);
    // The icons were asked of another Resources object and both attempts failed; the global
    // services must still be the fixture's, or later models would be built in the wrong place.
    EXPECT_EQ(eng::svc().scene, &scene);
    EXPECT_EQ(eng::svc().resources, &resources);
    fs::remove_all(root);
}

}  // namespace
