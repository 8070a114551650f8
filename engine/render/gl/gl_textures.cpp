/*
 * Keeps GPU copies of pictures in two maps keyed by Texture address, one for the UI and one for
 * meshes. ForUi and ForScene return the cached place while the version matches; otherwise Usable
 * checks the pixels and Upload writes them to a texture of their own or, for small UI pictures, to
 * a slot in a shared atlas page. GL textures are made by Create, which records their size in
 * mSizes and mBytes, and leave through Destroy or Release, so the byte count stays in step.
 * Uploading and deleting need the GL context to be current.
 */
#include "engine/render/gl/gl_textures.h"

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eng::gl {

namespace {

std::string NameOf(const Texture& t) {
    return t.path.empty() ? std::string("(made in code)") : t.path;
}

// Loads levels 1.. of an RGBA8 texture whose level 0 is `pixels`, each a 2x2 box filter of the
// one above, as glGenerateMipmap would: that call costs a software driver a shader of its own
// on first use, longer than the whole of what it filters for our small pictures.
void UploadSmallerLevels(int width, int height, const std::uint8_t* pixels, bool sub) {
    // Points at the caller's pixels for the first pass and at the previous level after that; width
    // and height describe whatever it points at.
    const std::uint8_t* above = pixels;
    std::vector<std::uint8_t> level, kept;
    // Runs until both sides are 1: a 4x1 picture gets levels of 2x1 and 1x1.
    for (int mip = 1; width > 1 || height > 1; ++mip) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        level.resize(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y) {
            // The clamp matters once a side has shrunk to 1: both samples then read the same row
            // instead of running past the end.
            const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
            for (int x = 0; x < w; ++x) {
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                auto at = [&](int sx, int sy) {
                    return &above[(static_cast<std::size_t>(sy) * width + sx) * 4];
                };
                const std::uint8_t *a = at(x0, y0), *b = at(x1, y0), *c = at(x0, y1),
                                   *d = at(x1, y1);
                std::uint8_t* out = &level[(static_cast<std::size_t>(y) * w + x) * 4];
                // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives 11.
                for (int k = 0; k < 4; ++k)
                    out[k] = static_cast<std::uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
            }
        }
        // Rewrites levels that already have storage; otherwise each level is allocated here.
        if (sub)
            glTexSubImage2D(GL_TEXTURE_2D, mip, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE,
                            level.data());
        else
            glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         level.data());
        // The new level has to outlive the next resize, so it moves into kept, and above is
        // pointed there only after the swap.
        kept.swap(level);
        above = kept.data();
        width = w, height = h;
    }
}

}  // namespace

TextureCache::~TextureCache() { Release(); }

// mSizes lists own textures and atlas pages alike, so deleting its keys covers everything and the
// maps need only be cleared. The packer and mPages are emptied together because a packer page
// number indexes mPages. Ids handed out earlier are stale afterwards.
void TextureCache::Release() {
    for (auto& [id, bytes] : mSizes) glDeleteTextures(1, &id);
    mSizes.clear();
    mUi.clear();
    mScene.clear();
    mPages.clear();
    mPacker.Clear();
    mBytes = 0;
}

