/*
 * Turns a text or image key into what the current language shows. On waking, the manager that
 * claims the slot reads the tables, takes the stored language and installs itself as the screens'
 * lookup; from then on CurLanguageType selects the table and the font of each instance lookup. A
 * text passes through fixed stages: table entry, right-to-left shaping, placeholder filling where
 * a value is given, then digit rewriting. The static helpers go through Instance and fall back to
 * English or an empty text without it.
 */
#include "game/i18n/language_manager.h"

#include <charconv>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/text/arabic_shaper.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/ui/ui_base.h"

namespace {

// Failed lookups return a reference to this, so it has to outlive each call; a local string would
// dangle.
const std::string kEmpty;

// Never reset, so Tr logs a missing manager once per process, even if managers come and go.
bool gWarnedNoManager = false;

// The search resumes behind the inserted text, so filling "{}" with a value that itself contains
// "{}" still ends. `what` must not be empty, since an empty string matches at every position.
void ReplaceAll(std::string& s, std::string_view what, std::string_view with) {
    for (std::size_t at = s.find(what); at != std::string::npos;
         at = s.find(what, at + with.size())) {
        s.replace(at, what.size(), with);
    }
}

// "{}" wins over "xxx": "LEVEL {}" with "7" gives "LEVEL 7", while "{} of xxx" with "3" gives "3
// of xxx".
void FillIn(std::string& text, std::string_view format) {
    if (text.find("{}") != std::string::npos) {
        ReplaceAll(text, "{}", format);
    } else if (text.find("xxx") != std::string::npos) {
        ReplaceAll(text, "xxx", format);
    }
}

}  // namespace

LanguageManager::~LanguageManager() {
    // A manager that lost the claim holds no slot and must leave the screens' lookup alone,
    // because it belongs to the one still running.
    if (!mSlot.held()) return;
    mSlot.Release();
    UIBase::SetTextLookup({}, {});
}

void LanguageManager::OnAwake() {
    if (!mSlot.Claim()) {
        eng::Log::Info("Destroy!!!!!!!");
        return;
    }
    node().scene().DontDestroyOnLoad(&node());
    // Tables and language come before the lookup is installed, so the first screen that asks
    // already finds its texts.
    ReadTables();
    CurLanguageType = StoredLanguage();
    InstallScreenLookup();
}

void LanguageManager::OnDestroy() {
    if (!mSlot.held()) return;
    mSlot.Release();
    UIBase::SetTextLookup({}, {});
}

// The lambdas read Instance at each call rather than capturing this, so a lookup made after the
// manager has gone yields an empty text instead of touching a dead object.
void LanguageManager::InstallScreenLookup() {
    UIBase::SetTextLookup(
        [](std::string_view key, eng::Text* text) {
            return Instance ? Instance->GetTextLanguage(text, key) : std::string();
        },
        [](eng::Text* text) {
            if (Instance) Instance->SetEnFont(text);
        });
}

std::string LanguageManager::TextTableName(LanguageType type) {
    return eng::Cat(LanguageName(type), "TextForm");
}

std::string LanguageManager::ImgTableName(LanguageType type) {
    return eng::Cat(LanguageName(type), "ImgForm");
}

void LanguageManager::ReadTables() {
    // English and French first, then the right-to-left tables and Hindi.
    using L = LanguageType;
    LoadInto(mDicLanguageTxt, L::English, TextTableName(L::English));
    LoadInto(mDicLanguageTxt, L::French, TextTableName(L::French));
    LoadInto(mDicLanguageImg, L::English, ImgTableName(L::English));
    LoadInto(mDicLanguageImg, L::French, ImgTableName(L::French));
    for (L type : {L::Arabic, L::Urdu, L::Hindi}) {
        LoadInto(mDicLanguageTxt, type, TextTableName(type));
        LoadInto(mDicLanguageImg, type, ImgTableName(type));
    }
}

void LanguageManager::LoadInto(std::map<LanguageType, LanguageForm>& tables, LanguageType type,
                               const std::string& tableName) {
    eng::Resources* resources = eng::svc().resources;
    LanguageForm form;
    if (SKY_CHECK(
            resources, eng::Cat("Form is Null: ", tableName, " (no resources in svc())"),
            "the Application sets svc().resources; a test installs Resources on its asset root"))
        form = LanguageForm::Load(*resources, tableName);
    // A failed table is still registered, so its language shows empty texts, not another's.
    tables.try_emplace(type, std::move(form));
    // Runs after the file has been decoded into the form, which owns its strings.
    if (resources) resources->UnloadUnused();
}

LanguageType LanguageManager::StoredLanguage() {
    const int stored = Util::GetLanguageType();
    // The range is tested on the plain int before the cast; a stored 7, for example, is logged and
    // gives English.
    if (IsLanguageType(stored)) return static_cast<LanguageType>(stored);
    eng::Log::Warning(eng::Cat("language: stored language ", stored,
                               " names no language (0..4); English is used"));
    return LanguageType::English;
}

void LanguageManager::ChangeLanguage(LanguageType targetType) {
    if (!IsLanguageType(static_cast<int>(targetType))) {
        eng::Log::Error(eng::Cat("language: ChangeLanguage(", static_cast<int>(targetType),
                                 ") names no language; the language stays ",
                                 LanguageName(CurLanguageType)));
        return;
    }
    if (targetType == CurLanguageType) return;
    // Set before the event goes out, so listeners that fetch their texts while handling it read
    // the new table.
    CurLanguageType = targetType;
    XSingleton<EventManager>::Instance().SendListening(EventEnum::LanguageChange);
    Util::SaveLanguageType(static_cast<int>(targetType));
}

