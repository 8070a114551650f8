/*
 * Px reads one pixel and WritePng saves a whole texture, both straight from rgba, which must
 * already hold four bytes per pixel with the top row first. WritePng builds the file in memory as
 * signature, IHDR, one IDAT and IEND, then writes it in one go.
 */
#pragma once
// Test helpers for looking at pictures: pixels as ints, and a PNG writer with stored
// (uncompressed) deflate blocks, so tests can leave files for a person without this test
// program linking an image library.
#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/resources/sprite.h"

namespace eng {

// x and y are not checked, so they must lie inside the texture.
inline std::array<int, 4> Px(const Texture& t, int x, int y) {
    const std::uint8_t* p = &t.rgba[(static_cast<std::size_t>(y) * t.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

inline void WritePng(const Texture& t, const std::filesystem::path& path) {
    auto crcTable = [] {
        std::array<std::uint32_t, 256> table{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // One step per bit of the byte, using the reflected CRC-32 polynomial that PNG
            // requires.
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    std::string out = "\x89PNG\r\n\x1a\n";
    auto be32 = [](std::string& s, std::uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
    };
    // The length counts only the data, while the CRC covers the type and the data.
    auto chunk = [&](const char* type, const std::string& data) {
        be32(out, static_cast<std::uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        std::uint32_t c = 0xFFFFFFFFu;
        for (unsigned char ch : body) c = crcTable[(c ^ ch) & 0xFF] ^ (c >> 8);
        out += body;
        be32(out, c ^ 0xFFFFFFFFu);
    };
    std::string ihdr;
    be32(ihdr, static_cast<std::uint32_t>(t.width));
    be32(ihdr, static_cast<std::uint32_t>(t.height));
    // The explicit length keeps the zero bytes, which would otherwise end the string. 8 is the bit
    // depth and 6 means RGBA.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    chunk("IHDR", ihdr);
    std::string raw;
    for (int y = 0; y < t.height; ++y) {
        // Each row starts with filter type 0, meaning the bytes follow unchanged.
        raw.push_back('\0');
        raw.append(
            reinterpret_cast<const char*>(&t.rgba[static_cast<std::size_t>(y) * t.width * 4]),
            static_cast<std::size_t>(t.width) * 4);
    }
    std::string z = "\x78\x01";
    // A stored block holds at most 65535 bytes. A 256 x 256 picture has 256 * 1025 = 262400 raw
    // bytes, so it takes four full blocks and one of 260.
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        // Only the last block carries the final flag. Its length follows, low byte first, and then
        // the inverted length.
        z.push_back(at + n == raw.size() ? '\x01' : '\x00');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
    }
    // Adler-32 over the raw bytes, without the block headers; it closes the zlib stream, high byte
    // first.
    std::uint32_t a = 1, b = 0;
    for (unsigned char ch : raw) {
        a = (a + ch) % 65521;
        b = (b + a) % 65521;
    }
    be32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", "");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << out;
}

}  // namespace eng
