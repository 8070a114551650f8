// Sounds reach the player by resource path; a bad file is logged and plays nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/null_audio_service.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/test_guard.h"
#include "wav_bytes.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary directory with "assets" as the resource root. Files written directly
// under base lie outside that root, which the test of refused paths relies on.
class SoundLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        // The process id keeps test programs running at the same time out of each other's
        // directory; remove_all clears what an earlier process with the same id may have left.
        base = fs::temp_directory_path() / ("skyhop-audio-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "assets/Sounds");
        res = std::make_unique<Resources>(base / "assets");
        Log::ClearRecent();
    }
    void TearDown() override { fs::remove_all(base); }
    void Write(const std::string& relative, const std::string& bytes) {
        // The stream is a temporary, destroyed at the end of the statement, so the bytes are in
        // the file before a test loads it.
        std::ofstream(base / relative, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path base;
    std::unique_ptr<Resources> res;
    NullAudioService audio;
};

TEST_F(SoundLoadingTest, AClipLoadedByPathPlaysUnderThatPath) {
    Write("assets/Sounds/Beep.wav", wavtest::Tone(0.25));
    const auto beep = res->LoadSound("Sounds/Beep");
    ASSERT_NE(beep, nullptr);
    EXPECT_EQ(beep->path, "Sounds/Beep");
    EXPECT_EQ(beep->channels, 1);
    EXPECT_NEAR(beep->lengthSeconds(), 0.25, 1e-3);
    // Compares pointers, not contents: the second load must return the same clip object.
    EXPECT_EQ(res->LoadSound("Sounds/Beep"), beep) << "loaded once, shared";

    const Voice v = audio.PlayOneShot(beep);
    ASSERT_EQ(audio.plays().size(), 1u);
    EXPECT_EQ(audio.plays()[0].path, "Sounds/Beep");
    // The clip lasts 0.25 s. After 0.2 s it still sounds; the next 0.1 s brings the total to 0.3
    // s, past its end.
    audio.Update(0.2);
    EXPECT_TRUE(audio.IsPlaying(v));
    audio.Update(0.1);
    EXPECT_FALSE(audio.IsPlaying(v));

    Write("assets/Sounds/Song.wav",
          wavtest::Wav(std::vector<std::int16_t>(2 * 22050, 50), 2, 22050));
    audio.PlayMusic(res->LoadSound("Sounds/Song"));
    EXPECT_EQ(audio.musicLog(), (std::vector<std::string>{"play Sounds/Song"}));
    EXPECT_NEAR(audio.musicClip()->lengthSeconds(), 1.0, 1e-6);
}

TEST_F(SoundLoadingTest, MissingOrRefusedPathsGiveNothingAndPlayNothing) {
    skytest::ExpectError expected("Resources: refused path");
    // This file exists one level above the asset root, where two of the paths below lead. A null
    // clip for them therefore means refusal, not just a missing file.
    Write("secret.wav", wavtest::Tone(0.1));
    for (const char* path : {"Sounds/Nope", "../secret", "Sounds/../../secret", "/etc/passwd"}) {
        SCOPED_TRACE(path);
        const auto clip = res->LoadSound(path);
        EXPECT_EQ(clip, nullptr);
        EXPECT_EQ(audio.PlayOneShot(clip), 0u);
        audio.PlayMusic(clip);
    }
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(audio.musicLog().empty());
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
}

TEST_F(SoundLoadingTest, UnreadableFilesAreLoggedWithTheirPathAndStaySilent) {
    // Each expectation needs at least one matching line, and the needles carry the file's path, so
    // one file's error cannot stand in for another's.
    skytest::ExpectError expected0("Sound Sounds/Text: not a RIFF/WAVE file");
    skytest::ExpectError expected1("Sound Sounds/Empty: not a RIFF/WAVE file");
    skytest::ExpectError expected2("Sound Sounds/Truncated: chunk runs past the end of the file");
    skytest::ExpectError expected3("Sound Sounds/Float: only PCM is supported");
    skytest::ExpectError expected4("Sound Sounds/Bits");
    skytest::ExpectError expected5("Sound Sounds/NoData: no data chunk");
    std::string truncated = wavtest::Tone(0.1);
    truncated.resize(truncated.size() / 2);  // the data chunk claims more than the file holds
    std::string float32 = wavtest::Tone(0.1);
    float32[20] = 3;  // format tag 3: IEEE float
    std::string bits24 = wavtest::Tone(0.1);
    // Byte 34 is the low byte of the bits-per-sample field in a plain 44-byte WAV header.
    bits24[34] = 24;
    // The first 36 bytes are the RIFF header (12) and the format chunk (8 + 16); the data chunk
    // would start right after them.
    std::string noData = wavtest::Tone(0.1).substr(0, 36);
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"Text", "this is not a sound"},
        {"Empty", ""},
        {"Truncated", truncated},
        {"Float", float32},
        {"Bits24", bits24},
        {"NoData", noData},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        // Clearing the log ties the Contains check below to this file alone.
        Log::ClearRecent();
        Write(std::string("assets/Sounds/") + f.name + ".wav", f.bytes);
        const auto clip = res->LoadSound(std::string("Sounds/") + f.name);
        EXPECT_EQ(clip, nullptr);
        EXPECT_TRUE(Log::Contains(std::string("Sounds/") + f.name, LogLevel::Error));
        EXPECT_EQ(audio.PlayOneShot(clip), 0u);
    }
    EXPECT_TRUE(audio.plays().empty());
}

// An empty sound differs from a failed load: the clip is not null and no error is expected, yet
// playing it gives voice 0 and leaves the music stopped.
TEST_F(SoundLoadingTest, AFileWithNoSamplesLoadsButPlaysNothing) {
    Write("assets/Sounds/Hush.wav", wavtest::Wav({}));
    const auto hush = res->LoadSound("Sounds/Hush");
    ASSERT_NE(hush, nullptr);
    EXPECT_EQ(audio.PlayOneShot(hush), 0u);
    audio.PlayMusic(hush);
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
    EXPECT_TRUE(audio.plays().empty());
    EXPECT_TRUE(audio.musicLog().empty());
}

}  // namespace
}  // namespace eng
