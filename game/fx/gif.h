#pragma once
// Gif_Android fed from an animated GIF file: SetGifPath decodes every frame into Tex2DList.
// A GIF of fewer than two frames is decoded but never shown.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/image/image_rgba.h"
#include "game/fx/gif_android.h"

class Gif : public Gif_Android {
public:
    int mFramCount = 0;  // frames of the last decoded file; 0 until one is decoded

    void OnUpdate() override;

    // Replaces Tex2DList with the frames of the GIF file at `path` (a file-system path). A file
    // that is missing or not a readable GIF is logged and leaves the list empty.
    void SetGifPath(const std::string& path);

    // Frames as full-canvas pictures, each made into a texture through an in-memory PNG.
    void GifToTexture2D(const std::string& path);
    // The frame encoded as PNG bytes; empty (logged) when it cannot be encoded.
    static std::vector<std::uint8_t> BitmapToByte(const eng::ImageRgba& bitmap);
};
