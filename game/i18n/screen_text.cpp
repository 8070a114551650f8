/*
 * Writes a caption and its value through the language manager, or builds one from the key itself
 * when there is none, leaving the element's font as it is.
 */
#include "game/i18n/screen_text.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "engine/ui/text.h"
#include "game/i18n/language_manager.h"

namespace ScreenText {

void SetMsg(eng::Text* text, std::string_view key, std::string_view value) {
    if (!text) {
        eng::Log::Warning(eng::Cat("ScreenText::SetMsg(\"", key,
                                   "\"): no text element; check the screen's template reference"));
        return;
    }
    if (const LanguageManager* languages = LanguageManager::Instance) {
        languages->SetTextMsg(text, key, value);
        return;
    }
    std::string shown(key);
    // A key with a placeholder is filled in place, any other gets the value appended: with 3,
    // "LEVEL " shows "LEVEL 3" and "Day xxx" shows "Day 3".
    if (shown.find("{}") == std::string::npos && shown.find("xxx") == std::string::npos) {
        shown.append(value);
    } else {
        shown = LanguageManager::FillPlaceholder(std::move(shown), value);
    }
    text->text = std::move(shown);
}

void SetMsg(eng::Text* text, std::string_view key, int value) {
    SetMsg(text, key, std::to_string(value));
}

}  // namespace ScreenText
