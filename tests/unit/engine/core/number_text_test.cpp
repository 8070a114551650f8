/*
 * Runs ParseDoubleWithStrtod and std::from_chars over the same texts and compares their results,
 * then checks that the fallback respects the end of its range. Stops are compared as offsets from
 * the start of the text. The table mixes plain numbers with signs, blanks, cut-off exponents, hex,
 * infinities and values too large or too small for a double.
 */
#include "engine/core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The fallback must read exactly what the standard one reads: same error, same stop, same value.
TEST(NumberTextTest, FallbackMatchesFromChars) {
    const char* cases[] = {
        "0",
        "-0",
        "12",
        "12.5",
        "-3.25",
        ".5",
        "5.",
        "1e3",
        "1E-3",
        "2.5e+2",
        "1e",
        "1e+",
        "12abc",
        "  7",
        "+3",
        "-",
        "",
        "abc",
        "0x1p3",
        "-0x10",
        "inf",
        "-infinity",
        "nan",
        "1e400",
        "-1e400",
        "1e-400",
        "1e-310",
        "0.1",
        "123456789012345678901234567890",
        "3.14159265358979323846",
        "7 ",
        "--1",
        ".",
        "e5",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(std::string("\"") + text + "\"");
        const char* last = text + std::strlen(text);
        // Both start at 42, so a parser that writes a value for "abc", where from_chars leaves it
        // alone, is caught.
        double expected = 42.0, got = 42.0;
        const auto want = std::from_chars(text, last, expected);
        const auto have = eng::detail::ParseDoubleWithStrtod(text, last, got);
        EXPECT_EQ(have.ec, want.ec);
        EXPECT_EQ(have.ptr - text, want.ptr - text);
        // NaN is unequal to itself and -0.0 equals 0.0, so neither case can rest on EXPECT_EQ
        // alone.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, expected);
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
        }
    }
}

TEST(NumberTextTest, ReadsOnlyTheGivenRange) {
    const char text[] = "12.5e3";
    double value = 0;
    // The range ends before "e3" although the array goes on; reading further would give 12500.
    const auto result = eng::detail::ParseDoubleWithStrtod(text, text + 4, value);
    EXPECT_EQ(result.ec, std::errc{});
    EXPECT_EQ(result.ptr, text + 4);
    EXPECT_EQ(value, 12.5);
}

}  // namespace