// Leaves the new texture bound. Null pixels reserve storage with undefined contents, which is how
// atlas pages start.
GLuint TextureCache::Create(int width, int height, GLenum internalFormat, GLenum format,
                            const void* pixels, bool mipmaps, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // Rows are tightly packed; with GL's default alignment of 4, a single-channel row whose width
    // is not a multiple of 4 would be read skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    if (mipmaps && pixels && internalFormat == GL_RGBA8 && format == GL_RGBA)
        UploadSmallerLevels(width, height, static_cast<const std::uint8_t*>(pixels), false);
    else if (mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
    const std::size_t texel = internalFormat == GL_R8 ? 1 : 4;
    std::size_t bytes = static_cast<std::size_t>(width) * height * texel;
    // The smaller levels add about a third: 256x256 RGBA8 counts 262144 + 87381 bytes.
    if (mipmaps) bytes += bytes / 3;
    mSizes[id] = bytes;
    mBytes += bytes;
    return id;
}

// An id that is not on record, such as 0 or one already destroyed, is ignored, so the byte count
// cannot be reduced twice.
void TextureCache::Destroy(GLuint id) {
    auto it = mSizes.find(id);
    if (it == mSizes.end()) return;
    mBytes -= it->second;
    mSizes.erase(it);
    glDeleteTextures(1, &id);
}

bool TextureCache::Usable(Texture& t) {
    // Asked on first use rather than at construction, when a GL context may not exist yet.
    if (!mMaxSize) glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxSize);
    t.Pixels();  // a picture drawn in code is painted when first drawn
    // Negative sides become 0 before the cast, which would otherwise wrap them to huge sizes.
    const std::size_t want = static_cast<std::size_t>(std::max(t.width, 0)) *
                             static_cast<std::size_t>(std::max(t.height, 0)) * 4;
    if (t.width <= 0 || t.height <= 0 || t.rgba.size() != want) {
        if (warn)
            warn(Cat("render: texture ", NameOf(t), " is ", t.width, "x", t.height, " with ",
                     t.rgba.size(), " bytes of pixels (want w*h*4) — not drawn"));
        return false;
    }
    if (t.width > mMaxSize || t.height > mMaxSize) {
        if (warn)
            warn(Cat("render: texture ", NameOf(t), " is ", t.width, "x", t.height,
                     ", larger than the GPU's ", mMaxSize, " — not drawn"));
        return false;
    }
    return true;
}

// Callers keep w and h within a page (kAtlasMaxSide plus the edge copies).
ShelfPacker::Spot TextureCache::PlaceInAtlas(int w, int h) {
    const ShelfPacker::Spot spot = mPacker.Place(w, h).value_or(ShelfPacker::Spot{0, 0, 0});
    // Gives every page the packer has opened a GL texture, so the returned page number is a valid
    // index into mPages.
    while (static_cast<int>(mPages.size()) < mPacker.pageCount())
        mPages.push_back(Create(kAtlasPage, kAtlasPage, GL_RGBA8, GL_RGBA, nullptr, false, false));
    return spot;
}

// Expects a picture that passed Usable. The entry's page tells who owns ref.id: -1 means this
// entry alone, anything else a page shared with other pictures.
TextureRef TextureCache::Upload(Entry& e, const Texture& t, bool ui) {
    const bool atlas = ui && t.width <= kAtlasMaxSide && t.height <= kAtlasMaxSide;
    if (!atlas) {
        // Same size means the storage can be overwritten in place, which keeps the id unchanged
        // for whoever already holds it.
        const bool sameSize =
            e.page < 0 && e.ref.id && e.ref.width == t.width && e.ref.height == t.height;
        if (sameSize) {
            glBindTexture(GL_TEXTURE_2D, e.ref.id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t.width, t.height, GL_RGBA, GL_UNSIGNED_BYTE,
                            t.rgba.data());
            if (!ui) UploadSmallerLevels(t.width, t.height, t.rgba.data(), true);
        } else {
            // Only an own texture may be destroyed; for an atlas entry ref.id is the whole page,
            // and its neighbours would vanish too.
            if (e.page < 0 && e.ref.id) Destroy(e.ref.id);
            e.ref.id = Create(t.width, t.height, GL_RGBA8, GL_RGBA, t.rgba.data(), !ui, !ui);
        }
        e.page = -1;
        e.ref.uv = {0.0f, 0.0f, 1.0f, 1.0f};
    } else {
        // A one-pixel copy of the edge around each picture keeps filtering from bleeding in
        // the neighbours.
        const int w = t.width + 2, h = t.height + 2;
        int page = e.page, x = 0, y = 0;
        // A picture of unchanged size goes back into its slot. The slot's corner is recovered from
        // the uv, which starts one pixel inside: for x = 10 the uv is 11 / 1024, which scales back
        // to 11, less 1 gives 10. The added 0.5 absorbs float error.
        if (e.page >= 0 && e.slotW == w && e.slotH == h) {
            x = static_cast<int>(e.ref.uv.x * kAtlasPage + 0.5f) - 1;
            y = static_cast<int>(e.ref.uv.y * kAtlasPage + 0.5f) - 1;
        } else {
            if (e.page < 0 && e.ref.id) Destroy(e.ref.id);
            const ShelfPacker::Spot spot = PlaceInAtlas(w, h);
            page = spot.page, x = spot.x, y = spot.y;
        }
        std::vector<std::uint8_t> padded(static_cast<std::size_t>(w) * h * 4);
        for (int row = 0; row < h; ++row) {
            // The first and last padded rows repeat the picture's edge rows: for a height of 3,
            // rows 0 to 4 read 0, 0, 1, 2, 2.
            const int sy = std::clamp(row - 1, 0, t.height - 1);
            std::uint8_t* dst = &padded[static_cast<std::size_t>(row) * w * 4];
            const std::uint8_t* src = &t.rgba[static_cast<std::size_t>(sy) * t.width * 4];
            std::memcpy(dst + 4, src, static_cast<std::size_t>(t.width) * 4);
            // The end pixels of each row are doubled sideways; with the repeated rows this fills
            // the corners as well.
            std::memcpy(dst, src, 4);
            std::memcpy(dst + (w - 1) * 4, src + (t.width - 1) * 4, 4);
        }
        glBindTexture(GL_TEXTURE_2D, mPages[page]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, padded.data());
        e.page = page;
        e.slotW = w, e.slotH = h;
        e.ref.id = mPages[page];
        const float p = static_cast<float>(kAtlasPage);
        // The uv leaves out the edge copies, so the picture keeps its exact size when drawn.
        e.ref.uv = {(x + 1) / p, (y + 1) / p, (x + 1 + t.width) / p, (y + 1 + t.height) / p};
    }
    e.ref.width = t.width;
    e.ref.height = t.height;
    e.version = t.version;
    return e.ref;
}

