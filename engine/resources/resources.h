#pragma once
// Resources by path under the asset root: "Form/InitialLevel" -> <root>/Form/InitialLevel.json.
// Loaded resources are cached by path and shared; UnloadUnused() drops what nobody holds.
// Missing resources come back empty, as callers expect; a path that would leave the root is
// refused with a log line.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/resources/sound_clip.h"
#include "engine/resources/sprite.h"

namespace eng {

class Resources {
public:
    // Decodes an image file (PNG) into a texture; installed by whoever links an image library.
    using TextureDecoder = std::function<std::shared_ptr<Texture>(const std::filesystem::path&)>;
    // Draws a picture on first use for a path prefix ("Texture2D/UIIcon/"): gets the full path.
    using TextureGenerator = std::function<std::shared_ptr<Texture>(std::string_view path)>;

    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& root() const { return mRoot; }

    // The file a resource path names, trying `extensions` in order ("" = as given).
    // Refuses absolute paths, "..", and anything resolving outside the root.
    std::optional<std::filesystem::path> Resolve(std::string_view path,
                                                 const std::vector<std::string>& extensions) const;

    // Text of "Form/X" (.json, .txt or as given). Empty optional when missing.
    std::optional<std::string> LoadText(std::string_view path);
    // Parsed JSON ("Form/X", "Prefab/UI/UIStart", "Config/DeviceInfo"); null when missing or
    // not JSON (logged).
    std::shared_ptr<const Json> LoadJson(std::string_view path);
    // An object template is a JSON node tree; this is LoadJson under another name for clarity.
    std::shared_ptr<const Json> LoadTemplate(std::string_view path) { return LoadJson(path); }
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);
    std::shared_ptr<Texture> LoadTexture(std::string_view path);
    std::shared_ptr<SoundClip> LoadSound(std::string_view path);
    // The picture file at `path` (.png or as given) read by the decoder, uncached: null when
    // there is no such file or no decoder installed.
    std::shared_ptr<Texture> DecodeFile(std::string_view path) const;

    // Serves `text` for `path` in LoadText and LoadJson instead of the file: a tool tries a
    // changed table without touching the assets.
    void OverrideText(std::string path, std::string text);

    void SetTextureDecoder(TextureDecoder decoder) { mDecoder = std::move(decoder); }
    void AddTextureGenerator(std::string prefix, TextureGenerator generator);

    // Drops cached resources that no caller still holds. Returns how many went.
    std::size_t UnloadUnused();
    // The game asks for a full collection after big clean-ups; we have no collector, so this
    // only releases unused resources and counts the request.
    void CollectGarbage();
    std::size_t cachedCount() const;
    std::uint64_t gcRequests() const { return mGcRequests; }

private:
    template <class T>
    using Cache = std::map<std::string, std::shared_ptr<T>, std::less<>>;

    std::filesystem::path mRoot;
    Cache<const Json> mJson;
    Cache<Texture> mTextures;
    Cache<Sprite> mSprites;
    Cache<SoundClip> mSounds;
    TextureDecoder mDecoder;
    std::map<std::string, std::string, std::less<>> mOverrides;
    std::vector<std::pair<std::string, TextureGenerator>> mGenerators;
    std::uint64_t mGcRequests = 0;
};

}  // namespace eng
