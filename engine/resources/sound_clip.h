#pragma once
// A sound: interleaved signed 16-bit samples, or an Ogg Vorbis file kept compressed for the
// audio backend to decode (effects once, music as it plays).
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

struct SoundClip {
    std::string path;
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;
    std::vector<std::uint8_t> vorbis;  // the whole .ogg file when the clip is compressed
    std::int64_t vorbisFrames = 0;     // its length in sample frames, from the last page

    bool empty() const { return samples.empty() && (vorbis.empty() || vorbisFrames <= 0); }
    float lengthSeconds() const {
        const double frames = vorbis.empty()
                                  ? static_cast<double>(samples.size()) / std::max(1, channels)
                                  : static_cast<double>(vorbisFrames);
        return channels > 0 && sampleRate > 0 ? static_cast<float>(frames / sampleRate) : 0.0f;
    }
};

// Reads a RIFF/WAVE file of 8- or 16-bit PCM. Returns nullopt (and logs) on anything else.
std::optional<SoundClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view what);
// Checks an Ogg Vorbis file and reads its rate, channels and length; keeps the bytes as they
// are. Returns nullopt (and logs) when it is not a whole Ogg Vorbis stream.
std::optional<SoundClip> ReadOggVorbis(std::vector<std::uint8_t> bytes, std::string_view what);

}  // namespace eng
