// Animated GIFs (the tutorial animation and other GIF pictures) decoded to full-canvas frames.
#include <cmath>

#include "engine/image/gif_decoder.h"
#include "fuzz_support.h"

// Decodes the input as a GIF and, unless the result is empty, checks canvas size, frame count and
// then each frame, aborting at the first failed check.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs QuietLogs once per process, on the first input; the comma
    // expression yields true.
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const eng::GifAnimation gif = eng::GifDecoder::Decode(fuzz::Bytes(data, size), "fuzz");
    if (gif.empty()) return 0;
    FUZZ_CHECK(gif.width > 0 && gif.width <= eng::GifDecoder::kMaxSide);
    FUZZ_CHECK(gif.height > 0 && gif.height <= eng::GifDecoder::kMaxSide);
    FUZZ_CHECK(gif.frames.size() <= static_cast<std::size_t>(eng::GifDecoder::kMaxFrames));
    for (const eng::GifFrame& frame : gif.frames) {
        FUZZ_CHECK(frame.image.valid());
        FUZZ_CHECK(frame.image.width == gif.width && frame.image.height == gif.height);
        // Infinity would pass the second test alone; a zero delay fails it.
        FUZZ_CHECK(std::isfinite(frame.delay) && frame.delay > 0.0f);
    }
    return 0;
}
