#include "game/art/game_pictures.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/mesh/icon_painter.h"
#include "engine/mesh/mesh_registration.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/art/picture_painter.h"
#include "game/art/text_picture.h"

namespace {

constexpr std::string_view kIconPrefix = "Texture2D/UIIcon/";
constexpr std::string_view kPaintedFolder = "Painted/";

// The model behind an icon name. The new-record screen names its icons after catalog ids
// ("item121" is role 121, drawn as Ball21; "item221" is platform skin 221, Platform21); every
// other name is the model itself.
std::string IconModel(std::string_view name) {
    constexpr std::string_view kItem = "item";
    if (name.size() != kItem.size() + 3 || name.substr(0, kItem.size()) != kItem)
        return std::string(name);
    const std::string_view digits = name.substr(kItem.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::string(name);
    const std::string_view number = digits.substr(1);
    if (digits[0] == '1') return "Ball" + std::string(number);
    if (digits[0] == '2') return "Platform" + std::string(number);
    return std::string(name);
}

using Drawer = std::function<std::shared_ptr<eng::Texture>(eng::FontLibrary&)>;

struct Fixed {
    std::string_view path;
    glm::ivec2 size;  // what `draw` paints, so the picture is placed before it is painted
    Drawer draw;
    glm::vec4 border{0.0f};
};

const std::vector<Fixed>& FixedPictures() {
    static const std::vector<Fixed> table = {
        {"Texture2D/UIMain/Countdown3",
         {256, 256},
         [](eng::FontLibrary& f) { return DrawCountdown(f, "3"); }},
        {"Texture2D/UIMain/Countdown2",
         {256, 256},
         [](eng::FontLibrary& f) { return DrawCountdown(f, "2"); }},
        {"Texture2D/UIMain/Countdown1",
         {256, 256},
         [](eng::FontLibrary& f) { return DrawCountdown(f, "1"); }},
        {"Texture2D/UIMain/CountdownGo",
         {384, 256},
         [](eng::FontLibrary& f) { return DrawCountdown(f, "GO"); }},
        {"Texture2D/UIMain/Star", {256, 256}, [](eng::FontLibrary&) { return DrawStar(); }},
        {"Texture2D/UIMain/Diamond", {256, 256}, [](eng::FontLibrary&) { return DrawDiamond(); }},
        {"Texture2D/UIMain/Box", {256, 256}, [](eng::FontLibrary&) { return DrawGiftBox(); }},
        {"Texture2D/UIMain/BoxLid", {256, 192}, [](eng::FontLibrary&) { return DrawGiftBoxLid(); }},
        {"Texture2D/Effect/box_di",
         {256, 256},
         [](eng::FontLibrary&) { return DrawGiftBox(false); }},
        {"Texture2D/Effect/boxgai",
         {256, 192},
         [](eng::FontLibrary&) { return DrawGiftBoxLid(false); }},
        {"Texture2D/Effect/box_di_green",
         {256, 256},
         [](eng::FontLibrary&) { return DrawGiftBox(true); }},
        {"Texture2D/Effect/box_gai_green",
         {256, 192},
         [](eng::FontLibrary&) { return DrawGiftBoxLid(true); }},
        {"Texture2D/Backdrop/Sky", {256, 512}, [](eng::FontLibrary&) { return DrawSkyBackdrop(); }},
        {"Texture2D/UI/Panel",
         {96, 96},
         [](eng::FontLibrary&) { return DrawPanel(); },
         {32, 36, 32, 32}},
        {"Texture2D/UI/Button",
         {128, 128},
         [](eng::FontLibrary&) { return DrawButton(); },
         {40, 48, 40, 40}},
        {"Texture2D/UI/Dot", {64, 64}, [](eng::FontLibrary&) { return DrawDot(); }},
        {"Texture2D/UI/Disc", {512, 512}, [](eng::FontLibrary&) { return DrawDisc(); }},
        {"Texture2D/UI/VideoBadge", {128, 128}, [](eng::FontLibrary&) { return DrawVideoBadge(); }},
        {"Texture2D/UI/Particle", {64, 64}, [](eng::FontLibrary&) { return DrawParticle(); }},
    };
    return table;
}

// A scene of its own for building a model to paint: the engine's services point at it (and at
// the given resources) while it lives, and at the previous ones again once it is gone.
class ScratchScene {
public:
    explicit ScratchScene(eng::Resources& resources)
        : mScene(eng::svc().scene), mResources(eng::svc().resources) {
        mScratch.emplace();
        eng::svc().scene = &*mScratch;
        eng::svc().resources = &resources;
    }
    ~ScratchScene() {
        mScratch.reset();  // its nodes go while handles still resolve against it
        eng::svc().scene = mScene;
        eng::svc().resources = mResources;
    }
    ScratchScene(const ScratchScene&) = delete;
    ScratchScene& operator=(const ScratchScene&) = delete;

private:
    eng::Scene* mScene;
    eng::Resources* mResources;
    std::optional<eng::Scene> mScratch;
};

// The build paints the pictures ahead (tools/pictures) into "Painted/<path>.png": a program that
// reads picture files decodes those instead of painting.
std::shared_ptr<eng::Texture> PaintedAhead(eng::Resources& resources, std::string_view path,
                                           glm::ivec2 size) {
    auto texture = resources.DecodeFile(eng::Cat(kPaintedFolder, path));
    if (!texture) return nullptr;
    if (texture->width == size.x && texture->height == size.y) return texture;
    eng::Log::Info(eng::Cat("pictures: ", kPaintedFolder, path, " is ", texture->width, "x",
                            texture->height, ", not ", size.x, "x", size.y, "; painting it"));
    return nullptr;
}

// The icon of `model`, painted (or read) when first wanted. Null (logged) at once when the model
// file is missing, as PaintModelIcon.
std::shared_ptr<eng::Texture> DeferredModelIcon(eng::Resources& resources,
                                                std::weak_ptr<bool> alive, std::string model) {
    if (model.empty() || !resources.LoadTemplate(eng::Cat("Mesh/", model))) {
        eng::Log::Warning(eng::Cat("pictures: no icon for \"", model, "\": model file Mesh/", model,
                                   ".json not found under the asset root"));
        return nullptr;
    }
    eng::Resources* res = &resources;
    return eng::Texture::Deferred(
        kIconSize, kIconSize,
        [res, alive = std::move(alive),
         model = std::move(model)]() -> std::shared_ptr<eng::Texture> {
            if (alive.expired()) return nullptr;
            if (auto ahead =
                    PaintedAhead(*res, eng::Cat(kIconPrefix, model), {kIconSize, kIconSize}))
                return ahead;
            return PaintModelIcon(*res, model, kIconSize);
        });
}

}  // namespace

// ---- registration ----

void RegisterGamePictures(eng::Resources& resources, eng::FontLibrary& fonts) {
    eng::RegisterMeshTypes();
    eng::Resources* res = &resources;
    // Pictures are painted when first drawn (or their pixels asked for), which may be after
    // `resources` is gone for a texture someone kept: its painter then gives nothing.
    auto alive = std::make_shared<bool>(true);
    // Painting an icon costs milliseconds, and screens release theirs when they close, so
    // icons once made are kept: a shop opened again draws at once.
    auto icons =
        std::make_shared<std::map<std::string, std::shared_ptr<eng::Texture>, std::less<>>>();
    resources.AddTextureGenerator(
        std::string(kIconPrefix), [res, icons, alive](std::string_view path) {
            if (auto it = icons->find(path); it != icons->end()) return it->second;
            auto icon = DeferredModelIcon(*res, std::weak_ptr<bool>(alive),
                                          IconModel(path.substr(kIconPrefix.size())));
            if (icon) icons->emplace(std::string(path), icon);
            return icon;
        });
    // The resource cache cuts sprites with no border, so the sliced ones are cut here and held
    // by the generators: they stay cached, border and all, for as long as `resources` lives.
    auto pinned = std::make_shared<std::vector<std::shared_ptr<eng::Sprite>>>();
    for (const Fixed& f : FixedPictures()) {
        resources.AddTextureGenerator(
            std::string(f.path),
            [&f, &fonts, res, pinned,
             alive](std::string_view path) -> std::shared_ptr<eng::Texture> {
                if (path != f.path) return nullptr;  // a longer name under the same prefix
                std::weak_ptr<bool> live = alive;
                return eng::Texture::Deferred(
                    f.size.x, f.size.y, [&f, &fonts, res, live]() -> std::shared_ptr<eng::Texture> {
                        if (live.expired()) return nullptr;
                        if (auto ahead = PaintedAhead(*res, f.path, f.size)) return ahead;
                        return f.draw(fonts);
                    });
            });
    }
    for (const Fixed& f : FixedPictures()) {
        if (f.border == glm::vec4(0.0f)) continue;
        if (auto sprite = resources.LoadSprite(f.path)) {
            sprite->border = f.border;
            pinned->push_back(std::move(sprite));
        }
    }
}

std::vector<std::string> GamePictureNames(const eng::Resources& resources) {
    std::vector<std::string> names;
    for (const Fixed& f : FixedPictures()) names.emplace_back(f.path);
    std::vector<std::string> icons;
    std::error_code ec;
    const auto meshDir = resources.root() / "Mesh";
    for (const auto& entry : std::filesystem::directory_iterator(meshDir, ec)) {
        if (entry.path().extension() == ".json")
            icons.push_back(std::string(kIconPrefix) + entry.path().stem().string());
    }
    std::sort(icons.begin(), icons.end());
    names.insert(names.end(), icons.begin(), icons.end());
    return names;
}

glm::vec4 GamePictureBorder(std::string_view path) {
    for (const Fixed& f : FixedPictures())
        if (f.path == path) return f.border;
    return glm::vec4(0.0f);
}

std::shared_ptr<eng::Texture> PaintModelIcon(eng::Resources& resources, std::string_view model,
                                             int size) {
    const std::string path = eng::Cat("Mesh/", model);
    auto tree = model.empty() ? nullptr : resources.LoadTemplate(path);
    if (!tree) {
        eng::Log::Warning(eng::Cat("pictures: no icon for \"", model, "\": model file ", path,
                                   ".json not found under the asset root"));
        return nullptr;
    }
    ScratchScene scratch(resources);
    eng::Node* root = eng::Templates::InstantiateJson(*tree, nullptr, path);
    if (!root) return nullptr;
    // Icons are drawn about as large as they are painted, so 2x2 samples a pixel smooth the
    // edges enough; small ones get more.
    auto icon = eng::PaintIcon(*root, {.size = size, .supersample = size > 64 ? 2 : 3});
    if (!icon) eng::Log::Warning(eng::Cat("pictures: model ", path, " gave no icon"));
    return icon;
}
