#pragma once
// Animated GIF to full-canvas RGBA frames, composed the way browsers show them: disposal
// 0/1 keep the frame, 2 clears its rectangle to transparent, 3 restores what was under it.
// The canvas starts transparent. Frames reaching past the canvas are clipped.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "engine/image/image_rgba.h"

namespace eng {

struct GifFrame {
    ImageRgba image;     // the whole canvas as shown while this frame is up
    float delay = 0.1f;  // seconds; delays under 2 centiseconds read as 0.1 s, as browsers do
};

struct GifAnimation {
    int width = 0;  // canvas size; every frame has it
    int height = 0;
    std::vector<GifFrame> frames;  // empty when the data was refused

    bool empty() const { return frames.empty(); }
};

class GifDecoder {
public:
    // Limits against absurd headers; a GIF beyond them is refused whole (logged).
    static constexpr int kMaxSide = 4096;  // canvas and frame sides
    static constexpr int kMaxFrames = 1024;
    static constexpr std::size_t kMaxDecodedBytes = std::size_t{256} << 20;  // all frames

    // Not a GIF, truncated, corrupt or over the limits: a warning naming `source` and no
    // frames. A pixel index past its colour table is drawn transparent.
    static GifAnimation Decode(std::span<const std::uint8_t> data,
                               std::string_view source = "<memory>");
    static GifAnimation DecodeFile(const std::filesystem::path& path);
};

}  // namespace eng
