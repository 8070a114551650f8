#pragma once
// Pictures as the UI and renderer use them. A Texture holds RGBA8 pixels (decoded on load);
// a Sprite is a rectangle of a texture with an optional nine-slice border.
#include <cstdint>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct Texture {
    std::string path;  // resource path it was loaded from, "" when made in code
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top to bottom
    std::uint32_t gpuId = 0;         // set by the renderer when uploaded
    std::uint32_t version = 0;       // bumped when the pixels change, so the renderer re-uploads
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
