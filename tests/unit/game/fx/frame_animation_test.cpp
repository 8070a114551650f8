/*
 * Tests sprite loading and the animation that plays from it. Pictures come from a generator
 * registered in the fixture and frame lists are JSON files written to a scratch folder, so no real
 * assets are needed. The loader is checked alone against a table of good and broken lists. The
 * animation component is then driven through its node: enabling the node loads the sprites and
 * shows the first one, frames advance it by the clock, and after the last picture it disables its
 * own node.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "fx_test_support.h"
#include "game/fx/frame_animation_ctr.h"
#include "game/fx/sprite_sheet.h"

namespace {

// Pictures under Texture2D/ are drawn 8 x 4 per frame cell, `cells` wide; names with
// "Missing" draw nothing.
std::shared_ptr<eng::Texture> Picture(std::string_view path, int cells) {
    if (path.find("Missing") != std::string_view::npos) return nullptr;
    auto t = std::make_shared<eng::Texture>();
    t->width = 8 * cells;
    t->height = 4;
    t->rgba.assign(static_cast<std::size_t>(t->width * t->height * 4), 128);
    return t;
}

// For example, RectList(2, 8) gives {"frames": [[0, 0, 8, 4], [8, 0, 8, 4]]}. A count of zero
// gives an empty array.
std::string RectList(int count, int cell) {
    std::string json = R"({"frames": [)";
    for (int i = 0; i < count; ++i)
        json += (i ? ", [" : "[") + std::to_string(i * cell) + ", 0, 8, 4]";
    return json + "]}";
}

class FrameAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = fxtest::MakeApp({.assetRoot = dir.path()});
        scene = app->services().scene;
        // The callback reads the flag on each call, so a test can turn the pictures off after
        // setup. With 24 cells a picture is 192 x 4, the size the rect limits below depend on.
        app->services().resources->AddTextureGenerator("Texture2D/", [this](std::string_view path) {
            return draw ? Picture(path, 24) : nullptr;
        });
    }
    fxtest::TempDir dir;
    std::unique_ptr<eng::Application> app;
    eng::Scene* scene = nullptr;
    bool draw = true;  // the picture generator answers
};

TEST_F(FrameAnimationTest, AllPicturesOfAResource) {
    struct Case {
        const char* name;
        const char* frameList;  // null: no frame list beside the picture
        std::vector<glm::vec4> rects;
        const char* log;  // expected warning, or null
    };
    // A bad entry is dropped with a warning and the rest are kept in order. In "Rects" the last
    // frame ends at 184 + 8 = 192, exactly on the edge, and is accepted. In "Outside" the first
    // ends at 188 + 8 = 196, the second reaches down to 1 + 4 = 5 of 4 rows, the third starts left
    // of the picture and the fourth has no width, so only the fifth survives. In "Mixed" the path
    // entry becomes one frame covering the whole linked picture, while the five-number array and
    // the bare 7 are skipped.
    const Case cases[] = {
        {"Rects",
         R"({"frames": [[0, 0, 8, 4], [8, 0, 8, 4], [184, 0, 8, 4]]})",
         {{0, 0, 8, 4}, {8, 0, 8, 4}, {184, 0, 8, 4}},
         nullptr},
        {"Plain", nullptr, {{0, 0, 192, 4}}, nullptr},
        {"Mixed",
         R"({"frames": [[0, 0, 8, 4], "Texture2D/Sheet/Other", [0, 0, 8, 4, 1], 7]})",
         {{0, 0, 8, 4}, {0, 0, 192, 4}},
         "neither [x, y, w, h] nor a picture path"},
        {"Outside",
         R"({"frames": [[188, 0, 8, 4], [0, 1, 8, 4], [-1, 0, 8, 4], [0, 0, 0, 4], [16, 0, 8, 4]]})",
         {{16, 0, 8, 4}},
         "rect lies outside the 192x4 picture"},
        {"BadLink",
         R"({"frames": ["Texture2D/Sheet/Missing", [0, 0, 8, 4]]})",
         {{0, 0, 8, 4}},
         "picture \"Texture2D/Sheet/Missing\" not found"},
        {"NoList", R"({"pictures": []})", {}, "has no \"frames\" array"},
        {"Missing", nullptr, {}, "not found (no picture, no frame list)"},
        {"MissingSheet", R"({"frames": [[0, 0, 8, 4]]})", {}, "its picture is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Texture2D/Sheet/") + c.name;
        if (c.frameList) dir.Write(path + ".json", c.frameList);
        // Each case must find only its own warnings, since one of the outcomes checked is that
        // none was logged.
        eng::Log::ClearRecent();
        const auto sprites = LoadAllSprites(path);
        ASSERT_EQ(sprites.size(), c.rects.size());
        for (std::size_t i = 0; i < sprites.size(); ++i) {
            EXPECT_EQ(sprites[i]->rect, c.rects[i]) << "frame " << i;
            ASSERT_NE(sprites[i]->texture, nullptr);
        }
        if (c.log)
            EXPECT_TRUE(eng::Log::Contains(c.log, eng::LogLevel::Warning));
        else
            EXPECT_FALSE(eng::Log::Contains("", eng::LogLevel::Warning))
                << eng::Log::Recent().back().text;
    }
}

TEST_F(FrameAnimationTest, FortyEightPicturesPlayForTwoSecondsThenHideTheNode) {
    dir.Write("Texture2D/UIMain/FrameNewrecord001.json", RectList(24, 8));
    dir.Write("Texture2D/UIMain/FrameNewrecord002.json", RectList(24, 8));
    eng::Node* node = scene->CreateNode("NewRecord");
    auto* image = node->AddComponent<eng::Image>();
    // Disabled before the component is added, so that the first enabling happens inside the loop
    // below, right after its start time is taken.
    node->SetActive(false);
    auto* anim = node->AddComponent<FrameAnimationCtr>();
    fxtest::Frames(*app, 3);  // the clock no longer starts at zero
    EXPECT_EQ(image->sprite, nullptr) << "nothing plays while disabled";

    // Compares sprite pointers, not contents, so pictures with equal rects in the two sheets are
    // still told apart.
    auto shown = [&] {
        for (std::size_t i = 0; i < anim->sprites.size(); ++i)
            if (image->sprite == anim->sprites[i]) return static_cast<int>(i);
        return -1;
    };
    // Played twice: the second enabling, cut in at one second, starts from the first picture.
    for (int play = 0; play < 2; ++play) {
        SCOPED_TRACE(play);
        const double start = app->services().time->time();
        node->SetActive(true);
        // No frame has run since the node was enabled: the list is loaded and the first picture
        // shown within SetActive itself. The two sheets of 24 follow each other, so index 23 ends
        // the first and 24 starts the second. Index 47 is the second sheet's last cell, at x = 23
        // x 8 = 184.
        ASSERT_EQ(anim->sprites.size(), 48u);
        EXPECT_EQ(anim->sprites[0]->texture->path, "Texture2D/UIMain/FrameNewrecord001");
        EXPECT_EQ(anim->sprites[23]->texture->path, "Texture2D/UIMain/FrameNewrecord001");
        EXPECT_EQ(anim->sprites[24]->texture->path, "Texture2D/UIMain/FrameNewrecord002");
        EXPECT_EQ(anim->sprites[47]->rect, glm::vec4(184, 0, 8, 4));
        EXPECT_EQ(shown(), 0);
        if (play == 0) {
            fxtest::Frames(*app, 60);
            // 60 frames last one second, which is about picture 24; the bound leaves room for
            // rounding.
            EXPECT_GT(shown(), 20);
            node->SetActive(false);
            EXPECT_FALSE(anim->AnimationPlay);
            continue;
        }
        std::vector<int> order = {0};
        double hiddenAt = -1;
        // 200 frames are about 3.3 s, well past the expected two seconds, so an animation that
        // never ends fails instead of hanging.
        for (int frame = 0; frame < 200 && hiddenAt < 0; ++frame) {
            fxtest::Frames(*app, 1);
            const double t = app->services().time->time() - start;
            if (!node->activeSelf()) {
                hiddenAt = t;
                break;
            }
            const int i = shown();
            // Picture i is up from i / 24 s, give or take the frame a rounding lands on.
            EXPECT_NEAR(i, std::floor(t * 24.0), 1.0) << "at " << t << " s";
            // A picture stays up for 60 / 24 = 2.5 frames on average, so repeats are dropped. None
            // is short enough to be skipped between two frames.
            if (i != order.back()) order.push_back(i);
        }
        // 48 pictures at 24 a second take 2 s; the tolerance is one and a half frames.
        EXPECT_NEAR(hiddenAt, 2.0, 1.5 / 60.0);
        ASSERT_EQ(order.size(), 48u) << "every picture once, in order";
        for (int i = 0; i < 48; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    fxtest::Frames(*app, 30);
    EXPECT_FALSE(node->activeSelf()) << "stays hidden";
}

TEST_F(FrameAnimationTest, WithoutPicturesTheNodeStaysAsItIs) {
    // Has to come before the component is added: the node is active, so loading happens at once.
    draw = false;
    eng::Log::ClearRecent();
    eng::Node* node = scene->CreateNode("NewRecord");
    auto* image = node->AddComponent<eng::Image>();
    auto* anim = node->AddComponent<FrameAnimationCtr>();
    EXPECT_TRUE(anim->sprites.empty());
    EXPECT_TRUE(eng::Log::Contains("\"Texture2D/UIMain/FrameNewrecord002\" not found",
                                   eng::LogLevel::Warning));
    // 150 frames are 2.5 s, longer than a full run, after which a playing animation would have
    // hidden the node.
    fxtest::Frames(*app, 150);
    EXPECT_TRUE(node->activeSelf());
    EXPECT_EQ(image->sprite, nullptr);
}

}  // namespace
