#pragma once
// Pictures with words on them, looked up by image key in the current language's image table:
//   ImgNewRecord->sprite = LanguageImgManager::Instance->GetSprite("NewRecord");
// The table names a file under "Texture2D/LanguageTexture/"; the pictures are drawn in code on
// first use (RegisterLanguagePictures), not shipped.
#include <memory>
#include <string_view>

#include "engine/resources/sprite.h"
#include "engine/scene/component.h"
#include "game/core/scene_instance.h"

class LanguageImgManager : public eng::Component {
public:
    static inline LanguageImgManager* Instance = nullptr;
    static constexpr std::string_view kFolder = "Texture2D/LanguageTexture/";

    void OnAwake() override;
    void OnDestroy() override;

    // The picture for an image key in the current language; null (logged) when the key has no
    // picture, there is no language manager, or the picture cannot be made.
    std::shared_ptr<eng::Sprite> GetSprite(std::string_view name) const;

private:
    SceneInstance<LanguageImgManager> mSlot{Instance, this};
};
