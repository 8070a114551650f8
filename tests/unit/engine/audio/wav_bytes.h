/*
 * Writes a 44-byte header followed by little-endian samples into a std::string, so tests can save
 * the result as a file or damage bytes at known offsets first. Tone computes a sine wave and hands
 * it to Wav, which appends each field in file order through PutU16 and PutU32.
 */
#pragma once
// Builds small RIFF/WAVE files in memory for the audio tests.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavtest {

inline void PutU32(std::string& out, std::uint32_t v) {
    // Lowest byte first: 44100 is 0xAC44 and comes out as 44 AC 00 00.
    for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>(v >> (8 * b)));
}
inline void PutU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

// 16-bit PCM with the given interleaved samples.
inline std::string Wav(const std::vector<std::int16_t>& samples, int channels = 1,
                       int rate = 44100) {
    std::string out = "RIFF";
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36.
    PutU32(out, 36 + bytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint16_t>(channels));
    PutU32(out, static_cast<std::uint32_t>(rate));
    PutU32(out, static_cast<std::uint32_t>(rate * channels * 2));
    PutU16(out, static_cast<std::uint16_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, bytes);
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
    return out;
}

// A mono 440 Hz tone of `seconds`.
inline std::string Tone(double seconds, int rate = 44100) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] =
            static_cast<std::int16_t>(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
    return Wav(samples, 1, rate);
}

}  // namespace wavtest
