/*
 * Checks how Resources finds, caches, overrides and refuses assets, and how the two sound readers
 * accept or reject raw bytes. The fixture builds a small asset tree with a file just outside its
 * root, and each test loads from it by path without an extension. The sound tests need no
 * Resources object: they pass byte vectors straight to DecodeWav and ReadOggVorbis and look in the
 * log for the reason of each rejection.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/resources/sound_clip.h"
#include "support/test_guard.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the folder name, so TearDown must empty it: a leftover Link.json would
        // make create_symlink throw.
        base = fs::temp_directory_path() / ("res_" + std::to_string(::getpid()));
        fs::create_directories(base / "assets/Form");
        std::ofstream(base / "assets/Form/Level.json") << R"({"rows": [1, 2]})";
        std::ofstream(base / "assets/Form/Notes.txt") << "plain";
        std::ofstream(base / "assets/Form/Broken.json") << "{ nope";
        std::ofstream(base / "secret.json") << R"({"key": "do not read"})";
        // The link sits inside the root but its target does not, which a check of the path text
        // alone would miss.
        fs::create_symlink(base / "secret.json", base / "assets/Form/Link.json");
        res = std::make_unique<Resources>(base / "assets");
        Log::ClearRecent();
    }
    void TearDown() override { fs::remove_all(base); }

    fs::path base;
    std::unique_ptr<Resources> res;
};

TEST_F(ResourcesTest, LoadsByPathWithoutExtension) {
    skytest::ExpectError expected("Form/Broken: not valid JSON");
    auto level = res->LoadJson("Form/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["rows"].size(), 2u);
    EXPECT_EQ(res->LoadText("Form/Notes").value_or(""), "plain");
    // Both calls must give the same object, not just equal contents.
    EXPECT_EQ(res->LoadJson("Form/Level"), level) << "cached";
    EXPECT_EQ(res->LoadJson("Form/Missing"), nullptr);
    EXPECT_FALSE(res->LoadText("Form/Missing").has_value());
    EXPECT_EQ(res->LoadJson("Form/Broken"), nullptr);
    EXPECT_TRUE(Log::Contains("Form/Broken", LogLevel::Warning));
}

TEST_F(ResourcesTest, AnOverriddenTextIsServedInsteadOfTheFile) {
    ASSERT_NE(res->LoadJson("Form/Level"), nullptr);  // cached before the override
    // The file has two rows and the override one, so the size check below tells which of them was
    // served.
    res->OverrideText("Form/Level", R"({"rows": [7]})");
    res->OverrideText("Form/New", "made up");
    EXPECT_EQ(res->LoadText("Form/Level").value_or(""), R"({"rows": [7]})");
    const auto level = res->LoadJson("Form/Level");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ((*level)["rows"].size(), 1u) << "the cached file is not served after the override";
    EXPECT_EQ(res->LoadText("Form/New").value_or(""), "made up");
    EXPECT_EQ(res->LoadText("Form/Notes").value_or(""), "plain")
        << "other paths still read their files";
}

TEST_F(ResourcesTest, PathsLeavingTheRootAreRefused) {
    skytest::ExpectError expected("Resources: refused path");
    // The first two paths climb to the secret.json that really exists, the third is absolute, the
    // fourth is empty and the last goes through the link.
    for (const char* path : {"../secret", "Form/../../secret", "/etc/passwd", "", "Form/Link"}) {
        SCOPED_TRACE(path);
        Log::ClearRecent();
        EXPECT_EQ(res->LoadJson(path), nullptr);
        // A missing file also yields null, so the log line is what proves that the path was
        // refused.
        EXPECT_TRUE(Log::Contains("refused", LogLevel::Error));
    }
}

TEST_F(ResourcesTest, UnloadUnusedDropsOnlyWhatNobodyHolds) {
    auto held = res->LoadJson("Form/Level");
    res->LoadText("Form/Notes");  // text is not cached
    EXPECT_EQ(res->cachedCount(), 1u);
    EXPECT_EQ(res->UnloadUnused(), 0u);
    held.reset();
    // The cache now has the last reference, so the entry goes; while `held` was alive the same
    // call had to drop nothing.
    EXPECT_EQ(res->UnloadUnused(), 1u);
    EXPECT_EQ(res->cachedCount(), 0u);
}

TEST_F(ResourcesTest, SpritesComeFromTheDecoderOrAGenerator) {
    std::ofstream(base / "assets/Form/pic.png") << "fake";
    res->SetTextureDecoder([](const fs::path&) {
        auto t = std::make_shared<Texture>();
        t->width = 4;
        t->height = 2;
        // 4 x 2 pixels of 4 bytes make 32. The decoder never reads the file, so its content "fake"
        // does not matter.
        t->rgba.assign(32, 255);
        return t;
    });
    // Claims paths by prefix and needs no file: "Ball3" below is served from here, while
    // "Texture2D/Other/x" has neither a generator nor a file and gives null.
    res->AddTextureGenerator("Texture2D/UIIcon/", [](std::string_view) {
        auto t = std::make_shared<Texture>();
        t->width = t->height = 8;
        t->rgba.assign(256, 0);
        return t;
    });
    auto pic = res->LoadSprite("Form/pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->name, "pic");
    EXPECT_EQ(pic->rect, glm::vec4(0, 0, 4, 2));
    auto icon = res->LoadSprite("Texture2D/UIIcon/Ball3");
    ASSERT_NE(icon, nullptr);
    // The generator leaves the path unset, so it has to be filled in by the load.
    EXPECT_EQ(icon->texture->path, "Texture2D/UIIcon/Ball3");
    EXPECT_EQ(res->LoadSprite("Texture2D/Other/x"), nullptr);
}

// Builds a WAV file with a 44-byte header in front of `data`. The sizes are computed from the
// arguments and the values are not checked, so unsupported formats can be built too.
std::vector<std::uint8_t> Wav(int channels, int bits, std::vector<std::uint8_t> data,
                              int rate = 22050) {
    std::vector<std::uint8_t> b;
    auto put32 = [&](std::uint32_t v) {
        // Lowest byte first, as RIFF requires: 22050 (0x5622) becomes 22 56 00 00.
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
    };
    auto put16 = [&](std::uint16_t v) {
        b.push_back(v & 0xff);
        b.push_back(v >> 8);
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 + data, so 4 data bytes give 40.
    put32(36 + static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    // Format 1 is plain PCM.
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(static_cast<std::uint16_t>(channels * bits / 8));
    put16(static_cast<std::uint16_t>(bits));
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST(WavTest, DecodesPcmAndRejectsTheRest) {
    skytest::ExpectError expected0("Sound bad.wav: chunk runs past the end of the file");
    skytest::ExpectError expected1("Sound bad.wav: only");
    skytest::ExpectError expected2("Sound bad.wav: not a RIFF/WAVE file");
    auto mono16 = DecodeWav(Wav(1, 16, {0x00, 0x80, 0xff, 0x7f}), "t");
    ASSERT_TRUE(mono16);
    // Little-endian pairs: 00 80 is 0x8000, or -32768, and ff 7f is 0x7fff, or 32767, the two ends
    // of the range.
    EXPECT_EQ(mono16->samples, (std::vector<std::int16_t>{-32768, 32767}));
    EXPECT_EQ(mono16->sampleRate, 22050);
    auto stereo8 = DecodeWav(Wav(2, 8, {128, 255, 0, 128}), "t");
    ASSERT_TRUE(stereo8);
    EXPECT_EQ(stereo8->channels, 2);
    // 8-bit samples are unsigned with silence at 128, so 128 becomes 0 and 0 becomes -32768.
    // Channels are interleaved, which makes index 2 the left sample of the second frame.
    EXPECT_EQ(stereo8->samples[0], 0);
    EXPECT_EQ(stereo8->samples[2], -32768);

    auto truncated = Wav(1, 16, {1, 2, 3, 4});
    // The data chunk still claims 4 bytes while only 2 remain.
    truncated.resize(truncated.size() - 2);
    auto badBits = Wav(1, 24, {1, 2, 3});
    auto badChannels = Wav(7, 16, {1, 2});
    const std::vector<std::uint8_t> garbage{'R', 'I', 'F', 'F', 1, 2};
    for (const auto& bytes : {truncated, badBits, badChannels, garbage}) {
        Log::ClearRecent();
        EXPECT_FALSE(DecodeWav(bytes, "bad.wav"));
        EXPECT_TRUE(Log::Contains("bad.wav", LogLevel::Error));
    }
}

}  // namespace
}  // namespace eng

namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller has to check the
// size.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// The compressed sounds are only checked and measured here; the mixer decodes them later, so
// a damaged one must be caught now, with a log line, not handed on.
TEST(OggVorbisTest, ReadsTheLayoutAndRejectsDamagedFiles) {
    skytest::ExpectError expected0("Sound empty: empty file");
    skytest::ExpectError expected1("Sound garbage: not an Ogg file");
    skytest::ExpectError expected2("Sound header cut: not an Ogg file");
    skytest::ExpectError expected3("Sound cut inside a page: cut short inside a page");
    skytest::ExpectError expected4("Sound not vorbis: an Ogg stream that is not Vorbis");
    const std::vector<std::uint8_t> whole =
        ReadBytes(std::filesystem::path(SKYHOP_ASSET_DIR) / "Sounds/Jump.ogg");
    // Must stop the test here: the code below indexes into the header and cuts the vector at fixed
    // places.
    ASSERT_GT(whole.size(), 200u) << "the sounds target makes Sounds/Jump.ogg";
    const auto clip = eng::ReadOggVorbis(whole, "Jump");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 1);
    EXPECT_EQ(clip->sampleRate, 22050);
    EXPECT_GT(clip->lengthSeconds(), 0.2f);
    EXPECT_FALSE(clip->empty());

    auto cut = [&](std::size_t n) {
        return std::vector<std::uint8_t>(whole.begin(), whole.begin() + n);
    };
    std::vector<std::uint8_t> notVorbis = whole;
    // An Ogg page header has 27 bytes, the last being the length of the segment table that
    // follows. After the table comes the packet type byte, then the tag. With one segment the
    // index is 30, the "o", giving "vXrbis".
    notVorbis[28 + whole[26] + 1] = 'X';  // the first packet's "vorbis" tag
    std::vector<std::uint8_t> garbage(400, 0x42);
    // Cutting at 20 keeps the start of the first page header but not all 27 bytes; dropping the
    // last 7 bytes leaves every header whole and shortens only the final page.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* why;
    } cases[] = {
        {"empty", {}, "empty file"},
        {"garbage", garbage, "not an Ogg file"},
        {"header cut", cut(20), "not an Ogg file"},
        {"cut inside a page", cut(whole.size() - 7), "cut short"},
        {"not vorbis", notVorbis, "not Vorbis"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::Log::ClearRecent();
        EXPECT_FALSE(eng::ReadOggVorbis(c.bytes, c.what));
        EXPECT_TRUE(eng::Log::Contains(c.why, eng::LogLevel::Error));
    }
}
