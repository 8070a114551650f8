/*
 * Writes small GIFs in memory with giflib's encoder, decodes them with GifDecoder and compares the
 * pictures as short strings. BuildGif() turns a TestGif description into bytes, and Render() turns
 * a decoded picture back into palette letters, so an expected animation fits on one line. Other
 * tests feed bytes that are cut, corrupted or too large; a refusal shows as an empty animation
 * plus a warning in the log, which the fixture clears before each test.
 */
#include "engine/image/gif_decoder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

// Palette entries and the letters Render() shows them as ('.' is transparent).
const std::vector<GifColorType> kPalette = {{255, 0, 0},     {0, 255, 0},   {0, 0, 255},
                                            {255, 255, 255}, {255, 255, 0}, {0, 255, 255},
                                            {255, 0, 255},   {0, 0, 0}};
// Position i names kPalette[i], and Index gives the same position as a number, so the three must
// stay in one order: 4 is {255, 255, 0}, 'Y' and Y.
const std::string kLetters = "RGBWYCMK";
enum Index : std::uint8_t { R, G, B, W, Y, C, M, K };

// One image of the GIF, by default a single pixel at the top left. When pixels is given it must
// hold width * height indices, since BuildGif() reads it row by row without checking.
struct TestFrame {
    int left = 0, top = 0, width = 1, height = 1;
    std::vector<std::uint8_t> pixels{};  // palette indices, rows top to bottom; empty = all 0
    int disposal = DISPOSAL_UNSPECIFIED;
    int delay = 10;
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<GifColorType> localColors{};
    bool interlace = false;
    bool controlBlock = true;  // false: no graphics control extension before the frame
};

// An empty colors leaves out the global table. Otherwise its size, like that of localColors, must
// be a power of two from 2 to 256: GifMakeMapObject() returns null for other counts.
struct TestGif {
    int width = 4, height = 2;
    std::vector<GifColorType> colors = kPalette;
    std::vector<TestFrame> frames{};
};

// Output callback for EGifOpen(), which passes the vector's address on as UserData, so the vector
// must outlive the encoder. giflib treats a return value other than n as a failed write.
int AppendToVector(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::vector<std::uint8_t> Fill(int count, std::uint8_t index) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(count), index);
}

// Writes with giflib's own encoder. Rows of interlaced frames go out in pass order, since
// the encoder writes lines exactly as given.
std::vector<std::uint8_t> BuildGif(const TestGif& gifDesc) {
    std::vector<std::uint8_t> bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, AppendToVector, &error);
    if (!gif) {
        // A fatal ASSERT can't be used in a function that returns a value, so the failure is
        // recorded and the calling test goes on with no bytes.
        ADD_FAILURE() << "EGifOpen: " << GifErrorString(error);
        return {};
    }
    // Must come before the screen descriptor, which is written together with the version. True
    // selects GIF89a, the version that has graphics control extensions.
    EGifSetGifVersion(gif, true);
    auto makeMap = [](const std::vector<GifColorType>& colors) {
        return colors.empty() ? nullptr
                              : GifMakeMapObject(static_cast<int>(colors.size()), colors.data());
    };
    ColorMapObject* global = makeMap(gifDesc.colors);
    bool ok = EGifPutScreenDesc(gif, gifDesc.width, gifDesc.height, 8, 0, global) == GIF_OK;
    // The encoder has made its own copy of the table, and freeing null does nothing.
    GifFreeMapObject(global);
    for (const TestFrame& f : gifDesc.frames) {
        // Packs into four bytes: flags with the disposal, the delay as low and high byte, the
        // transparent index. A delay of 150 becomes 150, 0. With controlBlock false it is not
        // written, and these three fields of the frame have no effect.
        GraphicsControlBlock control{f.disposal, false, f.delay, f.transparent};
        GifByteType ext[4];
        const auto extLength = static_cast<int>(EGifGCBToExtension(&control, ext));
        if (f.controlBlock) {
            ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, extLength, ext) == GIF_OK;
        }
        if (f.localColors.empty() && gif->Image.ColorMap) {
            // giflib 5.2's encoder forgets the last frame's local table here without freeing it.
            GifFreeMapObject(gif->Image.ColorMap);
            gif->Image.ColorMap = nullptr;
        }
        ColorMapObject* local = makeMap(f.localColors);
        ok = ok &&
             EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlace, local) == GIF_OK;
        GifFreeMapObject(local);
        std::vector<std::uint8_t> pixels =
            f.pixels.empty() ? Fill(f.width * f.height, 0) : f.pixels;
        std::vector<int> rows;
        if (f.interlace) {
            // First row and step of the four passes. Height 11 gives 0, 8, then 4, then 2, 6, 10,
            // then 1, 3, 5, 7, 9: eleven rows, none twice.
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                for (int y = start; y < f.height; y += step) rows.push_back(y);
            }
        } else {
            for (int y = 0; y < f.height; ++y) rows.push_back(y);
        }
        for (int y : rows) {
            ok = ok && EGifPutLine(gif, &pixels[static_cast<std::size_t>(y) * f.width], f.width) ==
                           GIF_OK;
        }
    }
    // Closing stands first so that && can't skip it: it writes the trailer and frees gif even when
    // an earlier step failed.
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    EXPECT_TRUE(ok) << "test GIF could not be written";
    return bytes;
}

