#pragma once
// A decoded picture: 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct ImageRgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4

    // True when the size is positive and the pixel buffer matches it.
    bool valid() const {
        return width > 0 && height > 0 &&
               rgba.size() ==
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }
};

}  // namespace eng
