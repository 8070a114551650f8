#pragma once
// Pictures as the UI and renderer use them. A Texture holds RGBA8 pixels (decoded on load, or
// painted when first wanted); a Sprite is a rectangle of a texture with an optional nine-slice
// border.
#include <cstdint>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Texture {
    // Paints the pixels of a picture drawn in code: it fills `rgba` (width * height * 4).
    using Painter = std::function<void(Texture&)>;

    std::string path;  // resource path it was loaded from, "" when made in code
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
    std::uint32_t gpuId = 0;         // set by the renderer when uploaded
    std::uint32_t version = 0;       // bumped when the pixels change, so the renderer re-uploads
    // Set on pictures that wait for their pixels to be wanted: a headless run draws nothing,
    // and a window only what it shows. Empty when `rgba` is all there is.
    Painter painter;

    // A picture of a known size, painted by `painter` on the first Pixels().
    static std::shared_ptr<Texture> Deferred(int width, int height, Painter painter);
    // As Deferred, with pixels from a function that draws a whole texture of that size.
    static std::shared_ptr<Texture> Deferred(int width, int height,
                                             std::function<std::shared_ptr<Texture>()> draw);

    // The pixels, painted first when they are not there. Readers of a picture they did not make
    // go through here.
    const std::vector<std::uint8_t>& Pixels();
    bool painted() const { return !rgba.empty(); }
    // Frees the pixels of a picture that can paint them again (once the GPU holds a copy);
    // false, keeping them, when it cannot.
    bool DropPixels();
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0, 0, 0, 0};    // x, y, width, height in texture pixels
    glm::vec4 border{0, 0, 0, 0};  // nine-slice: left, bottom, right, top in pixels
    float pixelsPerUnit = 100.0f;

    float width() const { return rect.z; }
    float height() const { return rect.w; }
};

}  // namespace eng
