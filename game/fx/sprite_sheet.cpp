/*
 * Turns a resource path into its sprites by three routes: without JSON the picture itself becomes
 * the one sprite, a string entry loads another picture, and a rect entry makes a sprite that
 * shares the sheet's texture. A bad entry is skipped with a warning so the rest keep their order;
 * a missing service, a missing "frames" array or a missing sheet picture ends with an empty list.
 */
#include "game/fx/sprite_sheet.h"

#include <string>

#include "engine/core/check.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

namespace {

// Takes the part after the last slash: "Texture2D/UIMain/FrameNewrecord001" gives
// "FrameNewrecord001", and a path without a slash comes back whole.
std::string SpriteName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

std::vector<std::shared_ptr<eng::Sprite>> LoadAllSprites(std::string_view path) {
    std::vector<std::shared_ptr<eng::Sprite>> sprites;
    eng::Resources* res = eng::svc().resources;
    if (!SKY_CHECK(
            res, eng::Cat("LoadAllSprites(\"", path, "\"): no resources in svc()"),
            "the Application sets svc().resources; a test installs Resources on its asset root"))
        return sprites;
    const auto sheet = res->LoadJson(path);
    if (!sheet) {
        if (auto sprite = res->LoadSprite(path))
            sprites.push_back(std::move(sprite));
        else
            eng::Log::Warning(
                eng::Cat("Pictures \"", path, "\" not found (no picture, no frame list)"));
        return sprites;
    }
    if (!sheet->is_object() || !sheet->contains("frames") || !(*sheet)["frames"].is_array()) {
        eng::Log::Warning(
            eng::Cat("Frame list \"", path,
                     "\" has no \"frames\" array — expected {\"frames\": [[x, y, w, h], ...]}"));
        return sprites;
    }
    std::shared_ptr<eng::Texture> texture;  // loaded on the first rect
    const eng::Json& frames = (*sheet)["frames"];
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const eng::Json& f = frames[i];
        if (f.is_string()) {
            const std::string other = f.get<std::string>();
            if (auto sprite = res->LoadSprite(other))
                sprites.push_back(std::move(sprite));
            else
                eng::Log::Warning(eng::Cat("Frame list \"", path, "\" frame ", i, ": picture \"",
                                           other, "\" not found"));
            continue;
        }
        bool isRect = f.is_array() && f.size() == 4;
        // The size test comes first, so f[k] is read just for a four-element array, and the loop
        // ends at the first non-number.
        for (std::size_t k = 0; isRect && k < 4; ++k) isRect = f[k].is_number();
        if (!isRect) {
            eng::Log::Warning(eng::Cat("Frame list \"", path, "\" frame ", i,
                                       ": neither [x, y, w, h] nor a picture path — left out"));
            continue;
        }
        // Loading waits for a rect, so a list made up of picture paths needs no picture at its own
        // path.
        if (!texture && !(texture = res->LoadTexture(path))) {
            eng::Log::Warning(
                eng::Cat("Frame list \"", path, "\": its picture is missing — no frames"));
            return {};
        }
        const glm::vec4 rect{f[0].get<float>(), f[1].get<float>(), f[2].get<float>(),
                             f[3].get<float>()};
        // Rects may touch the picture's edge: in a picture 256 wide, x 128 with width 128 passes
        // because 128 + 128 = 256, but x 129 fails.
        if (!(rect.x >= 0 && rect.y >= 0 && rect.z > 0 && rect.w > 0 &&
              rect.x + rect.z <= static_cast<float>(texture->width) &&
              rect.y + rect.w <= static_cast<float>(texture->height))) {
            eng::Log::Warning(eng::Cat("Frame list \"", path, "\" frame ", i,
                                       ": rect lies outside the ", texture->width, "x",
                                       texture->height, " picture — left out"));
            continue;
        }
        auto sprite = std::make_shared<eng::Sprite>();
        // i counts list entries, skipped ones included, so leaving out entry 1 of three rects
        // gives names ending in _0 and _2.
        sprite->name = eng::Cat(SpriteName(path), "_", i);
        sprite->texture = texture;
        sprite->rect = rect;
        sprites.push_back(std::move(sprite));
    }
    return sprites;
}
