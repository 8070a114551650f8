/*
 * Pins down how the audio service without a sound device behaves when time moves only through
 * Update. The music tests drive one track through play, pause, resume and stop and compare the
 * state with the log of what took effect. The effect tests follow voices until they retire, and
 * read back the record of plays, which has a size limit and must not depend on the clips staying
 * alive. The clips are made in memory, so no sound files are needed.
 */
#include "engine/audio/null_audio_service.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace eng {
namespace {

// Samples are counted over all channels, so a stereo clip gets twice as many for the same length.
// The rate is the default of SoundClip, and 100 is just a filler value.
std::shared_ptr<const SoundClip> Clip(const std::string& path, double seconds, int channels = 1) {
    auto clip = std::make_shared<SoundClip>();
    clip->path = path;
    clip->channels = channels;
    clip->samples.assign(static_cast<std::size_t>(seconds * clip->sampleRate * channels), 100);
    return clip;
}

using Log = std::vector<std::string>;

TEST(NullAudioMusic, RequestsThatMakeNoSenseNowDoNothing) {
    const auto a = Clip("Sounds/A", 2.0);
    const auto b = Clip("Sounds/B", 2.0);
    const auto empty = std::make_shared<const SoundClip>();
    // Steps: A / B / E(mpty) play that clip; p pause, r resume, s stop.
    struct Case {
        const char* name;
        const char* steps;
        MusicState state;
        Log log;
    };
    // The log shows which requests took effect, not which were made: in "Appr" the second pause
    // leaves no entry.
    const Case cases[] = {
        {"pause with nothing playing", "p", MusicState::Stopped, {}},
        {"resume without a pause", "Ar", MusicState::Playing, {"play Sounds/A"}},
        {"a second pause", "Appr", MusicState::Playing, {"play Sounds/A", "pause", "resume"}},
        {"stop, then resume does not restart",
         "Asr",
         MusicState::Stopped,
         {"play Sounds/A", "stop"}},
        {"stop twice", "Ass", MusicState::Stopped, {"play Sounds/A", "stop"}},
        {"play replaces the track",
         "AB",
         MusicState::Playing,
         {"play Sounds/A", "stop", "play Sounds/B"}},
        {"play over a pause starts afresh",
         "ApB",
         MusicState::Playing,
         {"play Sounds/A", "pause", "stop", "play Sounds/B"}},
        {"an empty clip silences the music", "AE", MusicState::Stopped, {"play Sounds/A", "stop"}},
        {"pause after stop", "Asp", MusicState::Stopped, {"play Sounds/A", "stop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new service for each case, so no state or log carries over.
        NullAudioService audio;
        for (const char* s = c.steps; *s; ++s) {
            switch (*s) {
                case 'A':
                    audio.PlayMusic(a);
                    break;
                case 'B':
                    audio.PlayMusic(b);
                    break;
                case 'E':
                    audio.PlayMusic(empty);
                    break;
                case 'p':
                    audio.PauseMusic();
                    break;
                case 'r':
                    audio.ResumeMusic();
                    break;
                case 's':
                    audio.StopMusic();
                    break;
            }
        }
        EXPECT_EQ(audio.musicState(), c.state);
        EXPECT_EQ(audio.musicLog(), c.log);
    }
}

TEST(NullAudioMusic, PauseKeepsThePositionAndALoopWraps) {
    NullAudioService audio;
    audio.PlayMusic(Clip("Sounds/Loop", 2.0));
    audio.Update(0.5);
    audio.PauseMusic();
    // Time passes while the music is paused, and the position must not move.
    audio.Update(1.0);
    EXPECT_DOUBLE_EQ(audio.musicPosition(), 0.5);
    audio.ResumeMusic();
    // 0.5 + 2.0 = 2.5 seconds in a 2-second loop, which wraps to 0.5.
    audio.Update(2.0);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    EXPECT_NEAR(audio.musicPosition(), 0.5, 1e-9);

    audio.StopMusic();
    // Set before the track starts. The first half of the test relied on looping being the default.
    audio.SetMusicLoop(false);
    audio.PlayMusic(Clip("Sounds/Once", 1.0));
    audio.Update(0.6);
    EXPECT_EQ(audio.musicState(), MusicState::Playing);
    // Brings the total to 1.2 seconds, past the 1-second track.
    audio.Update(0.6);
    EXPECT_EQ(audio.musicState(), MusicState::Stopped) << "a track that does not loop ends";
    // Resume must not restart a track that has ended by itself.
    audio.ResumeMusic();
    EXPECT_EQ(audio.musicState(), MusicState::Stopped);
    ASSERT_NE(audio.musicClip(), nullptr) << "the player keeps its clip after the end";
}

TEST(NullAudioEffects, OverlappingPlaysOfOneClipBothSoundAndRetireOnTheUpdateClock) {
    NullAudioService audio;
    const auto jump = Clip("Sounds/Jump", 0.5);
    const Voice first = audio.PlayOneShot(jump);
    const Voice second = audio.PlayOneShot(jump);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    ASSERT_EQ(audio.plays().size(), 2u);
    EXPECT_EQ(audio.plays()[1].path, "Sounds/Jump");

    audio.Update(0.3);
    const Voice late = audio.PlayOneShot(jump);
    // The first two voices are now at 0.55 of their 0.5 seconds and are over, while the late one
    // is at 0.25.
    audio.Update(0.25);
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_FALSE(audio.IsPlaying(second));
    EXPECT_TRUE(audio.IsPlaying(late)) << "started later, ends later";

    audio.SetPausedAll(true);
    // If these 10 seconds counted, the late voice would be long gone.
    audio.Update(10.0);
    EXPECT_TRUE(audio.IsPlaying(late)) << "held while everything is paused";
    audio.SetPausedAll(false);
    // The late voice goes on from 0.25 and reaches 0.55, past its end.
    audio.Update(0.3);
    EXPECT_FALSE(audio.IsPlaying(late));

    audio.PlayOneShot(jump);
    audio.PlayOneShot(jump);
    audio.StopAllEffects();
    EXPECT_EQ(audio.playingCount(), 0u);
    // The five are the first, the second, the late one and the two just stopped.
    EXPECT_EQ(audio.plays().size(), 5u) << "stopping keeps the record of what was played";
}

TEST(NullAudioEffects, NothingToPlayGivesNoVoiceAndVolumesAreClamped) {
    NullAudioService audio;
    // Voice 0 stands for no voice, and a request that gives it leaves no record either.
    EXPECT_EQ(audio.PlayOneShot(nullptr), 0u);
    EXPECT_EQ(audio.PlayOneShot(std::make_shared<const SoundClip>()), 0u);
    EXPECT_FALSE(audio.IsPlaying(0));
    EXPECT_TRUE(audio.plays().empty());

    // NaN needs its own case: every comparison with it is false, so std::clamp would hand it back
    // unchanged.
    const auto clip = Clip("Sounds/A", 0.1);
    const struct {
        float asked, played;
    } volumes[] = {
        {0.5f, 0.5f}, {-1.0f, 0.0f}, {3.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& v : volumes) audio.PlayOneShot(clip, v.asked);
    // An ASSERT, because the loop below indexes the record and a shorter one would be read past
    // its end.
    ASSERT_EQ(audio.plays().size(), std::size(volumes));
    for (std::size_t i = 0; i < std::size(volumes); ++i)
        EXPECT_EQ(audio.plays()[i].volume, volumes[i].played) << "asked " << volumes[i].asked;

    audio.SetMusicVolume(7.0f);
    EXPECT_EQ(audio.musicVolume(), 1.0f);
}

TEST(NullAudioEffects, AStereoClipLastsAsLongAsItsFrames) {
    NullAudioService audio;
    // The clip holds twice the samples of a mono one. Counting samples instead of frames would
    // keep it playing for 2 seconds, so the check at 1.1 seconds would fail.
    const Voice v = audio.PlayOneShot(Clip("Sounds/Stereo", 1.0, 2));
    audio.Update(0.9);
    EXPECT_TRUE(audio.IsPlaying(v)) << "two channels are not twice the length";
    audio.Update(0.2);
    EXPECT_FALSE(audio.IsPlaying(v));
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A headless session plays a sound every bounce for hours: the record keeps only recent plays.
TEST(NullAudioEffects, TheRecordKeepsTheMostRecentPlaysOnly) {
    eng::NullAudioService audio;
    const auto a = Clip("Sounds/A", 0.01);
    const auto b = Clip("Sounds/B", 0.01);
    // Makes three times as many plays as the record may hold. Each 0.01-second clip is over within
    // its 0.02-second update, so voices do not pile up.
    for (std::size_t i = 0; i < 3 * eng::NullAudioService::kMaxRecords; ++i) {
        audio.PlayOneShot(a);
        audio.Update(0.02);
    }
    audio.PlayOneShot(b);
    // Only the upper limit is checked, so the service may drop old entries one by one or in
    // blocks.
    EXPECT_LE(audio.plays().size(), eng::NullAudioService::kMaxRecords);
    EXPECT_EQ(audio.plays().back().path, "Sounds/B");
}

// Resources drop a clip nobody holds; what was played must still read back.
TEST(NullAudioEffects, TheRecordOutlivesTheClipsItNames) {
    eng::NullAudioService audio;
    // At 47 characters the path is too long for the usual small-string buffer, so its text lives
    // on the heap and goes away with the clip.
    auto clip = Clip(std::string("Sounds/") + std::string(40, 'x'), 0.01);
    audio.PlayOneShot(clip);
    audio.PlayOneShot(Clip("Sounds/Short", 0.01));
    // Drops the test's own hold on the clip before the record is read.
    clip.reset();
    // A different clip with an equal path, which must read back as the same name as the first.
    audio.PlayOneShot(Clip(std::string("Sounds/") + std::string(40, 'x'), 0.01));
    ASSERT_EQ(audio.plays().size(), 3u);
    EXPECT_EQ(audio.plays()[0].path, "Sounds/" + std::string(40, 'x'));
    EXPECT_EQ(audio.plays()[1].path, "Sounds/Short");
    EXPECT_EQ(audio.plays()[2].path, audio.plays()[0].path);
}

}  // namespace
}  // namespace eng
