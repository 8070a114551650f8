#pragma once
// Whole-file byte I/O for the codecs. Failures are logged with the path.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace eng {

class ImageFile {
public:
    // The file's bytes; empty optional (logged) when it cannot be opened or read.
    static std::optional<std::vector<std::uint8_t>> Read(const std::filesystem::path& path);
    // Replaces the file with `bytes`. False (logged) on any write failure.
    static bool Write(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
};

}  // namespace eng
