#pragma once
// PNG in and out through libpng's simplified API. Bad or truncated data is logged with its
// source name and comes back empty; nothing here throws or crashes on hostile input.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image/image_rgba.h"
#include "engine/resources/sprite.h"

namespace eng {

// How a PNG is packed: Small by default; QuickToRead trades about a third more bytes for decoding
// in half the time; ForArchive stores the rows (Sub-filtered) without deflate: seven times the
// bytes on disk, but a download packed with xz holds it in 57% of what the Small one takes, and
// it decodes without inflating. For pictures made ahead and shipped.
enum class PngPacking { Small, QuickToRead, ForArchive };

class PngCodec {
public:
    // Pictures wider or taller than this are refused before any pixel memory is taken.
    static constexpr int kMaxSide = 8192;

    // Any PNG colour type and depth, converted to 8-bit RGBA. `source` names it in log lines.
    static std::optional<ImageRgba> DecodePng(std::span<const std::uint8_t> data,
                                              std::string_view source = "<memory>");
    static std::optional<ImageRgba> DecodePngFile(const std::filesystem::path& path);

    // Replaces `out` with an RGBA PNG. False (logged, `out` emptied) if the image is invalid.
    static bool EncodePng(const ImageRgba& image, std::vector<std::uint8_t>& out,
                          PngPacking packing = PngPacking::Small);
    static bool WritePngFile(const std::filesystem::path& path, const ImageRgba& image,
                             PngPacking packing = PngPacking::Small);

    // Suits Resources::SetTextureDecoder: a texture from a PNG file, null when unreadable.
    static std::shared_ptr<Texture> LoadTextureFile(const std::filesystem::path& path);
};

}  // namespace eng
