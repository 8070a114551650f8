/*
 * Reads sound files held in memory into clips, checking every length against the buffer before
 * using it. WAV data is unpacked at once into signed 16-bit samples. Ogg Vorbis stays compressed:
 * its pages are only walked to check the layout and find the length, and the bytes move into the
 * clip. Both readers log the reason for a failure and return nullopt.
 */
#include "engine/resources/sound_clip.h"

#include <cstring>

#include "engine/core/log.h"

namespace eng {

namespace {

// Little-endian, byte by byte, so neither alignment nor the host's byte order matters. The top
// byte is widened to unsigned first, since 0x80 << 24 does not fit an int. The caller makes sure
// four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

std::optional<SoundClip> DecodeWav(std::span<const std::uint8_t> bytes, std::string_view what) {
    auto fail = [&](std::string_view why) -> std::optional<SoundClip> {
        Log::Error(Cat("Sound ", what, ": ", why));
        return std::nullopt;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF/WAVE file");

    SoundClip clip;
    int bits = 0;
    bool haveFormat = false;
    std::size_t pos = 12;
    // Walks the chunks, each with a four-byte tag and a four-byte size, skipping unknown ones. It
    // returns at the first data chunk, so whatever follows that is not read.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::uint32_t size = U32(chunk + 4);
        const std::size_t body = pos + 8;
        // The loop condition keeps body within the buffer, so this subtraction cannot wrap,
        // whereas body + size could where size_t is 32 bits.
        if (size > bytes.size() - body) return fail("chunk runs past the end of the file");
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("format chunk too short");
            const std::uint16_t format = U16(chunk + 8);
            clip.channels = U16(chunk + 10);
            // A rate too large for int turns negative here and is caught by the range check below.
            clip.sampleRate = static_cast<int>(U32(chunk + 12));
            bits = U16(chunk + 22);
            if (format != 1) return fail("only PCM is supported");
            if (clip.channels < 1 || clip.channels > 2) return fail("only mono or stereo");
            if (bits != 8 && bits != 16) return fail("only 8- or 16-bit samples");
            if (clip.sampleRate < 1000 || clip.sampleRate > 192000) return fail("odd sample rate");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The sample width comes from the format chunk, so the data cannot be unpacked before
            // it.
            if (!haveFormat) return fail("data before format");
            const std::uint8_t* data = chunk + 8;
            if (bits == 16) {
                // An odd last byte is dropped: 7 bytes give 3 samples.
                clip.samples.resize(size / 2);
                for (std::size_t i = 0; i < clip.samples.size(); ++i)
                    clip.samples[i] = static_cast<std::int16_t>(U16(data + 2 * i));
            } else {
                clip.samples.resize(size);
                // 8-bit WAV samples are unsigned around 128, so 128 becomes 0, 0 becomes -32768
                // and 255 becomes 32512.
                for (std::size_t i = 0; i < size; ++i)
                    clip.samples[i] = static_cast<std::int16_t>((data[i] - 128) << 8);
            }
            return clip;
        }
        // A 5-byte chunk moves pos by 8 + 5 + 1 = 14. Landing past the end just ends the loop.
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    return fail("no data chunk");
}

std::optional<SoundClip> ReadOggVorbis(std::vector<std::uint8_t> bytes, std::string_view what) {
    auto fail = [&](std::string_view why) -> std::optional<SoundClip> {
        Log::Error(Cat("Sound ", what, ": ", why));
        return std::nullopt;
    };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(bytes[at]) |
               static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
               static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    };
    // Page header: "OggS", version, flags, granule (8), serial, sequence, crc, segment count.
    constexpr std::size_t kPageHeader = 27;
    SoundClip clip;
    std::int64_t lastGranule = -1;
    std::size_t at = 0;
    bool first = true;
    // Each round handles one whole page and at moves to the next, so the pages must fill the
    // buffer exactly; trailing bytes that form no page fail the load.
    while (at < bytes.size()) {
        if (bytes.size() - at < kPageHeader || std::memcmp(&bytes[at], "OggS", 4) != 0)
            return fail(first ? "not an Ogg file" : "cut short or damaged after the first page");
        const std::size_t segments = bytes[at + 26];
        if (bytes.size() - at < kPageHeader + segments)
            return fail("cut short inside a page header");
        std::size_t body = 0;
        // The segment table holds one length byte per segment, and their sum is the page's body:
        // 255, 255 and 40 make 550 bytes.
        for (std::size_t i = 0; i < segments; ++i) body += bytes[at + kPageHeader + i];
        const std::size_t data = at + kPageHeader + segments;
        if (bytes.size() - data < body) return fail("cut short inside a page");
        if (first) {
            // The identification packet: 0x01 "vorbis", version (4), channels (1), rate (4).
            if (body < 16 || bytes[data] != 1 || std::memcmp(&bytes[data + 1], "vorbis", 6) != 0)
                return fail("an Ogg stream that is not Vorbis");
            clip.channels = bytes[data + 11];
            clip.sampleRate = static_cast<int>(u32(data + 12));
            if (clip.channels < 1 || clip.channels > 2 || clip.sampleRate < 8000 ||
                clip.sampleRate > 192000)
                return fail(Cat("unsupported Vorbis layout (", clip.channels, " channels, ",
                                clip.sampleRate, " Hz)"));
            first = false;
        }
        const std::int64_t granule =
            static_cast<std::int64_t>(u32(at + 6)) | static_cast<std::int64_t>(u32(at + 10)) << 32;
        // For Vorbis the granule position counts the frames finished by the end of the page. It is
        // -1 where no packet ends, and such pages are skipped.
        if (granule >= 0) lastGranule = std::max(lastGranule, granule);
        at = data + body;
    }
    if (first) return fail("empty file");
    // Header pages carry position 0, so a stream with nothing beyond them stops here.
    if (lastGranule <= 0) return fail("a Vorbis stream without audio");
    // Frames are per channel: 96000 at 48000 Hz last two seconds, mono or stereo.
    clip.vorbisFrames = lastGranule;
    clip.vorbis = std::move(bytes);
    return clip;
}

}  // namespace eng
