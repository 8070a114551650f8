// The SDL_mixer backend on SDL's dummy output, which consumes sound at the real rate.
#include "engine/audio/sdl/sdl_audio_service.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "engine/core/log.h"
#include "engine/resources/resources.h"
#include "support/test_guard.h"

namespace eng {
namespace {

// Builds a clip in memory, with no file involved. The sample count is seconds * rate * channels,
// cut to a whole number: 0.05 s at 22050 Hz mono gives 1102. Each sample is 1000, so the clip is
// not digital silence.
std::shared_ptr<const SoundClip> Clip(const char* path, double seconds, int rate = 22050,
                                      int channels = 1) {
    auto clip = std::make_shared<SoundClip>();
    clip->path = path;
    clip->sampleRate = rate;
    clip->channels = channels;
    clip->samples.assign(static_cast<std::size_t>(seconds * rate * channels), 1000);
    return clip;
}

// Waits, within a generous bound, for a sounding voice to finish; false if it never does.
bool Finishes(SdlAudioService& audio, Voice v) {
    // The steady clock is not moved by changes to the system time, so the 10 second limit holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.IsPlaying(v)) {
        if (std::chrono::steady_clock::now() > until) return false;
        // The dummy device plays in real time, so the voice ends only if the thread really waits.
        // Update is then told of the same 5 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.Update(0.005);
    }
    return true;
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
        // Must be set before a test creates its SdlAudioService. It is set again for each test
        // because one of them switches to a driver that does not exist.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
};

TEST_F(SdlAudioTest, OverlappingOneShotsAllSoundAndEndByThemselves) {
    SdlAudioService audio;
    ASSERT_TRUE(audio.isOpen());
    // A clip in another rate and channel count than the device is converted once.
    const auto blip = Clip("Sounds/Blip", 0.05);
    const Voice a = audio.PlayOneShot(blip);
    const Voice b = audio.PlayOneShot(blip);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_TRUE(audio.IsPlaying(a));
    EXPECT_TRUE(audio.IsPlaying(b));
    // Both voices play the same clip, so they share one converted chunk.
    EXPECT_EQ(audio.chunkCount(), 1u);
    EXPECT_TRUE(Finishes(audio, a));
    EXPECT_TRUE(Finishes(audio, b));
    EXPECT_EQ(audio.PlayOneShot(nullptr), 0u);
}

TEST_F(SdlAudioTest, VoicesGrowUnderLoadAndTheOldestGivesWayPastTheLimit) {
    // Starts with 2 voices and may grow to 4. The four sounds below force that growth, and the
    // fifth goes past the limit.
    SdlAudioService audio({.voices = 2, .maxVoices = 4});
    ASSERT_TRUE(audio.isOpen());
    // At 30 seconds the clip outlasts the test, so a voice that is no longer playing was stopped
    // and did not just run out.
    const auto held = Clip("Sounds/Long", 30.0);
    std::vector<Voice> voices;
    for (int i = 0; i < 4; ++i) voices.push_back(audio.PlayOneShot(held));
    EXPECT_EQ(audio.voiceChannels(), 4);
    for (Voice v : voices) EXPECT_TRUE(audio.IsPlaying(v));

    const Voice fifth = audio.PlayOneShot(held);
    EXPECT_EQ(audio.voiceChannels(), 4);
    EXPECT_TRUE(audio.IsPlaying(fifth));
    // The voices started in order, so voices[0] is the oldest; voices[1] must still sound, which
    // shows that only one had to go.
    EXPECT_FALSE(audio.IsPlaying(voices[0])) << "the oldest one-shot made room";
    EXPECT_TRUE(audio.IsPlaying(voices[1]));

    audio.StopAllEffects();
    EXPECT_FALSE(audio.IsPlaying(fifth));
}

TEST_F(SdlAudioTest, MusicHasItsOwnChannelAndPausingHoldsIt) {
    SdlAudioService audio({.voices = 1, .maxVoices = 1});
    ASSERT_TRUE(audio.isOpen());
    audio.PlayMusic(Clip("Sounds/Song", 0.2));
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    // One-shots never take the music channel, even with all their voices busy.
    const auto held = Clip("Sounds/Long", 30.0);
    audio.PlayOneShot(held);
    // With a single voice allowed, this second sound already exceeds the limit, yet it must not
    // push out the music.
    audio.PlayOneShot(held);
    audio.PauseMusic();
    EXPECT_EQ(audio.musicState(), MusicState::Paused);
    // The wait is twice the track's 0.2 s, long enough for a track that was not really held to
    // reach its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    audio.Update(0.4);
    EXPECT_EQ(audio.musicState(), MusicState::Paused) << "a looping track held by a pause stays";
    audio.ResumeMusic();
    audio.Update(0.0);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);