// One letter a pixel, rows separated by '/'; '?' for colours outside the palette.
std::string Render(const ImageRgba& image) {
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        if (y) out += '/';
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p =
                &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
            char letter = '?';
            // Transparent pixels must be zero in their colour bytes too: {255, 0, 0, 0} shows as
            // '?'. Black differs by alpha alone, {0, 0, 0, 255} being 'K'.
            if (p[3] == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) letter = '.';
            for (std::size_t i = 0; i < kPalette.size() && p[3] == 255; ++i) {
                if (p[0] == kPalette[i].Red && p[1] == kPalette[i].Green &&
                    p[2] == kPalette[i].Blue)
                    letter = kLetters[i];
            }
            out += letter;
        }
    }
    return out;
}

std::vector<std::string> RenderAll(const GifAnimation& anim) {
    std::vector<std::string> out;
    for (const GifFrame& f : anim.frames) out.push_back(Render(f.image));
    return out;
}

using Frames = std::vector<std::string>;

// The log is reached through static calls and outlives a test, so a message from an earlier one
// could satisfy Contains() if it were not cleared.
class GifDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
    }
};

// A red background, then a green 2x1 at (1,0), then a blue pixel at (0,1): what the green
// leaves behind depends on its disposal, and on the background's.
TEST_F(GifDecoderTest, DisposalModesComposeFrameByFrame) {
    struct Case {
        int backgroundDisposal, greenDisposal;
        Frames expected;
    };
    // A disposal acts before the next frame is drawn, so a frame's own picture still shows it.
    // With DISPOSE_BACKGROUND for the red, picture 1 is full red, then the area turns transparent
    // and the green gives ".GG./....". The green is kept, so the blue makes it ".GG./B...".
    const Case cases[] = {
        {DISPOSAL_UNSPECIFIED, DISPOSAL_UNSPECIFIED, {"RRRR/RRRR", "RGGR/RRRR", "RGGR/BRRR"}},
        {DISPOSE_DO_NOT, DISPOSE_DO_NOT, {"RRRR/RRRR", "RGGR/RRRR", "RGGR/BRRR"}},
        {DISPOSE_DO_NOT, DISPOSE_BACKGROUND, {"RRRR/RRRR", "RGGR/RRRR", "R..R/BRRR"}},
        {DISPOSE_DO_NOT, DISPOSE_PREVIOUS, {"RRRR/RRRR", "RGGR/RRRR", "RRRR/BRRR"}},
        {DISPOSE_BACKGROUND, DISPOSE_DO_NOT, {"RRRR/RRRR", ".GG./....", ".GG./B..."}},
        // Restoring twice in a row goes back to the empty canvas.
        {DISPOSE_PREVIOUS, DISPOSE_PREVIOUS, {"RRRR/RRRR", ".GG./....", "..../B..."}},
        // Undefined disposal values keep the frame.
        {5, 7, {"RRRR/RRRR", "RGGR/RRRR", "RGGR/BRRR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Cat("disposals ", c.backgroundDisposal, ", ", c.greenDisposal));
        TestGif gifDesc;
        gifDesc.frames = {
            {.width = 4, .height = 2, .pixels = Fill(8, R), .disposal = c.backgroundDisposal},
            {.left = 1, .width = 2, .pixels = Fill(2, G), .disposal = c.greenDisposal},
            {.top = 1, .pixels = {B}},
        };
        GifAnimation anim = GifDecoder::Decode(BuildGif(gifDesc), "disposal.gif");
        EXPECT_EQ(anim.width, 4);
        EXPECT_EQ(anim.height, 2);
        EXPECT_EQ(RenderAll(anim), c.expected);
    }
    EXPECT_FALSE(Log::Contains("GIF", LogLevel::Warning));
}

TEST_F(GifDecoderTest, TransparentIndexShowsWhatIsUnderneath) {
    TestGif gifDesc;
    gifDesc.frames = {
        {.width = 4, .height = 2, .pixels = {W, R, W, R, R, W, W, W}, .transparent = W},
        {.width = 4, .height = 2, .pixels = {W, G, W, B, G, W, W, K}, .transparent = W},
        // Index 0 is red, yet transparent here: the index counts, not the colour.
        {.width = 2, .pixels = {R, Y}, .transparent = R},
        // A control block governs only the next frame: here index 0 is opaque red again.
        {.width = 2, .pixels = {R, R}, .controlBlock = false},
    };
    EXPECT_EQ(RenderAll(GifDecoder::Decode(BuildGif(gifDesc))),
              (Frames{".R.R/R...", ".G.B/G..K", ".Y.B/G..K", "RR.B/G..K"}));
}

TEST_F(GifDecoderTest, LocalColourTableAppliesToItsFrameOnly) {
    // Indices 0 and 1 are red and green in the global table but cyan and magenta here, so using
    // the wrong table changes the letters. The third frame must read index 1 as green again.
    const std::vector<GifColorType> swapped = {kPalette[C], kPalette[M]};
    TestGif gifDesc;
    gifDesc.frames = {
        {.width = 4, .height = 1, .pixels = {R, G, B, W}},
        {.width = 2, .pixels = {0, 1}, .localColors = swapped},
        {.left = 3, .pixels = {1}},
    };
    EXPECT_EQ(RenderAll(GifDecoder::Decode(BuildGif(gifDesc))),
              (Frames{"RGBW/....", "CMBW/....", "CMBG/...."}));

    gifDesc.colors.clear();  // no global table: local ones are enough
    gifDesc.frames = {{.width = 2, .pixels = {1, 0}, .localColors = swapped}};
    EXPECT_EQ(RenderAll(GifDecoder::Decode(BuildGif(gifDesc))), (Frames{"MC../...."}));
}

TEST_F(GifDecoderTest, InterlacedRowsLandInPlace) {
    for (bool interlace : {false, true}) {
        SCOPED_TRACE(interlace ? "interlaced" : "sequential");
        TestGif gifDesc{.width = 2, .height = 11};
        std::vector<std::uint8_t> rows;
        // Rows cycle through the eight colours, so row 8 is red like row 0. Both row orders must
        // decode to the same picture.
        for (int y = 0; y < 11; ++y) rows.insert(rows.end(), 2, static_cast<std::uint8_t>(y % 8));
        gifDesc.frames = {{.width = 2, .height = 11, .pixels = rows, .interlace = interlace}};
        EXPECT_EQ(RenderAll(GifDecoder::Decode(BuildGif(gifDesc))),
                  (Frames{"RR/GG/BB/WW/YY/CC/MM/KK/RR/GG/BB"}));
    }
}

TEST_F(GifDecoderTest, FramesPastTheCanvasAreClipped) {
    TestGif gifDesc;
    // The green spans (2, 1) to (4, 3) on a 4x2 canvas, so it paints two pixels of row 1 and its
    // disposal clears those two. The next two frames lie wholly outside: they change nothing yet
    // still count as frames.
    gifDesc.frames = {
        {.width = 4, .height = 2, .pixels = Fill(8, R)},
        {.left = 2,
         .top = 1,
         .width = 3,
         .height = 3,
         .pixels = Fill(9, G),
         .disposal = DISPOSE_BACKGROUND},
        {.left = 9, .top = 0, .width = 2, .height = 2, .pixels = Fill(4, B)},
        {.left = 0, .top = 5, .pixels = {B}},
        {.pixels = {Y}},
    };
    EXPECT_EQ(RenderAll(GifDecoder::Decode(BuildGif(gifDesc))),
              (Frames{"RRRR/RRRR", "RRRR/RRGG", "RRRR/RR..", "RRRR/RR..", "YRRR/RR.."}));
}

TEST_F(GifDecoderTest, DelaysInSeconds) {
    // The file counts hundredths of a second, so 2 gives 0.02 s and 150 gives 1.5 s. 0 and 1 are
    // exceptions and become 0.1 s, the same as 10.
    const std::vector<std::pair<int, float>> cases = {{0, 0.1f},  {1, 0.1f},   {2, 0.02f},
                                                      {10, 0.1f}, {150, 1.5f}, {65535, 655.35f}};
    TestGif gifDesc;
    for (auto [centis, seconds] : cases) gifDesc.frames.push_back({.delay = centis});
    GifAnimation anim = GifDecoder::Decode(BuildGif(gifDesc));
    ASSERT_EQ(anim.frames.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FLOAT_EQ(anim.frames[i].delay, cases[i].second) << cases[i].first << " cs";
    }
}

TEST_F(GifDecoderTest, NotAGifIsLoggedWithItsSource) {
    const std::string text = "GIF? no, just text";
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0};
    TestGif noFrames;
    // The encoder insists on a colour table, so drop the global one from a written file:
    // clear its flag in the screen descriptor and cut its 8 entries after it.
    TestGif oneFrame;
    oneFrame.frames = {{}};
    std::vector<std::uint8_t> noColours = BuildGif(oneFrame);
    // A 6-byte signature, then width at 6, height at 8, flags at 10 and two more bytes, so the
    // colours start at 13. The top flag bit announces the global table.
    noColours[10] &= 0x7F;
    noColours.erase(noColours.begin() + 13, noColours.begin() + 13 + 3 * 8);
    const std::vector<std::tuple<std::string, std::vector<std::uint8_t>, std::string>> cases = {
        {"empty.gif", {}, ""},
        {"text.gif", {text.begin(), text.end()}, ""},
        {"png.gif", png, ""},
        {"noframes.gif", BuildGif(noFrames), "holds no image"},
        {"nocolours.gif", noColours, "no colour table"},
    };
    for (const auto& [name, bytes, why] : cases) {
        SCOPED_TRACE(name);
        Log::ClearRecent();
        GifAnimation anim = GifDecoder::Decode(bytes, name);
        EXPECT_TRUE(anim.empty());
        EXPECT_EQ(anim.width, 0);
        EXPECT_TRUE(Log::Contains("GIF " + name, LogLevel::Warning));
        EXPECT_TRUE(Log::Contains(why, LogLevel::Warning));
    }
}

TEST_F(GifDecoderTest, EveryTruncationIsRefused) {
    TestGif gifDesc;
    // The middle frame brings a local table, transparency and interlacing, so the cuts fall inside
    // many kinds of block.
    gifDesc.frames = {
        {.width = 4, .height = 2, .pixels = {R, G, B, W, Y, C, M, K}},
        {.left = 1,
         .width = 2,
         .height = 2,
         .pixels = {K, K, W, W},
         .disposal = DISPOSE_PREVIOUS,
         .transparent = W,
         .localColors = {kPalette[C], kPalette[M]},
         .interlace = true},
        {.pixels = {G}},
    };
    const std::vector<std::uint8_t> valid = BuildGif(gifDesc);
    ASSERT_EQ(GifDecoder::Decode(valid).frames.size(), 3u);
    // Runs from no bytes up to the file without its last one, the GIF trailer. Frames complete
    // before the cut are given up too.
    for (std::size_t cut = 0; cut < valid.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The expected text is the same in each round, so an old warning would hide a cut that
        // logs nothing.
        Log::ClearRecent();
        GifAnimation anim = GifDecoder::Decode(std::span(valid.data(), cut), "cut.gif");
        EXPECT_TRUE(anim.empty());
        EXPECT_TRUE(Log::Contains("GIF cut.gif", LogLevel::Warning));
    }
}

// Corrupting any single byte may or may not leave a readable GIF; either way the sanitizers
// must stay quiet and whatever comes out must be whole frames of the canvas size.
TEST_F(GifDecoderTest, CorruptBytesNeverBreakTheDecoder) {
    TestGif gifDesc;
    gifDesc.frames = {
        {.width = 4, .height = 2, .pixels = {R, G, B, W, Y, C, M, K}, .disposal = DISPOSE_PREVIOUS},
        {.left = 1, .top = 1, .width = 3, .height = 2, .pixels = Fill(6, W), .interlace = true},
    };
    const std::vector<std::uint8_t> valid = BuildGif(gifDesc);
    for (std::size_t i = 0; i < valid.size(); ++i) {
        // Inverts the whole byte, its top bit or its lowest bit: 0x3B becomes 0xC4, 0xBB or 0x3A.
        for (std::uint8_t flip : {0xFF, 0x80, 0x01}) {
            std::vector<std::uint8_t> bytes = valid;
            bytes[i] ^= flip;
            GifAnimation anim = GifDecoder::Decode(bytes, "corrupt.gif");
            for (const GifFrame& f : anim.frames) {
                ASSERT_TRUE(f.image.valid()) << "byte " << i;
                ASSERT_EQ(f.image.width, anim.width);
                ASSERT_EQ(f.image.height, anim.height);
            }
        }
    }
}

TEST_F(GifDecoderTest, AbsurdSizesAreRefused) {
    TestGif wideCanvas{.width = GifDecoder::kMaxSide + 1, .height = 1};
    wideCanvas.frames = {{}};
    // The canvas keeps its default 4x2. A frame may hang over the edge, but its own size is still
    // limited.
    TestGif wideFrame;
    wideFrame.frames = {{.width = GifDecoder::kMaxSide + 1}};
    TestGif manyFrames{.width = 1, .height = 1};
    manyFrames.frames.resize(GifDecoder::kMaxFrames + 1);
    const std::vector<std::pair<TestGif, std::string>> cases = {
        {wideCanvas, "canvas"}, {wideFrame, "larger than"}, {manyFrames, "frames"}};
    for (const auto& [gifDesc, why] : cases) {
        SCOPED_TRACE(why);
        Log::ClearRecent();
        EXPECT_TRUE(GifDecoder::Decode(BuildGif(gifDesc), "big.gif").empty());
        EXPECT_TRUE(Log::Contains("GIF big.gif: ", LogLevel::Warning));
        EXPECT_TRUE(Log::Contains(why, LogLevel::Warning));
    }
    // The limit itself is allowed, one more is refused. cases holds copies, so this resize leaves
    // them alone.
    manyFrames.frames.resize(GifDecoder::kMaxFrames);
    EXPECT_EQ(GifDecoder::Decode(BuildGif(manyFrames)).frames.size(),
              static_cast<std::size_t>(GifDecoder::kMaxFrames));
}

TEST_F(GifDecoderTest, DecodeFileReadsOrLogs) {
    namespace fs = std::filesystem;
    fs::path file =
        fs::temp_directory_path() / ("gif_decoder_" + std::to_string(::getpid()) + ".gif");
    TestGif gifDesc;
    gifDesc.frames = {{.width = 4, .height = 2, .pixels = Fill(8, B)}};
    const std::vector<std::uint8_t> bytes = BuildGif(gifDesc);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before DecodeFile() opens it.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(RenderAll(GifDecoder::DecodeFile(file)), (Frames{"BBBB/BBBB"}));
    fs::remove(file);
    EXPECT_TRUE(GifDecoder::DecodeFile(file).empty());
    EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
}

}  // namespace
}  // namespace eng
