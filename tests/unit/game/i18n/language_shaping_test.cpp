// Arabic-script shaping of the right-to-left languages: letters joined into presentation forms,
// in display order, the lam-alef filler dropped; other languages pass through.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/utf8.h"
#include "game/i18n/language_manager.h"

namespace {

using L = LanguageType;

TEST(LanguageShapingTest, ArabicAndUrduComeOutJoinedInDisplayOrder) {
    struct Case {
        L language;
        const char* logical;
        std::u32string visual;
    };
    const Case cases[] = {
        // alef isolated, lam initial, lam medial, ghain medial, teh marbuta final; reversed
        {L::Arabic, "اللغة", U"\uFE94\uFED0\uFEE0\uFEDF\uFE8D"},
        // lam-alef is one ligature; FriBidi's filler in the alef's slot is gone
        {L::Arabic, "لا", U"\uFEFB"},
        // a number keeps its digit order, at the left end
        {L::Arabic, "المستوى 12", U"12 \uFEEF\uFEEE\uFE98\uFEB4\uFEE4\uFEDF\uFE8D"},
        // Urdu letters: noon initial, farsi yeh medial, alef final
        {L::Urdu, "نیا", U"\uFE8E\uFBFF\uFEE7"},
        // tteh initial, do-chashmi heh medial, farsi yeh medial, keheh final; heh goal + yeh barree
        {L::Urdu, "ٹھیک ہے", U"\uFBAF\uFBA8 \uFB8F\uFBFF\uFBAD\uFB68"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::Utf8ToUtf32(LanguageManager::Shape(c.language, c.logical)), c.visual)
            << c.logical;
    }
}

TEST(LanguageShapingTest, LeftToRightLanguagesAreLeftAsWritten) {
    for (L t : {L::English, L::French, L::Hindi}) {
        for (const char* s :
             {"LEVEL {}", "Meilleur score\u00a0: {}", "लेवल {}", "सर्वश्रेष्ठ स्कोर: {}"}) {
            EXPECT_EQ(LanguageManager::Shape(t, s), s) << LanguageName(t);
        }
    }
    EXPECT_EQ(LanguageManager::Shape(L::Arabic, ""), "");
}

TEST(LanguageShapingTest, AValueFilledAfterShapingIsNeverReordered) {
    // In display order the placeholder of "المستوى {}" sits at the left; a value put there later
    // reads as written, whatever its script.
    const std::string shaped = LanguageManager::Shape(L::Arabic, "المستوى {}");
    ASSERT_EQ(shaped.rfind("{} ", 0), 0u) << shaped;
    for (const char* value : {"12", "305", "a-b"}) {
        const std::string filled = LanguageManager::FillPlaceholder(shaped, value);
        EXPECT_EQ(filled.rfind(std::string(value) + " ", 0), 0u) << value;
    }
}

}  // namespace
