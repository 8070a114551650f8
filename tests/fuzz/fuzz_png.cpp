// PNG pictures read from files: any colour type and depth to RGBA. What was read must write
// out and read back to the same pixels (the screenshot and icon tools rely on that).
#include <vector>

#include "engine/image/png_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto image = eng::PngCodec::DecodePng(fuzz::Bytes(data, size), "fuzz");
    if (!image) return 0;
    FUZZ_CHECK(image->valid());
    FUZZ_CHECK(image->width <= eng::PngCodec::kMaxSide && image->height <= eng::PngCodec::kMaxSide);

    std::vector<std::uint8_t> encoded;
    FUZZ_CHECK(eng::PngCodec::EncodePng(*image, encoded));
    const auto again = eng::PngCodec::DecodePng(encoded, "fuzz re-encoded");
    FUZZ_CHECK(again && again->width == image->width && again->height == image->height);
    FUZZ_CHECK(again->rgba == image->rgba);
    return 0;
}