// The result refers into the table itself, without a copy, and is valid only while that table
// stays in the map.
const std::string& LanguageManager::GetTextLanguage(LanguageType type, std::string_view msg) const {
    const auto table = mDicLanguageTxt.find(type);
    if (table == mDicLanguageTxt.end()) return kEmpty;
    const std::string* target = table->second.Find(msg);
    return target ? *target : kEmpty;
}

// Placeholders are left in the returned string. A null text is allowed and only skips the font,
// which Tr relies on.
std::string LanguageManager::GetTextLanguage(eng::Text* text, std::string_view msg) const {
    SetFont(text);
    std::string shown = Shape(CurLanguageType, GetTextLanguage(CurLanguageType, msg));
    LocalizeDigits(CurLanguageType, shown);
    return shown;
}

void LanguageManager::SetTextMsg(eng::Text* text, std::string_view msg,
                                 std::string_view format) const {
    if (!text) {
        eng::Log::Error(eng::Cat("language: SetTextMsg(\"", msg,
                                 "\") without a text element; check the screen's template"));
        return;
    }
    SetFont(text);
    const std::string& found = GetTextLanguage(CurLanguageType, msg);
    // Filled in the text's own buffer, which keeps its room for the next caption: a caption
    // set at every run's end allocates once.
    if (IsRightToLeft(CurLanguageType))
        text->text = Shape(CurLanguageType, found);
    else
        text->text.assign(found);
    // The format goes in as given, unshaped, so a right-to-left word passed here has to be shaped
    // already.
    FillIn(text->text, format);
    // Comes after the filling so that the inserted number is rewritten too: in Arabic, "12"
    // becomes two digits of two bytes each.
    LocalizeDigits(CurLanguageType, text->text);
}

void LanguageManager::SetTextMsg(eng::Text* text, std::string_view msg, int value) const {
    SetTextMsg(text, msg, std::to_string(value));
}

void LanguageManager::SetEnFont(eng::Text* text) const {
    if (text) text->font = EnFont;
}

const std::string& LanguageManager::GetImgLanguage(std::string_view name) const {
    return GetImgLanguage(CurLanguageType, name);
}

const std::string& LanguageManager::GetImgLanguage(LanguageType type, std::string_view name) const {
    const auto table = mDicLanguageImg.find(type);
    if (table == mDicLanguageImg.end()) return kEmpty;
    const std::string* target = table->second.Find(name);
    return target ? *target : kEmpty;
}

const std::string& LanguageManager::FontFor(LanguageType type) const {
    switch (type) {
        case LanguageType::French:
            return FrFont;
        case LanguageType::Arabic:
        case LanguageType::Urdu:
            return ArFont;
        // Both leave the switch for EnFont, as would a value outside the enumeration.
        case LanguageType::English:
        case LanguageType::Hindi:
            break;
    }
    return EnFont;
}

void LanguageManager::SetFont(eng::Text* text) const {
    if (text) text->font = FontFor(CurLanguageType);
}

void LanguageManager::LocalizeDigits(LanguageType type, std::string& text) {
    if (!UsesArabicIndicDigits(type)) return;
    std::size_t count = 0;
    // Testing single bytes is enough in UTF-8, where every byte of a multi-byte character is 0x80
    // or above. Digits already rewritten are therefore not counted, and a second pass changes
    // nothing.
    for (char c : text) count += (c >= '0' && c <= '9') ? 1 : 0;
    if (count == 0) return;
    // Each digit grows from one byte to two (U+0660..U+0669 is D9 A0..D9 A9): filled from the end.
    std::size_t from = text.size();
    text.resize(text.size() + count);
    std::size_t to = text.size();
    // The gap between `to` and `from` equals the digits still to be met, so a write never lands on
    // an unread byte. "L7" grows from 2 bytes to 3: '7' fills positions 2 and 1 with A7 and D9,
    // then 'L' is copied to 0.
    while (from > 0) {
        const char c = text[--from];
        if (c >= '0' && c <= '9') {
            text[--to] = static_cast<char>(0xA0 + (c - '0'));
            text[--to] = static_cast<char>(0xD9);
        } else {
            text[--to] = c;
        }
    }
}

void LanguageManager::SetNumber(eng::Text* text, long long value) {
    if (!text) return;
    // The longest value, the minimum of a 64-bit long long, takes 20 characters with its sign. No
    // terminator is needed, as assign takes a pointer range. The font is left as it is.
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    text->text.assign(digits, ec == std::errc() ? end : digits);
    LocalizeDigits(Current(), text->text);
}

std::string LanguageManager::Number(long long value) {
    std::string out = std::to_string(value);
    LocalizeDigits(Current(), out);
    return out;
}

LanguageType LanguageManager::Current() {
    return Instance ? Instance->CurLanguageType : LanguageType::English;
}

bool LanguageManager::CurrentIsRightToLeft() {
    return Instance && IsRightToLeft(Instance->CurLanguageType);
}

std::string LanguageManager::Shape(LanguageType type, std::string_view text) {
    if (!IsRightToLeft(type) || text.empty()) return std::string(text);
    return eng::ArabicShaper::ShapeArabic(text);
}

// Works on its own copy and leaves digits in ASCII; a caller that wants them in the language's
// form runs LocalizeDigits afterwards.
std::string LanguageManager::FillPlaceholder(std::string text, std::string_view format) {
    FillIn(text, format);
    return text;
}

std::string LanguageManager::Tr(std::string_view msg) {
    if (Instance) return Instance->GetTextLanguage(nullptr, msg);
    if (!gWarnedNoManager) {
        gWarnedNoManager = true;
        eng::Log::Error(eng::Cat("language: text \"", msg,
                                 "\" asked for with no LanguageManager in the scene; texts stay "
                                 "empty until one wakes"));
    }
    return {};
}
