// Listening by numbers to the sounds the build synthesises: every effect the game loads and
// both music tracks are there, audible, unclipped, start and end at rest, and the music loops
// without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace {

// The effects the controller loads and the two tracks the scene sets.
const char* const kEffects[] = {"GetDiamond", "GetPerfect",  "GetResize",  "Jump",
                                "Relive",     "GetAutoJump", "GetBigSize", "GetShield",
                                "ShieldOver", "GetSpeed",    "GetSlow",    "NewRecord",
                                "GetGift",    "OpenGift",    "CountDown"};
const char* const kMusic[] = {"BGM_Outside", "BGM_Inside"};

struct Levels {
    double peak = 0, rms = 0, mean = 0;
};

std::vector<float> Channel(const eng::SoundClip& clip, int c) {
    std::vector<float> out;
    for (std::size_t i = static_cast<std::size_t>(c); i < clip.samples.size(); i += clip.channels)
        out.push_back(clip.samples[i] / 32768.0f);
    return out;
}

Levels Measure(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    Levels l;
    to = std::min(to, s.size());
    if (from >= to) return l;
    double sum = 0, sq = 0;
    for (std::size_t i = from; i < to; ++i) {
        l.peak = std::max(l.peak, static_cast<double>(std::abs(s[i])));
        sum += s[i];
        sq += static_cast<double>(s[i]) * s[i];
    }
    l.mean = sum / static_cast<double>(to - from);
    l.rms = std::sqrt(sq / static_cast<double>(to - from));
    return l;
}

// The largest step of the second difference inside the track, and the one across the wrap
// from the end back to the start. A seam shows as a wrap step above the in-track ones.
struct Curvature {
    double inside = 0, acrossWrap = 0;
};

Curvature Bends(const std::vector<float>& s) {
    Curvature c;
    const std::size_t n = s.size();
    std::vector<double> steps;
    for (std::size_t i = 2; i < n; ++i) steps.push_back(std::abs(s[i] - 2.0 * s[i - 1] + s[i - 2]));
    // The 99.9th percentile: music is full of sharp hits, so not the very largest.
    const auto at = steps.begin() + static_cast<long>(steps.size() * 999 / 1000);
    std::nth_element(steps.begin(), at, steps.end());
    c.inside = *at;
    c.acrossWrap = std::max(std::abs(s[0] - 2.0 * s[n - 1] + s[n - 2]),
                            std::abs(s[1] - 2.0 * s[0] + s[n - 1]));
    return c;
}

class GeneratedSounds : public ::testing::Test {
protected:
    void SetUp() override { eng::Log::SetPrintLevel(eng::LogLevel::Error); }
    std::shared_ptr<eng::SoundClip> Load(const std::string& name) {
        // The synthesised samples; the game itself loads the compressed copies.
        auto clip = res.LoadSound("Sounds/" + name + ".wav");
        EXPECT_NE(clip, nullptr) << "Sounds/" << name
                                 << " missing: did the build run the sounds target?";
        return clip;
    }
    // Audible, unclipped and centred on zero.
    static void ExpectSensible(const eng::SoundClip& clip) {
        EXPECT_EQ(clip.sampleRate, 44100);
        for (int c = 0; c < clip.channels; ++c) {
            SCOPED_TRACE(c == 0 ? "left" : "right");
            const Levels l = Measure(Channel(clip, c));
            EXPECT_GT(l.rms, 0.03) << "silent";
            EXPECT_GT(l.peak, 0.3);
            EXPECT_LT(l.peak, 0.95) << "too close to clipping";
            EXPECT_LT(std::abs(l.mean), 0.01) << "off-centre";
        }
    }

    eng::Resources res{SKYHOP_ASSET_DIR};
};

TEST_F(GeneratedSounds, EffectsAreShortAudibleAndStartAndEndAtRest) {
    for (const char* name : kEffects) {
        SCOPED_TRACE(name);
        const auto clip = Load(name);
        if (!clip) continue;
        EXPECT_EQ(clip->channels, 1);
        EXPECT_GT(clip->lengthSeconds(), 0.2f);
        EXPECT_LT(clip->lengthSeconds(), 5.0f);
        ExpectSensible(*clip);

        const std::vector<float> s = Channel(*clip, 0);
        const Levels all = Measure(s);
        EXPECT_LT(std::abs(s.front()), 0.01) << "clicks on start";
        EXPECT_LT(std::abs(s.back()), 0.01) << "clicks at the end";
        // Dies away rather than being cut off: the last 20 ms are 40 dB under the peak.
        const Levels tail = Measure(s, s.size() - 882);
        EXPECT_LT(tail.rms, all.peak * 0.01);
        // Sounds at once: the first 50 ms already carry the attack.
        EXPECT_GT(Measure(s, 0, 2205).peak, all.peak * 0.05) << "starts late";
    }
}

TEST_F(GeneratedSounds, MusicIsStereoAndLoopsWithoutASeam) {
    for (const char* name : kMusic) {
        SCOPED_TRACE(name);
        const auto clip = Load(name);
        if (!clip) continue;
        EXPECT_EQ(clip->channels, 2);
        EXPECT_GT(clip->lengthSeconds(), 8.0f);
        ExpectSensible(*clip);
        const std::vector<float> left = Channel(*clip, 0), right = Channel(*clip, 1);
        EXPECT_NE(left, right) << "both channels the same";
        for (const auto* s : {&left, &right}) {
            const Curvature c = Bends(*s);
            EXPECT_LE(c.acrossWrap, c.inside) << "the loop jumps where it wraps";
            // The level runs on: the last and first quarter seconds are alike.
            const Levels end = Measure(*s, s->size() - 11025), start = Measure(*s, 0, 11025);
            EXPECT_GT(end.rms, start.rms / 4);
            EXPECT_LT(end.rms, start.rms * 4);
        }
    }
}

// What the game loads is the Ogg Vorbis copy: effects in mono at 22 kHz, music as made, each as
// long as its synthesised original (give or take the encoder's last block).
TEST_F(GeneratedSounds, TheGameLoadsCompressedCopiesOfTheRightShape) {
    std::vector<std::string> names(std::begin(kEffects), std::end(kEffects));
    names.insert(names.end(), std::begin(kMusic), std::end(kMusic));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto played = res.LoadSound("Sounds/" + name);
        const auto original = Load(name);
        ASSERT_TRUE(played && original);
        ASSERT_FALSE(played->vorbis.empty()) << "the game would load the WAV file";
        EXPECT_TRUE(played->samples.empty());
        const bool music = name.starts_with("BGM_");
        EXPECT_EQ(played->sampleRate, music ? 44100 : 22050);
        EXPECT_EQ(played->channels, music ? 2 : 1);
        EXPECT_NEAR(played->lengthSeconds(), original->lengthSeconds(), 0.01f);
        EXPECT_LT(played->vorbis.size() * 4, original->samples.size() * 2) << "hardly compressed";
    }
}

TEST_F(GeneratedSounds, TheSeamCheckFindsACutLoop) {
    // The same track cut short at a few places, as a loop rendered to the wrong length would be.
    const auto clip = Load("BGM_Inside");
    if (!clip) return;
    const std::vector<float> left = Channel(*clip, 0);
    for (std::size_t cut : {1013u, 7919u, 30011u}) {
        SCOPED_TRACE(cut);
        const std::vector<float> shorter(left.begin(), left.end() - static_cast<long>(cut));
        const Curvature c = Bends(shorter);
        EXPECT_GT(c.acrossWrap, c.inside);
    }
}

}  // namespace
