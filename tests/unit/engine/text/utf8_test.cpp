/*
 * Converts text between UTF-8 and UTF-32 and checks that bad input turns into U+FFFD with a
 * warning, not into lost or wrong text.
 */
#include "engine/text/utf8.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"

namespace eng {
namespace {

TEST(Utf8Test, RoundTripsEveryEncodedLength) {
    // The code points take 1, 2, 3, 3, 3, 4 and 1 bytes.
    const std::u32string text = U"a\u00e9\u0915\u094d\uFEFB\U0001F600z";
    const std::string utf8 = Utf32ToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE0\xA4\x95\xE0\xA5\x8D\xEF\xBB\xBB\xF0\x9F\x98\x80z");
    EXPECT_EQ(Utf8ToUtf32(utf8), text);
}

TEST(Utf8Test, MalformedInputBecomesReplacementAndIsLogged) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // A broken sequence gives one U+FFFD for all its bytes, as with the four above U+10FFFF, but a
    // following ASCII letter survives.
    const Case cases[] = {
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"truncated at end", "a\xE0\xA4", U"a\uFFFD"},
        {"lead then ascii",
         "\xE0"
         "a",
         U"\uFFFDa"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"invalid lead", "\xFFx", U"\uFFFDx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::ClearRecent();
        EXPECT_EQ(Utf8ToUtf32(c.bytes), c.expected);
        EXPECT_TRUE(Log::Contains("invalid UTF-8", LogLevel::Warning));
    }
    // A lone surrogate has no UTF-8 form, so encoding writes the bytes of U+FFFD.
    EXPECT_EQ(Utf32ToUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace eng
