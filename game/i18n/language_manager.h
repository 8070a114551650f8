#pragma once
// Every visible text of the game is looked up here by key in the table of the current language:
//
//   LanguageManager::Instance->SetTextMsg(m_TextLevel, "LEVEL ", level);   // "LEVEL {}" filled
//   title->text = LanguageManager::Instance->GetTextLanguage(title, "Language");
//
// Screens deriving UIBase may use UIBase::Localize / SetLocalized instead: the manager installs
// itself as their lookup. Arabic and Urdu texts come back shaped (presentation forms, display
// order) and are drawn as they stand; placeholders are filled after shaping, so a number put in
// is never reordered. A missing key gives "" (no fallback to another language).
//
// One per process: the first manager awoken becomes Instance and survives scene reloads; the
// tables are read once, when it wakes.
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/core/scene_instance.h"
#include "game/i18n/language_form.h"
#include "game/i18n/language_type.h"

namespace eng {
class Text;
}

class LanguageManager : public eng::Component {
public:
    // The manager; set by the first one awoken, cleared when it goes.
    static inline LanguageManager* Instance = nullptr;

    // Editor-set font files (looked up in the font folder, the default chain behind them):
    // English and Hindi, French, Arabic and Urdu. Urdu needs a Naskh face: the Nastaliq one
    // has almost none of the presentation forms the shaped text is made of.
    std::string EnFont = "NotoSans-Regular.ttf";
    std::string FrFont = "NotoSans-Regular.ttf";
    std::string ArFont = "NotoNaskhArabic-Regular.ttf";

    LanguageType CurLanguageType = LanguageType::English;
    std::map<LanguageType, LanguageForm> mDicLanguageTxt;
    std::map<LanguageType, LanguageForm> mDicLanguageImg;

    ~LanguageManager() override;
    // Becomes Instance (a second manager logs "Destroy!!!!!!!" and does nothing), keeps its node
    // across scene reloads, reads the ten tables and takes the stored language.
    void OnAwake() override;
    void OnDestroy() override;

    // Makes targetType current, sends LanguageChange, then stores it. The current language
    // again does nothing; a value that names no language is logged and ignored.
    void ChangeLanguage(LanguageType targetType);

    // The raw text for msg in language type; "" when the key or the table is missing.
    const std::string& GetTextLanguage(LanguageType type, std::string_view msg) const;
    // The text for msg in the current language, shaped for Arabic and Urdu. Sets the font of
    // `text` for the current language when one is given (the string is not put into it).
    std::string GetTextLanguage(eng::Text* text, std::string_view msg) const;
    // Puts the text for msg into `text`, with its placeholder filled by format: every "{}" when
    // there is one, else every "xxx", else the text as it stands. Sets the font too.
    void SetTextMsg(eng::Text* text, std::string_view msg, std::string_view format) const;
    void SetTextMsg(eng::Text* text, std::string_view msg, int value) const;
    // Gives `text` the English font (for texts shown untranslated).
    void SetEnFont(eng::Text* text) const;

    // Picture file name (under "Texture2D/LanguageTexture/") for an image key; "" when none.
    const std::string& GetImgLanguage(std::string_view name) const;
    const std::string& GetImgLanguage(LanguageType type, std::string_view name) const;

    // The font file for a language, and setting it on a text element (null: nothing).
    const std::string& FontFor(LanguageType type) const;
    void SetFont(eng::Text* text) const;

    // Reads the ten tables again (tables already registered are kept, as at start).
    void ReadTables();

    // --- helpers, also for callers with no manager at hand ---
    // Right-to-left shaping for Arabic and Urdu; other languages come back unchanged.
    static std::string Shape(LanguageType type, std::string_view text);
    // The filling rule of SetTextMsg on a string.
    static std::string FillPlaceholder(std::string text, std::string_view format);
    // The shaped text for msg in the current language; "" (logged once) with no manager.
    static std::string Tr(std::string_view msg);
    // Numbers are written in one set of digits per language: Arabic in its own (٠١٢…), the
    // others in Latin ones. Texts put in through the manager follow it; these are for numbers
    // put into a text directly.
    static bool UsesArabicIndicDigits(LanguageType type) { return type == LanguageType::Arabic; }
    // Rewrites the ASCII digits of `text`, in place, as `type` writes them.
    static void LocalizeDigits(LanguageType type, std::string& text);
    // `value` written into `text` in the current language's digits (Latin with no manager),
    // reusing the text's buffer. Null: nothing.
    static void SetNumber(eng::Text* text, long long value);
    // `value` in the current language's digits.
    static std::string Number(long long value);
    // The current language; English with no manager.
    static LanguageType Current();

    // Whether the current language reads right to left; false with no manager.
    static bool CurrentIsRightToLeft();
    // The language stored in the preferences; English (logged) when nothing valid is stored.
    static LanguageType StoredLanguage();

    // Table names: "EnglishTextForm", "EnglishImgForm" ...
    static std::string TextTableName(LanguageType type);
    static std::string ImgTableName(LanguageType type);

private:
    SceneInstance<LanguageManager> mSlot{Instance, this};
    void LoadInto(std::map<LanguageType, LanguageForm>& tables, LanguageType type,
                  const std::string& tableName);
    void InstallScreenLookup();
};
