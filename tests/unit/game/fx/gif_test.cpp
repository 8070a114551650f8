/*
 * Tests two players that share one playback scheme: Gif_Android cycles through textures it is
 * handed, and Gif fills the same kind of list by decoding a file. Small GIFs are encoded in memory
 * with giflib, written to a scratch folder and passed to SetGifPath, which decodes them before it
 * returns. Playback is then stepped frame by frame and the texture on the node's Image is looked
 * up in the list. Broken files must leave the list empty, even when an earlier file had filled it.
 */
#include "game/fx/gif.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "fx_test_support.h"
#include "game/fx/gif_android.h"

namespace {

const std::vector<GifColorType> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};

// The output callback for giflib, which passes back the string given to EGifOpen as UserData. It
// has to return the number of bytes taken, as giflib treats a different count as a failed write.
int Append(GifFileType* gif, const GifByteType* data, int n) {
    static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), n);
    return n;
}

// A 4 x 2 GIF whose frame i is filled with palette colour colours[i].
std::string SolidGif(const std::vector<int>& colours) {
    std::string bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, Append, &error);
    if (!gif) {
        ADD_FAILURE() << GifErrorString(error);
        return {};
    }
    // Selects GIF89a, the version that defines the graphics control extension written for each
    // frame below.
    EGifSetGifVersion(gif, true);
    // giflib accepts only a power of two as the size of a colour map, so the palette can't grow to
    // five entries without padding.
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(kPalette.size()), kPalette.data());
    bool ok = EGifPutScreenDesc(gif, 4, 2, 8, 0, map) == GIF_OK;
    for (int c : colours) {
        // The delay of 10 is in hundredths of a second, 0.1 s. Playback doesn't follow it: the
        // decoding test sees the second picture after 6/64 = 0.094 s.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 10, NO_TRANSPARENT_COLOR};
        GifByteType ext[4];
        const auto n = static_cast<int>(EGifGCBToExtension(&control, ext));
        // Chaining on ok stops further writes after the first failure while letting the function
        // run on to its cleanup.
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, n, ext) == GIF_OK;
        ok = ok && EGifPutImageDesc(gif, 0, 0, 4, 2, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(4, static_cast<GifPixelType>(c));
        for (int y = 0; y < 2; ++y) ok = ok && EGifPutLine(gif, row.data(), 4) == GIF_OK;
    }
    // The close call stands on the left of && so that it runs, and frees the encoder, even when an
    // earlier write failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    EXPECT_TRUE(ok);
    return bytes;
}

class GifTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Steps of 1/64 s add up exactly, so the frame boundaries are where the table says.
        app = fxtest::MakeApp({.step = 1.0 / 64.0});
        scene = app->services().scene;
        node = scene->CreateNode("Gif");
        image = node->AddComponent<eng::Image>();
    }
    // The width differs per index, so a sprite's rect also shows which texture it was made for.
    std::shared_ptr<eng::Texture> Tex(int i) {
        auto t = std::make_shared<eng::Texture>();
        t->width = i + 1;
        t->height = 2;
        t->rgba.assign(static_cast<std::size_t>(t->width * 2 * 4), static_cast<std::uint8_t>(i));
        return t;
    }
    // Which texture of `list` the image shows, -1 for none.
    int Shown(const std::vector<std::shared_ptr<eng::Texture>>& list) const {
        // A sprite whose texture isn't in the list gives -2, which keeps a leftover or foreign
        // picture apart from no picture at all.
        if (!image->sprite) return -1;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (image->sprite->texture == list[i]) return static_cast<int>(i);
        return -2;
    }

    fxtest::TempDir dir;
    std::unique_ptr<eng::Application> app;
    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
    eng::Image* image = nullptr;
};

TEST_F(GifTest, AndroidLoopsSixTexturesAtTwelveASecond) {
    auto* gif = node->AddComponent<Gif_Android>();
    for (int i = 0; i < 6; ++i) gif->Tex2DList.push_back(Tex(i));
    // The expected index is the whole part of frame / 64 x 12, modulo 6. Frame 5 gives 0.94, so 0;
    // frame 6 gives 1.125, so 1; frame 31 gives 5.81, so 5; frame 32 gives exactly 6, which wraps
    // to 0; and frame 38 gives 7.125, which wraps to 1.
    const std::vector<std::pair<int, int>> frameToTexture = {
        {1, 0},  {5, 0},   // under 1/12 s
        {6, 1},            // 0.094 s
        {29, 5}, {31, 5},  // 0.45 s and just before 0.5 s
        {32, 0},           // 0.5 s: round again
        {38, 1},
    };
    int played = 0;
    for (const auto& [frame, texture] : frameToTexture) {
        // The table holds totals since the start, so only the difference is run. Its entries must
        // stay in ascending order.
        fxtest::Frames(*app, frame - played);
        played = frame;
        EXPECT_FLOAT_EQ(gif->mTime, frame / 64.0f);
        ASSERT_EQ(Shown(gif->Tex2DList), texture) << "after " << frame << " frames";
        const auto& s = *image->sprite;
        EXPECT_EQ(s.rect, glm::vec4(0, 0, texture + 1, 2)) << "the whole texture";
    }
}

