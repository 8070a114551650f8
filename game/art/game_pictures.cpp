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
    Drawer draw;
    glm::vec4 border{0.0f};
};

const std::vector<Fixed>& FixedPictures() {
    static const std::vector<Fixed> table = {
        {"Texture2D/UIMain/Countdown3", [](eng::FontLibrary& f) { return DrawCountdown(f, "3"); }},
        {"Texture2D/UIMain/Countdown2", [](eng::FontLibrary& f) { return DrawCountdown(f, "2"); }},
        {"Texture2D/UIMain/Countdown1", [](eng::FontLibrary& f) { return DrawCountdown(f, "1"); }},
        {"Texture2D/UIMain/CountdownGo",
         [](eng::FontLibrary& f) { return DrawCountdown(f, "GO"); }},
        {"Texture2D/UIMain/Star", [](eng::FontLibrary&) { return DrawStar(); }},
        {"Texture2D/UIMain/Diamond", [](eng::FontLibrary&) { return DrawDiamond(); }},
        {"Texture2D/UIMain/Box", [](eng::FontLibrary&) { return DrawGiftBox(); }},
        {"Texture2D/UIMain/BoxLid", [](eng::FontLibrary&) { return DrawGiftBoxLid(); }},
        {"Texture2D/Effect/box_di", [](eng::FontLibrary&) { return DrawGiftBox(false); }},
        {"Texture2D/Effect/boxgai", [](eng::FontLibrary&) { return DrawGiftBoxLid(false); }},
        {"Texture2D/Effect/box_di_green", [](eng::FontLibrary&) { return DrawGiftBox(true); }},
        {"Texture2D/Effect/box_gai_green", [](eng::FontLibrary&) { return DrawGiftBoxLid(true); }},
        {"Texture2D/Backdrop/Sky", [](eng::FontLibrary&) { return DrawSkyBackdrop(); }},
        {"Texture2D/UI/Panel", [](eng::FontLibrary&) { return DrawPanel(); }, {32, 36, 32, 32}},
        {"Texture2D/UI/Button", [](eng::FontLibrary&) { return DrawButton(); }, {40, 48, 40, 40}},
        {"Texture2D/UI/Dot", [](eng::FontLibrary&) { return DrawDot(); }},
        {"Texture2D/UI/Particle", [](eng::FontLibrary&) { return DrawParticle(); }},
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

}  // namespace

// ---- registration ----

void RegisterGamePictures(eng::Resources& resources, eng::FontLibrary& fonts) {
    eng::RegisterMeshTypes();
    eng::Resources* res = &resources;
    // Painting an icon costs tens of milliseconds, and screens release theirs when they close,
    // so painted icons are kept: a shop opened again draws at once (49 + 37 icons, ~22 MB).
    auto icons =
        std::make_shared<std::map<std::string, std::shared_ptr<eng::Texture>, std::less<>>>();
    resources.AddTextureGenerator(std::string(kIconPrefix), [res, icons](std::string_view path) {
        if (auto it = icons->find(path); it != icons->end()) return it->second;
        auto icon = PaintModelIcon(*res, IconModel(path.substr(kIconPrefix.size())));
        if (icon) icons->emplace(std::string(path), icon);
        return icon;
    });
    // The resource cache cuts sprites with no border, so the sliced ones are cut here and held
    // by the generators: they stay cached, border and all, for as long as `resources` lives.
    auto pinned = std::make_shared<std::vector<std::shared_ptr<eng::Sprite>>>();
    for (const Fixed& f : FixedPictures()) {
        resources.AddTextureGenerator(
            std::string(f.path),
            [&f, &fonts, pinned](std::string_view path) -> std::shared_ptr<eng::Texture> {
                if (path != f.path) return nullptr;  // a longer name under the same prefix
                return f.draw(fonts);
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
    auto icon = eng::PaintIcon(*root, {.size = size});
    if (!icon) eng::Log::Warning(eng::Cat("pictures: model ", path, " gave no icon"));
    return icon;
}
