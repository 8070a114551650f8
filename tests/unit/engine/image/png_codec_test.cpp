/*
 * Sends images built in memory through PngCodec and compares what comes back, pixel by pixel, or
 * checks that damaged input is refused. Pattern makes the pixels and Encoded turns them into PNG
 * bytes that the tests then decode whole, cut short or altered. A refusal shows in two places, the
 * empty result and a line in the recent log. Tests that expect a warning for each input therefore
 * clear that log before each one, or an earlier warning would satisfy the check.
 */
#include "engine/image/png_codec.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "support/test_guard.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Every channel varies independently, alpha included, so a swapped or premultiplied channel
// shows up.
ImageRgba Pattern(int width, int height) {
    ImageRgba image{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The casts wrap modulo 256, so wide images stay valid: x = 7 gives 270, stored as 14.
            image.rgba.push_back(static_cast<std::uint8_t>(x * 37 + 11));
            image.rgba.push_back(static_cast<std::uint8_t>(y * 53 + 7));
            image.rgba.push_back(static_cast<std::uint8_t>((x ^ y) * 29));
            image.rgba.push_back(static_cast<std::uint8_t>(255 - (x + y) * 40));
        }
    }
    return image;
}

// EXPECT is used because ASSERT cannot return from a function that gives back a value; after a
// failed encode the caller still gets whatever is in bytes.
std::vector<std::uint8_t> Encoded(const ImageRgba& image, PngPacking packing = PngPacking::Small) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(PngCodec::EncodePng(image, bytes, packing));
    return bytes;
}

class PngCodecTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
    }
};

TEST_F(PngCodecTest, RoundTripKeepsEveryPixelWithEveryPacking) {
    for (PngPacking packing :
         {PngPacking::Small, PngPacking::QuickToRead, PngPacking::ForArchive}) {
        // 300x260 is the one size whose sides both exceed 255, so width and height each need more
        // than one byte in the header.
        for (auto [w, h] : {std::pair{1, 1}, {3, 2}, {17, 5}, {2, 31}, {96, 64}, {300, 260}}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " packing " +
                         std::to_string(static_cast<int>(packing)));
            ImageRgba original = Pattern(w, h);
            auto decoded = PngCodec::DecodePng(Encoded(original, packing));
            ASSERT_TRUE(decoded.has_value());
            EXPECT_EQ(decoded->width, w);
            EXPECT_EQ(decoded->height, h);
            EXPECT_EQ(decoded->rgba, original.rgba);
        }
    }
    EXPECT_FALSE(Log::Contains("PNG", LogLevel::Warning));
}

TEST_F(PngCodecTest, FileRoundTripAndTextureDecoder) {
    // The process id keeps test processes running at the same time from sharing one file.
    fs::path file =
        fs::temp_directory_path() / ("png_codec_" + std::to_string(::getpid()) + ".png");
    ImageRgba original = Pattern(5, 4);
    ASSERT_TRUE(PngCodec::WritePngFile(file, original));

    auto decoded = PngCodec::DecodePngFile(file);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->rgba, original.rgba);

    auto texture = PngCodec::LoadTextureFile(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 5);
    EXPECT_EQ(texture->height, 4);
    EXPECT_EQ(texture->rgba, original.rgba);
    fs::remove(file);

    // The file is gone by now, so the call that succeeded above has to return null and name the
    // path in a warning.
    EXPECT_EQ(PngCodec::LoadTextureFile(file), nullptr);
    EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Warning));
}

TEST_F(PngCodecTest, GarbageIsRefusedAndLogged) {
    const std::vector<std::uint8_t> valid = Encoded(Pattern(6, 6));
    std::vector<std::uint8_t> badCrc = valid;
    badCrc[20] ^= 0x01;  // inside IHDR's width field: its CRC no longer matches
    const std::string text = "definitely not a picture";
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"text", {text.begin(), text.end()}},
        {"signature only", {valid.begin(), valid.begin() + 8}},
        {"bad IHDR CRC", badCrc},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        Log::ClearRecent();
        // The name handed to DecodePng is the one its warning must carry, which ties each log line
        // to its case.
        EXPECT_FALSE(PngCodec::DecodePng(bytes, name).has_value());
        EXPECT_TRUE(Log::Contains("PNG " + name, LogLevel::Warning));
    }
}

TEST_F(PngCodecTest, EveryTruncationBeforeTheEndChunkIsRefused) {
    const std::vector<std::uint8_t> valid = Encoded(Pattern(9, 7));
    const std::size_t endChunk = valid.size() - 12;  // IEND: length, type, CRC
    // The loop stops short of endChunk, so a file that lacks nothing but IEND is not covered here.
    for (std::size_t cut = 0; cut < endChunk; ++cut) {
        SCOPED_TRACE(cut);
        Log::ClearRecent();
        std::span<const std::uint8_t> prefix(valid.data(), cut);
        EXPECT_FALSE(PngCodec::DecodePng(prefix, "cut.png").has_value());
        EXPECT_TRUE(Log::Contains("PNG cut.png", LogLevel::Warning));
    }
}

TEST_F(PngCodecTest, OversizedPictureIsRefused) {
    // One row keeps the picture small while its width is one past the limit. Encoded expects
    // success, so the limit is one of decoding, not of encoding.
    const std::vector<std::uint8_t> wide = Encoded(Pattern(PngCodec::kMaxSide + 1, 1));
    EXPECT_FALSE(PngCodec::DecodePng(wide, "wide.png").has_value());
    EXPECT_TRUE(Log::Contains("larger than", LogLevel::Warning));
}

TEST_F(PngCodecTest, InvalidImageIsNotEncoded) {
    // Both guards live to the end of the test and so span the encode loop as well as the failed
    // file write.
    skytest::ExpectError expected0("EncodePng:");
    skytest::ExpectError expected1("image file");
    // A 4x4 image needs 64 bytes; dropping one leaves 63, a mismatch that only a size check can
    // notice.
    ImageRgba shortBuffer = Pattern(4, 4);
    shortBuffer.rgba.pop_back();
    const std::vector<ImageRgba> cases = {shortBuffer, ImageRgba{0, 0, {}},
                                          ImageRgba{-2, 3, std::vector<std::uint8_t>(24)}};
    for (const ImageRgba& image : cases) {
        // Starting with three bytes proves that a failed encode empties the output instead of
        // leaving old content there.
        std::vector<std::uint8_t> out{1, 2, 3};
        EXPECT_FALSE(PngCodec::EncodePng(image, out));
        EXPECT_TRUE(out.empty());
    }
    EXPECT_TRUE(Log::Contains("EncodePng", LogLevel::Error));

    fs::path nowhere = fs::temp_directory_path() / "no_such_folder_png" / "x.png";
    EXPECT_FALSE(PngCodec::WritePngFile(nowhere, Pattern(2, 2)));
    EXPECT_TRUE(Log::Contains("cannot write", LogLevel::Error));
}

}  // namespace
}  // namespace eng