TEST_F(GifTest, AndroidWithNoTexturesDoesNothing) {
    auto* gif = node->AddComponent<Gif_Android>();
    fxtest::Frames(*app, 10);
    // With an empty list even the clock stands still, which also avoids a modulo by zero textures.
    EXPECT_EQ(gif->mTime, 0.0f);
    EXPECT_EQ(image->sprite, nullptr);
}

TEST_F(GifTest, DecodesEveryFrameAndPlaysIt) {
    auto* gif = node->AddComponent<Gif>();
    const auto file = dir.Write("three.gif", SolidGif({0, 1, 2}));
    eng::Log::ClearRecent();
    gif->SetGifPath(file.string());
    EXPECT_TRUE(eng::Log::Contains("4 : 2"));
    EXPECT_TRUE(eng::Log::Contains("gif 总帧数 = 3"));
    EXPECT_EQ(gif->mFramCount, 3);
    ASSERT_EQ(gif->Tex2DList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const eng::Texture& t = *gif->Tex2DList[i];
        ASSERT_EQ(t.width, 4);
        ASSERT_EQ(t.height, 2);
        // 4 x 2 pixels with four bytes each. Decoding turns palette indices into RGBA, with full
        // alpha since no transparent colour was written.
        ASSERT_EQ(t.rgba.size(), 32u);
        const GifColorType& c = kPalette[i];
        for (std::size_t p = 0; p < 8; ++p) {
            EXPECT_EQ(t.rgba[p * 4 + 0], c.Red) << "frame " << i;
            EXPECT_EQ(t.rgba[p * 4 + 1], c.Green);
            EXPECT_EQ(t.rgba[p * 4 + 2], c.Blue);
            EXPECT_EQ(t.rgba[p * 4 + 3], 255);
        }
    }
    fxtest::Frames(*app, 1);
    EXPECT_EQ(Shown(gif->Tex2DList), 0);
    fxtest::Frames(*app, 5);  // 6/64 s
    EXPECT_EQ(Shown(gif->Tex2DList), 1);
    fxtest::Frames(*app, 10);  // 16/64 s: 3 pictures in, back to the first
    EXPECT_EQ(Shown(gif->Tex2DList), 0);

    // A second file replaces the frames of the first.
    gif->SetGifPath(dir.Write("two.gif", SolidGif({3, 3})).string());
    // The count is 2, not 3 + 2, and the two identical frames aren't merged.
    EXPECT_EQ(gif->mFramCount, 2);
    EXPECT_EQ(gif->Tex2DList.size(), 2u);
}

TEST_F(GifTest, ASingleFrameIsDecodedButNeverShown) {
    auto* gif = node->AddComponent<Gif>();
    gif->SetGifPath(dir.Write("one.gif", SolidGif({1})).string());
    EXPECT_EQ(gif->mFramCount, 1);
    ASSERT_EQ(gif->Tex2DList.size(), 1u);
    // 20 frames are about 0.31 s, time for several picture changes if it were playing. One texture
    // isn't enough to start: neither the sprite nor the clock moves.
    fxtest::Frames(*app, 20);
    EXPECT_EQ(image->sprite, nullptr);
    EXPECT_EQ(gif->mTime, 0.0f);
}

TEST_F(GifTest, UnreadableFilesAreLoggedAndGiveNoFrames) {
    const std::string valid = SolidGif({0, 1, 2});
    // Half of a valid file still has a readable header, so the truncated case checks that a file
    // broken off midway yields no frames at all, not just the leading ones.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"text.gif", "GIF? only the name"},
        {"truncated.gif", valid.substr(0, valid.size() / 2)},
        {"empty.gif", ""},
    };
    auto* gif = node->AddComponent<Gif>();
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) paths.push_back(dir.Write(name, bytes).string());
    // This path is never written, which covers a file that can't be opened.
    paths.push_back((dir.path() / "absent.gif").string());
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        gif->SetGifPath(dir.Write("good.gif", valid).string());  // something to replace
        ASSERT_EQ(gif->Tex2DList.size(), 3u);
        eng::Log::ClearRecent();
        gif->SetGifPath(path);
        EXPECT_TRUE(
            eng::Log::Contains("Gif: \"" + path + "\" gave no frames", eng::LogLevel::Warning));
        // The frame total is logged only for a successful decode.
        EXPECT_FALSE(eng::Log::Contains("gif 总帧数"));
        EXPECT_EQ(gif->mFramCount, 0);
        EXPECT_TRUE(gif->Tex2DList.empty());
    }
    fxtest::Frames(*app, 10);
    EXPECT_EQ(image->sprite, nullptr);
}

}  // namespace
