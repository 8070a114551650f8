#pragma once
// GPU copies of Textures: uploaded on first use, re-uploaded when Texture::version moves. The
// CPU pixels of pictures that can paint themselves again are dropped once uploaded.
// Small UI pictures share atlas pages so most sprites draw from one GL texture.
#include <GLES3/gl3.h>

#include <cstddef>
#include <functional>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/shelf_packer.h"
#include "engine/resources/sprite.h"

namespace eng::gl {

// Where a picture lies: a GL texture and the picture's corners in it (u0, v0 top-left,
// u1, v1 bottom-right; t = 0 is the picture's top row). id 0: nothing usable.
struct TextureRef {
    GLuint id = 0;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    int width = 0;
    int height = 0;
};

class TextureCache {
public:
    // A page is 4 MB: the lobby's pictures fit one, a shop's icons about another.
    static constexpr int kAtlasPage = 1024;
    static constexpr int kAtlasMaxSide = 256;  // larger pictures get a texture of their own

    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Clamped, unfiltered-mip texture for the UI, packed into an atlas page when small.
    TextureRef ForUi(const std::shared_ptr<Texture>& texture);
    // A texture of its own, repeating and mipmapped, for meshes.
    TextureRef ForScene(const std::shared_ptr<Texture>& texture);

    // A texture the renderer makes itself (glyph pages, the particle dot); counted.
    GLuint Create(int width, int height, GLenum internalFormat, GLenum format, const void* pixels,
                  bool mipmaps, bool repeat);
    void Destroy(GLuint id);

    // Frees the GPU copies of textures nobody holds any more.
    void ForgetUnused();
    void Release();
    std::size_t residentBytes() const { return mBytes; }

    // Told once per distinct problem (broken picture); the owner logs it.
    std::function<void(const std::string&)> warn;

private:
    struct Entry {
        std::weak_ptr<Texture> texture;
        std::uint32_t version = 0;
        TextureRef ref;
        int page = -1;  // atlas page, or -1 for an own texture
        int slotW = 0, slotH = 0;
    };
    bool Usable(Texture& t);
    TextureRef Upload(Entry& e, const Texture& t, bool ui);
    ShelfPacker::Spot PlaceInAtlas(int w, int h);

    std::unordered_map<const Texture*, Entry> mUi, mScene;
    // UI pictures vary in height: a shelf takes down to half its own.
    ShelfPacker mPacker{kAtlasPage, 50};
    std::vector<GLuint> mPages;                      // GL texture of each packer page
    std::unordered_map<GLuint, std::size_t> mSizes;  // bytes of every texture made here
    std::size_t mBytes = 0;
    GLint mMaxSize = 0;
};

}  // namespace eng::gl
