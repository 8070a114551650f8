/*
 * Compares shaped Arabic and Urdu text with the exact code points expected. Input is in logical
 * (typing) order; output has letters replaced by their joined presentation forms and each line
 * reversed for left-to-right drawing.
 */
#include "engine/text/arabic_shaper.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// The second range takes in U+FEFF, so the sentence test has to look for that filler separately.
bool IsPresentationForm(char32_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

TEST(ArabicShaperTest, JoinsLettersIntoPresentationFormsInDisplayOrder) {
    struct Case {
        const char* name;
        std::u32string logical;
        std::u32string visual;
    };
    const Case cases[] = {
        // meem-initial, reh-final, hah-initial, beh-medial, alef-final; then reversed.
        {"marhaba", U"\u0645\u0631\u062D\u0628\u0627", U"\uFE8E\uFE92\uFEA3\uFEAE\uFEE3"},
        {"lam-alef ligature", U"\u0644\u0627", U"\uFEFB"},
        {"lam-alef after beh", U"\u0628\u0644\u0627", U"\uFEFC\uFE91"},
        {"urdu tteh alone", U"\u0679", U"\uFB66"},
        {"urdu yeh barree alone", U"\u06D2", U"\uFBAE"},
        {"urdu tteh + yeh barree", U"\u0679\u06D2", U"\uFBAF\uFB68"},
        {"urdu keheh + gaf", U"\u06A9\u06AF", U"\uFB93\uFB90"},
        {"latin is left alone", U"abc 12", U"abc 12"},
        {"lines keep their order", U"\u0644\u0627\n\u0644\u0627", U"\uFEFB\n\uFEFB"},
        {"empty", U"", U""},
    };
    // For lam-alef after beh, beh takes its initial form U+FE91, lam and alef merge into the final
    // ligature U+FEFC, and the reversal puts the ligature first. Lines are reversed one by one, so
    // the newline stays between them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArabicShaper::ShapeArabic(c.logical), c.visual);
    }
}

TEST(ArabicShaperTest, SentenceHasOnlyPresentationFormsAndNoLigatureFiller) {
    // "Welcome to the game" style sentence with two lam-alefs.
    const std::u32string shaped =
        ArabicShaper::ShapeArabic(U"\u0644\u0627 \u0623\u0647\u0644\u0627");
    EXPECT_EQ(shaped.find(U'\uFEFF'), std::u32string::npos);
    for (char32_t c : shaped) {
        EXPECT_TRUE(c == U' ' || IsPresentationForm(c)) << std::hex << static_cast<int>(c);
    }
    // The first logical word is the rightmost one.
    EXPECT_EQ(shaped.back(), U'\uFEFB');
}

// Reversal works on runs: "Go" moves to the left of the Arabic word, but its own letters are not
// turned round.
TEST(ArabicShaperTest, EmbeddedLatinKeepsItsOrderOnTheLeft) {
    const std::u32string shaped = ArabicShaper::ShapeArabic(U"\u0645\u0631\u062D\u0628\u0627 Go");
    EXPECT_EQ(shaped, U"Go \uFE8E\uFE92\uFEA3\uFEAE\uFEE3");
}

TEST(ArabicShaperTest, Utf8OverloadShapesTheSame) {
    // The explicit string_view picks the UTF-8 overload; the four bytes are lam and alef.
    EXPECT_EQ(ArabicShaper::ShapeArabic(std::string_view("\xD9\x84\xD8\xA7")),
              "\xEF\xBB\xBB");  // U+FEFB
}

}  // namespace
}  // namespace eng
