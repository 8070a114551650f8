// The language tables ("Form/" + language + "TextForm" / "ImgForm") read from a text, and
// what the game then does with their texts: look them up, shape the right-to-left ones and
// fill their placeholders.
#include <string>

#include "engine/text/utf8.h"
#include "fuzz_support.h"
#include "game/i18n/language_form.h"
#include "game/i18n/language_manager.h"

namespace {

// Text handed on to the layout must be clean UTF-8: decoding what was encoded gives it back.
void CheckUtf8(std::string_view text) {
    const std::u32string wide = eng::Utf8ToUtf32(text);
    FUZZ_CHECK(eng::Utf8ToUtf32(eng::Utf32ToUtf8(wide)) == wide);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const Languages languages = LanguageForm::Decode(fuzz::Text(data, size), "FuzzTextForm");
    LanguageForm form;
    form.Fill(languages, "FuzzTextForm");
    FUZZ_CHECK(form.size() <= languages.languageList.size());

    // Shaping is the costly part; a few entries show what a table can do to it.
    std::size_t shaped = 0;
    for (const LanguageInfo& info : languages.languageList) {
        const std::string* found = form.Find(info.languageMean);
        FUZZ_CHECK(found != nullptr);  // every decoded key is in the table (first one wins)
        if (shaped++ >= 8) continue;
        CheckUtf8(info.target);
        for (LanguageType type : {LanguageType::Arabic, LanguageType::Urdu}) {
            const std::string out = LanguageManager::Shape(type, info.target);
            CheckUtf8(out);
            (void)LanguageManager::FillPlaceholder(out, "12");
        }
        (void)LanguageManager::FillPlaceholder(info.target, info.languageMean);
    }
    return 0;
}
