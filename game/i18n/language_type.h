#pragma once
// The five languages of the game. Stored in the preference store and sent on the event bus as
// their integer, so never renumber them.
#include <array>
#include <cstdint>
#include <string_view>

enum class LanguageType : std::int32_t {
    English = 0,
    French = 1,
    Arabic = 2,
    Urdu = 3,
    Hindi = 4,
};

inline constexpr int kLanguageCount = 5;

inline constexpr std::array<LanguageType, kLanguageCount> kAllLanguages = {
    LanguageType::English, LanguageType::French, LanguageType::Arabic, LanguageType::Urdu,
    LanguageType::Hindi};

// A stored or received integer that names no language is not a LanguageType.
constexpr bool IsLanguageType(int value) { return value >= 0 && value < kLanguageCount; }

// Arabic and Urdu are written right to left and are shaped before they are shown.
constexpr bool IsRightToLeft(LanguageType type) {
    return type == LanguageType::Arabic || type == LanguageType::Urdu;
}

// "English" ...: the tables are "Form/" + name + "TextForm" and "Form/" + name + "ImgForm".
constexpr std::string_view LanguageName(LanguageType type) {
    switch (type) {
        case LanguageType::English:
            return "English";
        case LanguageType::French:
            return "French";
        case LanguageType::Arabic:
            return "Arabic";
        case LanguageType::Urdu:
            return "Urdu";
        case LanguageType::Hindi:
            return "Hindi";
    }
    return "English";
}

// Two-letter code ("en", "fr", "ar", "ur", "hi"), used in picture file names.
constexpr std::string_view LanguageCode(LanguageType type) {
    switch (type) {
        case LanguageType::English:
            return "en";
        case LanguageType::French:
            return "fr";
        case LanguageType::Arabic:
            return "ar";
        case LanguageType::Urdu:
            return "ur";
        case LanguageType::Hindi:
            return "hi";
    }
    return "en";
}
