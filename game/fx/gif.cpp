/*
 * Decodes a GIF file into the texture list that the base class plays. SetGifPath clears the old
 * frames, decodes the file and passes each frame through PNG bytes into a texture; OnUpdate then
 * lets Step choose the picture.
 */
#include "game/fx/gif.h"

#include <memory>

#include "engine/core/log.h"
#include "engine/image/gif_decoder.h"
#include "engine/image/png_codec.h"

void Gif::OnUpdate() {
    // Both tests are needed: mFramCount counts decoded frames, while the list may be empty if none
    // became a texture, and Step takes a remainder by its size.
    if (Tex2DList.empty() || mFramCount < 2) return;
    Step();
}

void Gif::SetGifPath(const std::string& path) { GifToTexture2D(path); }

void Gif::GifToTexture2D(const std::string& path) {
    // A second file replaces the first rather than appending to its frames.
    Tex2DList.clear();
    mFramCount = 0;
    // Restarts the clock so a new file begins at its first frame.
    mTime = 0.0f;
    const eng::GifAnimation gif = eng::GifDecoder::DecodeFile(path);
    if (gif.empty()) {
        eng::Log::Warning(
            eng::Cat("Gif: \"", path,
                     "\" gave no frames (missing, or not a readable GIF) — nothing to play"));
        return;
    }
    eng::Log::Info(eng::Cat(gif.width, " : ", gif.height));
    mFramCount = static_cast<int>(gif.frames.size());
    eng::Log::Info(eng::Cat("gif 总帧数 = ", mFramCount));
    for (std::size_t i = 0; i < gif.frames.size(); ++i) {
        // The decoder already composes each frame onto a full canvas at (0, 0).
        const std::vector<std::uint8_t> png = BitmapToByte(gif.frames[i].image);
        std::optional<eng::ImageRgba> decoded;
        if (!png.empty()) decoded = eng::PngCodec::DecodePng(png, eng::Cat(path, " frame ", i));
        if (!decoded) {
            eng::Log::Warning(eng::Cat("Gif: \"", path, "\" frame ", i,
                                       " could not be made into a texture — left out"));
            // Later frames move up one place, so the list can be shorter than mFramCount.
            continue;
        }
        auto texture = std::make_shared<eng::Texture>();
        texture->width = decoded->width;
        texture->height = decoded->height;
        texture->rgba = std::move(decoded->rgba);
        Tex2DList.push_back(std::move(texture));
    }
}

std::vector<std::uint8_t> Gif::BitmapToByte(const eng::ImageRgba& bitmap) {
    std::vector<std::uint8_t> bytes;
    eng::PngCodec::EncodePng(bitmap, bytes);  // logs and empties `bytes` on failure
    return bytes;
}
