/*
 * Enters the localisation components in the type registry under their string names, at most once
 * per process and after the screen framework's own types.
 */
#include "game/i18n/i18n_registration.h"

#include "engine/scene/type_registry.h"
#include "game/i18n/language_img_manager.h"
#include "game/i18n/language_item.h"
#include "game/i18n/language_manager.h"
#include "game/i18n/rtl_mirror.h"
#include "game/i18n/ui_language_panel.h"
#include "game/ui/ui_registration.h"

void RegisterI18nTypes() {
    static bool done = false;
    if (done) return;
    // Set before any registering starts, so a nested call made from RegisterUiTypes would return
    // at once instead of entering the same names twice.
    done = true;
    RegisterUiTypes();
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    r.Register<LanguageManager>("LanguageManager")
        .Field("EnFont", &LanguageManager::EnFont)
        .Field("FrFont", &LanguageManager::FrFont)
        .Field("ArFont", &LanguageManager::ArFont);
    r.Register<LanguageImgManager>("LanguageImgManager");
    r.Register<LanguageItem>("LanguageItem")
        .Field("CurType", &LanguageItem::CurType)
        .Field("ImgSelectedPoint", &LanguageItem::ImgSelectedPoint);
    r.Register<RtlMirror>("RtlMirror");
    // The base is named by string, not by C++ type.
    r.Register<UILanguagePanel>("UILanguagePanel")
        .Inherit("UIBase")
        .Field("TxtTitle", &UILanguagePanel::TxtTitle);
}
