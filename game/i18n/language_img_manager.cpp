/*
 * Resolves an image key in two steps: the language manager maps it to a file name, then the
 * resources load that file from the picture folder. The language is read on each call, so a
 * request after a language change uses the new table, while sprites already handed out are not
 * updated from here.
 */
#include "game/i18n/language_img_manager.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "game/i18n/language_manager.h"

void LanguageImgManager::OnAwake() { mSlot.Claim(); }

void LanguageImgManager::OnDestroy() { mSlot.Release(); }

std::shared_ptr<eng::Sprite> LanguageImgManager::GetSprite(std::string_view name) const {
    const LanguageManager* language = LanguageManager::Instance;
    if (!language) {
        eng::Log::Error(eng::Cat("language: picture \"", name,
                                 "\" asked for with no LanguageManager in the scene"));
        return nullptr;
    }
    const std::string& file = language->GetImgLanguage(name);
    // An empty name means there is no picture; stopping here avoids trying to load the bare folder
    // path.
    if (file.empty()) {
        eng::Log::Warning(eng::Cat("language: no picture for image key \"", name, "\" in ",
                                   LanguageManager::ImgTableName(language->CurLanguageType)));
        return nullptr;
    }
    eng::Resources* resources = eng::svc().resources;
    if (!resources) return nullptr;
    const std::string path = eng::Cat(kFolder, file);
    auto sprite = resources->LoadSprite(path);
    if (!sprite) {
        eng::Log::Warning(eng::Cat("language: picture ", path, " for \"", name,
                                   "\" could not be loaded or drawn"));
    }
    return sprite;
}
