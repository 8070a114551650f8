/*
 * Turns resource paths into files under one root, and files into shared JSON, textures, sprites
 * and sounds. A load looks in its cache first, then resolves the path, reads or decodes the file,
 * and stores only a successful result, so a failed load is tried again on the next call. Sprites
 * are built on top of cached textures, which sets the order in which unused entries can be
 * released. Text overrides stand in front of the files for text and JSON.
 */
#include "engine/resources/resources.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes exact, which sounds need. A file that cannot be opened gives
// nullopt, while an empty one gives an empty string.
std::optional<std::string> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

// Drops caches entries that only the cache itself holds.
template <class Map>
std::size_t DropUnused(Map& cache) {
    std::size_t dropped = 0;
    for (auto it = cache.begin(); it != cache.end();) {
        // The map's own pointer counts as one, so a count of 1 means no caller holds the resource.
        // erase returns the next entry, which is why only the other branch advances.
        if (it->second.use_count() <= 1) {
            it = cache.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    return dropped;
}

}  // namespace

// The root is made canonical once, because Resolve compares it part by part with canonical file
// paths.
Resources::Resources(fs::path root) : mRoot(fs::weakly_canonical(std::move(root))) {}

// Refuses a bad path by its spelling before touching the disk, then returns the first candidate
// that is a regular file. Not finding one is silent; only refusals are logged.
std::optional<fs::path> Resources::Resolve(std::string_view path,
                                           const std::vector<std::string>& extensions) const {
    const fs::path relative{std::string(path)};
    bool escapes = path.empty() || relative.is_absolute() || relative.has_root_name();
    for (const auto& part : relative)
        if (part == "..") escapes = true;
    if (escapes) {
        Log::Error(Cat("Resources: refused path \"", path, "\" (must stay under the asset root)"));
        return std::nullopt;
    }
    for (const auto& ext : extensions) {
        fs::path candidate = mRoot / relative;
        // Appends to the whole name instead of replacing an extension: "a.b" with ".png" becomes
        // "a.b.png".
        if (!ext.empty()) candidate += ext;
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) continue;
        // A symbolic link may still point outside; compare the real location.
        const fs::path real = fs::weakly_canonical(candidate, ec);
        if (ec) continue;
        // Compares whole path parts, not characters: with root /data/assets, a file in
        // /data/assets2 stops at the last root part and is refused, though a plain string prefix
        // would match.
        auto [rootEnd, _] = std::mismatch(mRoot.begin(), mRoot.end(), real.begin(), real.end());
        if (rootEnd != mRoot.end()) {
            Log::Error(
                Cat("Resources: refused path \"", path, "\" (resolves outside the asset root)"));
            return std::nullopt;
        }
        return real;
    }
    return std::nullopt;
}

void Resources::OverrideText(std::string path, std::string text) {
    // LoadJson looks in its cache before the overrides, so an earlier parse has to go or it would
    // hide the new text. Callers holding the old document keep it. This also has to run before
    // path is moved from.
    mJson.erase(path);
    mOverrides[std::move(path)] = std::move(text);
}

// Not cached: without an override, each call reads the file again.
std::optional<std::string> Resources::LoadText(std::string_view path) {
    if (auto it = mOverrides.find(path); it != mOverrides.end()) return it->second;
    auto file = Resolve(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    return ReadFile(*file);
}

std::shared_ptr<const Json> Resources::LoadJson(std::string_view path) {
    if (auto it = mJson.find(path); it != mJson.end()) return it->second;
    std::optional<std::string> text;
    // An override is used without resolving the path, so it works even where no file exists.
    if (auto it = mOverrides.find(path); it != mOverrides.end()) {
        text = it->second;
    } else {
        auto file = Resolve(path, {".json", ""});
        if (!file) return nullptr;
        text = ReadFile(*file);
    }
    if (!text) return nullptr;
    auto parsed = ParseJson(*text, path);
    if (!parsed) return nullptr;
    auto shared = std::make_shared<const Json>(std::move(*parsed));
    mJson.emplace(std::string(path), shared);
    return shared;
}

void Resources::AddTextureGenerator(std::string prefix, TextureGenerator generator) {
    mGenerators.emplace_back(std::move(prefix), std::move(generator));
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    if (auto it = mTextures.find(path); it != mTextures.end()) return it->second;
    std::shared_ptr<Texture> texture;
    // The generators get a turn when there is no file or no decoder. A file that the decoder fails
    // on returns null without trying them.
    if (auto file = Resolve(path, {".png", ""}); file && mDecoder) {
        texture = mDecoder(*file);
    } else {
        for (auto& [prefix, generate] : mGenerators) {
            // Generators are tried in the order they were added; one that returns null passes the
            // path on to the next with a matching prefix.
            if (path.substr(0, prefix.size()) == prefix) {
                texture = generate(path);
                if (texture) break;
            }
        }
    }
    if (!texture) return nullptr;
    texture->path = std::string(path);
    mTextures.emplace(std::string(path), texture);
    return texture;
}

std::shared_ptr<Texture> Resources::DecodeFile(std::string_view path) const {
    if (!mDecoder) return nullptr;
    auto file = Resolve(path, {".png", ""});
    return file ? mDecoder(*file) : nullptr;
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path) {
    if (auto it = mSprites.find(path); it != mSprites.end()) return it->second;
    auto texture = LoadTexture(path);
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    const auto slash = path.rfind('/');
    // The name is the part after the last slash: "UI/Icon" gives "Icon", and a path without a
    // slash is used whole.
    sprite->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
    sprite->texture = texture;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width),
                    static_cast<float>(texture->height)};
    mSprites.emplace(std::string(path), sprite);
    return sprite;
}

std::shared_ptr<SoundClip> Resources::LoadSound(std::string_view path) {
    if (auto it = mSounds.find(path); it != mSounds.end()) return it->second;
    // The compressed copy first: the build makes one beside every sound it synthesises.
    auto file = Resolve(path, {".ogg", ".wav", ""});
    if (!file) return nullptr;
    auto bytes = ReadFile(*file);
    if (!bytes) return nullptr;
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                             bytes->size());
    // Chosen by the extension of the resolved file, not of the requested path; anything but ".ogg"
    // is treated as WAV. The Ogg reader takes its own copy because the clip keeps those bytes.
    auto clip = file->extension() == ".ogg"
                    ? ReadOggVorbis(std::vector<std::uint8_t>(view.begin(), view.end()), path)
                    : DecodeWav(view, path);
    if (!clip) return nullptr;
    clip->path = std::string(path);
    auto shared = std::make_shared<SoundClip>(std::move(*clip));
    mSounds.emplace(std::string(path), shared);
    return shared;
}

std::size_t Resources::UnloadUnused() {
    // Sprites hold textures, so sprites go first.
    std::size_t dropped = DropUnused(mSprites);
    // A texture used only by a dropped sprite has just fallen from two holders to one, so it goes
    // in the same call and both are counted.
    dropped += DropUnused(mTextures) + DropUnused(mSounds) + DropUnused(mJson);
    return dropped;
}

void Resources::CollectGarbage() {
    ++mGcRequests;
    UnloadUnused();
}

// Overrides are not cached resources and are left out.
std::size_t Resources::cachedCount() const {
    return mJson.size() + mTextures.size() + mSprites.size() + mSounds.size();
}

}  // namespace eng
