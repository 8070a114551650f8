#pragma once
// A decoded sound: interleaved signed 16-bit samples.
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

    float lengthSeconds() const {
        return channels > 0 && sampleRate > 0
                   ? static_cast<float>(samples.size()) / static_cast<float>(channels * sampleRate)
                   : 0.0f;
    }
};

// Reads a RIFF/WAVE file of 8- or 16-bit PCM. Returns nullopt (and logs) on anything else.
std::optional<SoundClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view what);

}  // namespace eng