// The map is keyed by raw address, so the weak pointer in the entry is what proves that it still
// belongs to this picture. A null texture gives a ref with id 0.
TextureRef TextureCache::ForUi(const std::shared_ptr<Texture>& texture) {
    if (!texture) return {};
    auto [it, fresh] = mUi.try_emplace(texture.get());
    Entry& e = it->second;
    // The same address may now hold a different picture than the one uploaded.
    if (!fresh && (e.texture.expired() || e.texture.lock() != texture)) {
        if (e.page < 0 && e.ref.id) Destroy(e.ref.id);
        e = Entry{};
        fresh = true;
    }
    if (!fresh && e.version == texture->version && e.ref.id) return e.ref;
    if (!fresh && e.version == texture->version && !e.ref.id) return {};  // known broken
    e.texture = texture;
    if (!Usable(*texture)) {
        // Recording the version of a failed picture stops it from being checked and warned about
        // again until its version moves.
        e.version = texture->version;
        if (e.page < 0 && e.ref.id) Destroy(e.ref.id);
        e.ref = {};
        e.page = -1;
        return {};
    }
    const TextureRef r = Upload(e, *texture, true);
    texture->gpuId = r.id;
    texture->DropPixels();  // the GPU holds them; a picture drawn in code can paint them again
    return r;
}

// Works as ForUi does, but these entries never lie in the atlas, so their ids can be destroyed
// without looking at page.
TextureRef TextureCache::ForScene(const std::shared_ptr<Texture>& texture) {
    if (!texture) return {};
    auto [it, fresh] = mScene.try_emplace(texture.get());
    Entry& e = it->second;
    if (!fresh && (e.texture.expired() || e.texture.lock() != texture)) {
        if (e.ref.id) Destroy(e.ref.id);
        e = Entry{};
        fresh = true;
    }
    if (!fresh && e.version == texture->version && e.ref.id) return e.ref;
    if (!fresh && e.version == texture->version && !e.ref.id) return {};  // known broken
    e.texture = texture;
    if (!Usable(*texture)) {
        e.version = texture->version;
        if (e.ref.id) Destroy(e.ref.id);
        e.ref = {};
        return {};
    }
    const TextureRef r = Upload(e, *texture, false);
    // Fills gpuId only when it is empty, so an id set by the UI copy is kept.
    if (!texture->gpuId) texture->gpuId = r.id;
    texture->DropPixels();
    return r;
}

void TextureCache::ForgetUnused() {
    for (auto* map : {&mUi, &mScene}) {
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.texture.expired()) {
                // Atlas slots are not reused; a page lives as long as the renderer.
                if (it->second.page < 0 && it->second.ref.id) Destroy(it->second.ref.id);
                it = map->erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace eng::gl
