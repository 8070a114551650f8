#include "game/i18n/language_pictures.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/core/log.h"
#include "game/art/text_picture.h"
#include "game/i18n/language_form.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_manager.h"

namespace {

// Which image key of which language names `file`, and that key's text there.
std::optional<std::string> FromManager(const LanguageManager& manager, std::string_view file) {
    // The map is ordered by enum value, the same order as kAllLanguages in FromFiles, so a file
    // named by two languages resolves to the same language on both paths.
    for (const auto& [type, table] : manager.mDicLanguageImg) {
        for (const auto& [key, info] : table.mDicLanguage) {
            if (info.target != file) continue;
            const std::string& text = manager.GetTextLanguage(type, key);
            // The first entry naming the file ends the search even without a text; later tables
            // are not tried.
            if (text.empty()) return std::nullopt;
            return LanguageManager::Shape(type, text);
        }
    }
    return std::nullopt;
}

// Without a manager (tools, tests of the pictures alone) the table files are read directly.
std::optional<std::string> FromFiles(eng::Resources& resources, std::string_view file) {
    // Image tables are loaded one at a time until one names the file, and only that language's
    // text table is read.
    for (LanguageType type : kAllLanguages) {
        const LanguageForm images =
            LanguageForm::Load(resources, LanguageManager::ImgTableName(type));
        for (const auto& [key, info] : images.mDicLanguage) {
            if (info.target != file) continue;
            const LanguageForm texts =
                LanguageForm::Load(resources, LanguageManager::TextTableName(type));
            const std::string* text = texts.Find(key);
            if (!text || text->empty()) return std::nullopt;
            return LanguageManager::Shape(type, *text);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> LanguagePictureText(eng::Resources& resources, std::string_view file) {
    auto text = LanguageManager::Instance ? FromManager(*LanguageManager::Instance, file)
                                          : FromFiles(resources, file);
    if (!text) {
        eng::Log::Warning(eng::Cat("language: no image table names the picture \"", file,
                                   "\" with a text to draw (add its image key's text to the "
                                   "same language's text table)"));
    }
    return text;
}

std::shared_ptr<eng::Texture> DrawLanguagePicture(eng::FontLibrary& fonts, std::string_view text) {
    // The gold title look of the reward screens.
    const TextPictureStyle style{
        .size = 104.0f,
        .color = {1.0f, 0.93f, 0.35f, 1.0f},
        .colorBottom = {1.0f, 0.55f, 0.08f, 1.0f},
        .outline = {0.55f, 0.18f, 0.05f, 1.0f},
        .outlineWidth = 9.0f,
    };
    return MakeTextPicture(fonts, text, style);
}

void RegisterLanguagePictures(eng::Resources& resources, eng::FontLibrary& fonts) {
    eng::Resources* res = &resources;
    eng::FontLibrary* lib = &fonts;
    resources.AddTextureGenerator(
        std::string(LanguageImgManager::kFolder),
        [res, lib](std::string_view path) -> std::shared_ptr<eng::Texture> {
            const std::string_view file = path.substr(LanguageImgManager::kFolder.size());
            if (file.empty()) return nullptr;
            const auto text = LanguagePictureText(*res, file);
            if (!text) return nullptr;
            // A title's size is all a screen's layout needs of it, and painting one costs
            // milliseconds: once a text's size is known, later games of the process (a sweep's
            // many stores) paint it only if its pixels are ever read.
            static std::mutex mutex;
            static std::map<std::string, std::pair<int, int>, std::less<>> sizes;
            {
                const std::lock_guard lock(mutex);
                if (const auto it = sizes.find(*text); it != sizes.end())
                    return eng::Texture::Deferred(
                        it->second.first, it->second.second,
                        [lib, words = *text] { return DrawLanguagePicture(*lib, words); });
            }
            auto picture = DrawLanguagePicture(*lib, *text);
            if (picture) {
                const std::lock_guard lock(mutex);
                sizes.emplace(*text, std::pair(picture->width, picture->height));
            }
            return picture;
        });
}
