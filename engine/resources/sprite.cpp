/*
 * Gives a texture its size before its pixels: Deferred stores a painter, Pixels() runs it when
 * rgba is empty, and DropPixels() empties rgba so the next Pixels() paints again.
 */
#include "engine/resources/sprite.h"

#include "engine/core/log.h"

namespace eng {

std::shared_ptr<Texture> Texture::Deferred(int width, int height, Painter painter) {
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->version = 1;
    texture->painter = std::move(painter);
    return texture;
}

std::shared_ptr<Texture> Texture::Deferred(int width, int height,
                                           std::function<std::shared_ptr<Texture>()> draw) {
    return Deferred(width, height, [draw = std::move(draw)](Texture& into) {
        const std::shared_ptr<Texture> drawn = draw();
        if (!drawn) return;
        if (drawn->width != into.width || drawn->height != into.height) {
            Log::Error(Cat("Texture ", into.path.empty() ? "(made in code)" : into.path,
                           ": promised ", into.width, "x", into.height, ", painted ", drawn->width,
                           "x", drawn->height, "; left blank"));
            return;
        }
        // Takes the pixels out of the drawn texture, so `draw` must build a new one per call; it
        // runs again after a drop.
        into.rgba = std::move(drawn->rgba);
    });
}

const std::vector<std::uint8_t>& Texture::Pixels() {
    if (rgba.empty() && painter) painter(*this);
    return rgba;
}

bool Texture::DropPixels() {
    if (!painter) return false;
    // Assigning a fresh vector releases the memory, where clear() would keep the capacity.
    rgba = std::vector<std::uint8_t>();
    return true;
}

}  // namespace eng