    // Pausing everything and pausing the music are separate states. The first round starts with
    // music playing and must return to playing; the second starts with music paused and must leave
    // it so.
    audio.SetPausedAll(true);
    audio.SetPausedAll(false);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    audio.PauseMusic();
    audio.SetPausedAll(true);
    audio.SetPausedAll(false);
    EXPECT_EQ(audio.musicState(), MusicState::Paused)
        << "releasing pause-all keeps the music's own pause";
    audio.StopMusic();
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
}

TEST_F(SdlAudioTest, ATrackThatDoesNotLoopEnds) {
    SdlAudioService audio;
    ASSERT_TRUE(audio.isOpen());
    audio.SetMusicLoop(false);
    audio.PlayMusic(Clip("Sounds/Once", 0.05));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline stops an endless wait. If the track never ends, the state is still Playing and
    // the check below fails.
    while (audio.musicState() == MusicState::Playing && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.Update(0.005);
    }
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
}

TEST_F(SdlAudioTest, ChunksOfClipsNobodyHoldsAreFreed) {
    SdlAudioService audio;
    ASSERT_TRUE(audio.isOpen());
    auto clip = Clip("Sounds/Gone", 0.02);
    const Voice v = audio.PlayOneShot(clip);
    EXPECT_EQ(audio.chunkCount(), 1u);
    // Drops the test's only reference while the sound may still be playing, so the service must
    // manage until the voice ends without the test holding the clip.
    clip.reset();
    ASSERT_TRUE(Finishes(audio, v));
    // A step of zero seconds is enough to release chunks that are no longer needed; no sound time
    // has to pass.
    audio.Update(0.0);
    EXPECT_EQ(audio.chunkCount(), 0u);
}

TEST_F(SdlAudioTest, ADeviceThatDoesNotOpenIsLoggedAndSilent) {
    skytest::ExpectError expected("Audio: SDL audio did not start (Audio target");
    // Replaces the driver chosen in SetUp, and has to come before the constructor, which opens the
    // device.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlAudioService audio;
    EXPECT_FALSE(audio.isOpen());
    EXPECT_TRUE(Log::Contains("SDL_AUDIODRIVER", LogLevel::Error));
    // Without a device an effect gets voice 0, while music still keeps track of Playing and
    // Paused.
    EXPECT_EQ(audio.PlayOneShot(Clip("Sounds/Blip", 0.1)), 0u);
    audio.PlayMusic(Clip("Sounds/Song", 1.0));
    EXPECT_EQ(audio.musicState(), MusicState::Playing) << "the state is kept for when it matters";
    audio.PauseMusic();
    EXPECT_EQ(audio.musicState(), MusicState::Paused);
    audio.Update(1.0);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The build's own Ogg Vorbis sounds: effects are decoded once into a chunk, music plays from
// its stream with nothing decoded ahead, and a track that does not loop still ends.
TEST_F(SdlAudioTest, CompressedEffectsDecodeOnceAndMusicStreams) {
    Resources res{SKYHOP_ASSET_DIR};
    const auto jump = res.LoadSound("Sounds/Jump");
    const auto song = res.LoadSound("Sounds/BGM_Outside");
    // Stops the test here if either file is missing, before the next line reads through the
    // pointer.
    ASSERT_TRUE(jump && song) << "the sounds target makes the .ogg files";
    // A non-empty vorbis member shows that the clip still holds compressed data, which the rest of
    // the test depends on.
    ASSERT_FALSE(jump->vorbis.empty());
    SdlAudioService audio;
    ASSERT_TRUE(audio.isOpen());

    const Voice v = audio.PlayOneShot(jump);
    EXPECT_NE(v, 0u);
    EXPECT_EQ(audio.chunkCount(), 1u);
    EXPECT_TRUE(Finishes(audio, v));

    audio.PlayMusic(song);
    EXPECT_TRUE(audio.musicStreaming());
    // The one chunk is still the jump effect's, which `jump` keeps alive; streaming music must not
    // add a second.
    EXPECT_EQ(audio.chunkCount(), 1u) << "the music was decoded into a chunk";
    audio.SetPausedAll(true);
    audio.SetPausedAll(false);
    audio.Update(0.0);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    audio.StopMusic();
    EXPECT_FALSE(audio.musicStreaming());

    audio.SetMusicLoop(false);
    // The short effect now serves as music, so its end comes well within the 10 second limit. When
    // it ends by itself, the stream must be closed just as after StopMusic.
    audio.PlayMusic(jump);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio.musicState() == MusicState::Playing && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        audio.Update(0.005);
    }
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
    EXPECT_FALSE(audio.musicStreaming());
}

}  // namespace
}  // namespace eng
