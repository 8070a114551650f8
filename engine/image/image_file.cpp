/*
 * Moves whole files between disk and memory as raw bytes, logging the path when a file cannot be
 * opened.
 */
#include "engine/image/image_file.h"

#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace eng {

std::optional<std::vector<std::uint8_t>> ImageFile::Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning(Cat("image file ", path.string(), ": cannot open it"));
        return std::nullopt;
    }
    // The streambuf iterators copy every byte, whitespace included. An empty file gives an empty
    // vector, not an empty optional.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    if (in.bad()) {
        Log::Warning(Cat("image file ", path.string(), ": read failed"));
        return std::nullopt;
    }
    return bytes;
}

bool ImageFile::Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    // Opening already discards the old contents, so they are lost even if the write then fails. A
    // failed open skips the write and reaches the same error branch.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        Log::Error(Cat("image file ", path.string(),
                       ": cannot write it (does the folder exist and is it writable?)"));
        return false;
    }
    return true;
}

}  // namespace eng
