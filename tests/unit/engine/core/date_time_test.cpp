/*
 * Pins down how DateTime, a set of wall-clock fields with no zone of its own, turns into text, day
 * numbers and Unix time. Stored text, day numbers and local epoch milliseconds depend on the
 * fields alone, while ISO offsets, Unix seconds and elapsed time go through the process's local
 * zone. Tests of the second kind therefore hold a ZoneGuard for the zone they need, in a block of
 * its own where one test uses several. Bad input gives an empty optional when parsing, and a
 * logged warning with a fallback value in arithmetic and conversion.
 */
#include "engine/core/date_time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "tests/unit/engine/core/time_test_support.h"

namespace {

using eng::DateTime;
using test::ZoneGuard;

TEST(DateTimeStoredText, RoundTripsToTheSecond) {
    ZoneGuard zone("UTC");
    // The edges covered are a leap day, a time before 1970, and the first and last years that the
    // four-digit form can hold.
    const DateTime cases[] = {
        {1970, 1, 1},
        {2026, 12, 23, 14, 5, 9},
        {2024, 2, 29, 23, 59, 59},
        {1969, 12, 31, 0, 0, 1},
        {1, 1, 1, 0, 0, 0},
        {9999, 12, 31, 23, 59, 59},
    };
    for (const DateTime& t : cases) {
        const std::string text = t.ToStoredText();
        const auto back = DateTime::ParseStored(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, t) << text;
    }
    // Fields are zero-padded on writing, although the parser also takes them unpadded.
    EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToStoredText(), "2026/12/23 14:05:09");
    // Milliseconds are not part of the stored form.
    EXPECT_EQ(DateTime::ParseStored(DateTime(2026, 1, 2, 3, 4, 5, 678).ToStoredText()),
              DateTime(2026, 1, 2, 3, 4, 5));
}

TEST(DateTimeStoredText, AcceptsLooseSpacingAndNoPadding) {
    struct Case {
        const char* text;
        DateTime expected;
    };
    // Blanks may surround a slash, lead or trail the text, and a tab counts as a gap. 2000 is a
    // leap year because it divides by 400.
    const Case cases[] = {
        {"1970 / 1 / 1 0:0:0", DateTime(1970, 1, 1)},
        {"2026/12/23 14:05:09", DateTime(2026, 12, 23, 14, 5, 9)},
        {"  2024/2/29   7:8:9  ", DateTime(2024, 2, 29, 7, 8, 9)},
        {"2000 /02/ 29\t23:59:59", DateTime(2000, 2, 29, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::ParseStored(c.text), c.expected) << c.text;
    }
}

TEST(DateTimeStoredText, RejectsMalformedAndOutOfRange) {
    // Besides wrong shapes, these probe each field just past its range. 1900 divides by 100 but
    // not by 400, so it has no February 29. The 20-digit year would overflow an integer, and the
    // last text shows that an overlong field is refused even when its value is only 1.
    const char* cases[] = {
        "",
        "   ",
        "garbage",
        "2026/12/23",
        "2026/12/23 14:05",
        "2026/12/2314:05:09",     // no gap between date and time
        "2026/12/23 14:05:09 x",  // trailing junk
        "2026-12-23 14:05:09",
        "2026/13/01 00:00:00",
        "2026/00/01 00:00:00",
        "2026/02/30 00:00:00",
        "2025/02/29 00:00:00",  // not a leap year
        "1900/02/29 00:00:00",
        "2026/12/32 00:00:00",
        "2026/12/23 24:00:00",
        "2026/12/23 10:60:00",
        "2026/12/23 10:00:60",
        "0/1/1 0:0:0",
        "-1/1/1 0:0:0",
        "99999/1/1 0:0:0",
        "12345678901234567890/1/1 0:0:0",
        "2026/1/1 0:0:00000000000000000001",
    };
    for (const char* text : cases) {
        // The quotes in the message make the empty and the blank text visible when a case fails.
        EXPECT_FALSE(DateTime::ParseStored(text).has_value()) << '"' << text << '"';
    }
}

TEST(DateTimeIso, WritesFractionAndLocalOffset) {
    {
        ZoneGuard zone(test::kParisRule);
        // The fraction drops trailing zeros but keeps leading ones: 123 ms gives .123, 500 gives
        // .5, 40 gives .04, and 0 gives no fraction at all. The offset is the one in force on that
        // date, +01:00 in winter and +02:00 in summer.
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9, 123).ToIso8601(),
                  "2026-12-23T14:05:09.123+01:00");
        EXPECT_EQ(DateTime(2026, 7, 1, 8, 0, 0, 500).ToIso8601(), "2026-07-01T08:00:00.5+02:00");
        EXPECT_EQ(DateTime(2026, 7, 1, 8, 0, 0, 40).ToIso8601(), "2026-07-01T08:00:00.04+02:00");
        EXPECT_EQ(DateTime(2026, 7, 1, 8, 0, 0).ToIso8601(), "2026-07-01T08:00:00+02:00");
        EXPECT_EQ(DateTime().ToIso8601(false), "1970-01-01T00:00:00");
    }
    {
        ZoneGuard zone("UTC");
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToIso8601(), "2026-12-23T14:05:09+00:00");
    }
    {
        // POSIX zone strings count hours west of Greenwich as positive, so EST5 comes out as
        // -05:00.
        ZoneGuard zone("EST5");
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToIso8601(), "2026-12-23T14:05:09-05:00");
    }
    {
        ZoneGuard zone(test::kIndiaRule);
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToIso8601(), "2026-12-23T14:05:09+05:30");
    }
}

TEST(DateTimeIso, ReadsEveryOffsetFormIntoLocalTime) {
    ZoneGuard zone(test::kParisRule);
    struct Case {
        const char* text;
        DateTime expected;
    };
    // A text with an offset is moved to UTC and then to Paris time: 18:35:09+05:30 is 13:05:09
    // UTC, which reads 14:05:09 in winter. Digits after the third are cut and not rounded, so
    // .9999999 stays 999 ms and can't carry into the next second.
    const Case cases[] = {
        {"2026-12-23T14:05:09", DateTime(2026, 12, 23, 14, 5, 9)},  // no offset: local
        {"1970-01-01T00:00:00", DateTime(1970, 1, 1)},
        {"2026-12-23T14:05:09.123", DateTime(2026, 12, 23, 14, 5, 9, 123)},
        {"2026-12-23T14:05:09.1234567+01:00", DateTime(2026, 12, 23, 14, 5, 9, 123)},
        {"2026-12-23T14:05:09.9999999+01:00", DateTime(2026, 12, 23, 14, 5, 9, 999)},
        {"2026-12-23T14:05:09.5+01:00", DateTime(2026, 12, 23, 14, 5, 9, 500)},
        {"2026-12-23T14:05:09+01:00", DateTime(2026, 12, 23, 14, 5, 9)},
        {"2026-12-23T14:05:09+0100", DateTime(2026, 12, 23, 14, 5, 9)},
        {"2026-12-23T13:05:09Z", DateTime(2026, 12, 23, 14, 5, 9)},
        {"2026-12-23T13:05:09.250Z", DateTime(2026, 12, 23, 14, 5, 9, 250)},
        {"2026-12-23T08:05:09-05:00", DateTime(2026, 12, 23, 14, 5, 9)},
        {"2026-12-23T18:35:09+05:30", DateTime(2026, 12, 23, 14, 5, 9)},
        {"2026-07-01T10:00:00Z", DateTime(2026, 7, 1, 12, 0, 0)},  // summer time
        {"2026-12-31T23:30:00Z", DateTime(2027, 1, 1, 0, 30, 0)},  // crosses the year
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateTime::ParseIso8601(c.text), c.expected) << c.text;
    }
}

TEST(DateTimeIso, RoundTripsThroughTheOffsetInBothSeasons) {
    ZoneGuard zone(test::kParisRule);
    // The October time lies one second before the hour that occurs twice when the clocks go back,
    // so it still has only one meaning.
    const DateTime cases[] = {
        {2026, 1, 15, 9, 30, 0, 7},
        {2026, 7, 15, 9, 30, 0, 999},
        {2026, 10, 25, 1, 59, 59},  // just before the autumn change
        {1965, 6, 1, 12, 0, 0, 100},
    };
    for (const DateTime& t : cases) {
        EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601()), t) << t.ToIso8601();
        // Without an offset the text is read as local time, so it gives the same fields back under
        // the same zone.
        EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601(false)), t) << t.ToIso8601(false);
    }
}

TEST(DateTimeIso, LocalMeanTimeRoundTripsToTheSecond) {
    // Paris before 1911: no whole-minute offset, so a rounded one moved every save by 21 s.
    ZoneGuard zone("LMT-0:09:21");
    // This zone is 9 min 21 s ahead of UTC, which an hh:mm offset can't express, so the writer
    // leaves the offset out and the text reads back as local time. With +00:09, midnight is
    // 23:51:00 UTC, and adding 9:21 gives 00:00:21.
    const DateTime t(1900, 1, 1);
    EXPECT_EQ(t.ToIso8601(), "1900-01-01T00:00:00");
    EXPECT_EQ(DateTime::ParseIso8601(t.ToIso8601()), t);
    EXPECT_EQ(DateTime::ParseIso8601("1900-01-01T00:00:00+00:09"), DateTime(1900, 1, 1, 0, 0, 21))
        << "texts written before keep reading as they always did";
}

TEST(DateTimeIso, RejectsMalformedAndOutOfRange) {
    // Among the near misses are a dot with no digits after it, a ten-digit fraction, incomplete
    // offsets, an offset hour of 24 or minute of 60, and a single trailing blank. The year must
    // have exactly four digits.
    const char* cases[] = {
        "",
        "nonsense",
        "2026-12-23",
        "2026-12-23T14:05",
        "2026-12-23 14:05:09",
        "2026-13-01T00:00:00",
        "2026-02-30T00:00:00",
        "2026-12-23T25:00:00",
        "2026-12-23T14:05:09.",
        "2026-12-23T14:05:09.1234567890",
        "2026-12-23T14:05:09+1",
        "2026-12-23T14:05:09+01:",
        "2026-12-23T14:05:09+24:00",
        "2026-12-23T14:05:09+01:60",
        "2026-12-23T14:05:09Zjunk",
        "2026-12-23T14:05:09+01:00 ",
        "202-12-23T14:05:09",
        "99999-12-23T14:05:09",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(DateTime::ParseIso8601(text).has_value()) << '"' << text << '"';
    }
}

TEST(DateTimeDays, DayNumberCountsCivilDaysAndFloorsBefore1970) {
    struct Case {
        DateTime t;
        std::int64_t day;
    };
    // Days before 1970 round down and not towards zero: one second before the epoch is day -1,
    // where plain integer division of -1 by 86400 would give 0. For the 2026 case, 20810 * 86400 =
    // 1797984000, and the remaining 50709 seconds are 14:05:09.
    const Case cases[] = {
        {{1970, 1, 1, 0, 0, 0}, 0},        {{1970, 1, 1, 23, 59, 59, 999}, 0},
        {{1970, 1, 2, 0, 0, 0}, 1},        {{1969, 12, 31, 23, 59, 59}, -1},
        {{1969, 12, 31, 0, 0, 0}, -1},     {{1969, 12, 30, 12, 0, 0}, -2},
        {{2026, 12, 23, 14, 5, 9}, 20810},
    };
    // Day numbers are read on the local wall clock, so the zone must not matter.
    for (const char* tz : {"UTC", test::kParisRule, test::kIndiaRule}) {
        ZoneGuard zone(tz);
        for (const Case& c : cases) {
            EXPECT_EQ(c.t.DayNumber(), c.day) << c.t.ToStoredText() << " in " << tz;
        }
    }
    // Two minutes apart across midnight are still different days.
    EXPECT_EQ(DateTime(2026, 3, 2, 0, 1).DayNumber() - DateTime(2026, 3, 1, 23, 59).DayNumber(), 1);
}

TEST(DateTimeDays, DayOfWeekAndAddDaysFollowTheCalendar) {
    // Sunday is 0. Day 0 was a Thursday, so the weekday is (day + 4) modulo 7: day 20810 gives
    // 20814 % 7 = 3.
    EXPECT_EQ(DateTime(1970, 1, 1).DayOfWeek(), 4);  // Thursday
    EXPECT_EQ(DateTime(2026, 12, 23).DayOfWeek(), 3);
    EXPECT_EQ(DateTime(1969, 12, 28).DayOfWeek(), 0);  // Sunday before the epoch
    // Day -5 gives -5 + 4 = -1, which has to wrap to 6 and not stay negative.
    EXPECT_EQ(DateTime(1969, 12, 27).DayOfWeek(), 6);

    // The same step from February 28 lands on the 29th in 2024 and on March 1 in 2023; the time of
    // day is kept.
    EXPECT_EQ(DateTime(2024, 2, 28, 10, 0).AddDays(1), DateTime(2024, 2, 29, 10, 0));
    EXPECT_EQ(DateTime(2023, 2, 28, 10, 0).AddDays(1), DateTime(2023, 3, 1, 10, 0));
    EXPECT_EQ(DateTime(2023, 12, 31, 23, 59, 59, 5).AddDays(1),
              DateTime(2024, 1, 1, 23, 59, 59, 5));
    EXPECT_EQ(DateTime(2024, 3, 1).AddDays(-1), DateTime(2024, 2, 29));
    EXPECT_EQ(DateTime(1970, 1, 1).AddDays(-365), DateTime(1969, 1, 1));
}

TEST(DateTimeUnix, ConvertsThroughTheLocalZone) {
    {
        ZoneGuard zone("UTC");
        EXPECT_EQ(DateTime(1970, 1, 1).ToUnixSeconds(), 0);
        // -1 is also mktime's failure value; it must still convert.
        EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59).ToUnixSeconds(), -1);
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9).ToUnixSeconds(), 1798034709);
        // 25567 days before the epoch come to a value below the 32-bit range, so seconds have to
        // be 64-bit.
        EXPECT_EQ(DateTime(1900, 1, 1).ToUnixSeconds(), -2208988800LL);
        EXPECT_EQ(DateTime::FromUnixSeconds(1798034709), DateTime(2026, 12, 23, 14, 5, 9));
        EXPECT_EQ(DateTime::FromUnixSeconds(-1), DateTime(1969, 12, 31, 23, 59, 59));
    }
    {
        ZoneGuard zone(test::kParisRule);
        // Paris is an hour ahead of UTC in January, so the epoch itself reads 01:00 there.
        EXPECT_EQ(DateTime(1970, 1, 1, 1, 0, 0).ToUnixSeconds(), 0);
        EXPECT_EQ(DateTime(2026, 7, 1, 12, 0, 0).ToUnixSeconds(), 1782900000);  // CEST
        EXPECT_EQ(DateTime::FromUnixSeconds(1782900000), DateTime(2026, 7, 1, 12, 0, 0));
        // The same instant read 14:05:09 in the UTC block above.
        EXPECT_EQ(DateTime::FromUnixSeconds(1798034709), DateTime(2026, 12, 23, 15, 5, 9));
    }
}

TEST(DateTimeUnix, LocalEpochMillisIgnoresTheZone) {
    for (const char* tz : {"UTC", test::kParisRule, "EST5"}) {
        ZoneGuard zone(tz);
        EXPECT_EQ(DateTime(1970, 1, 1, 0, 0, 0, 250).LocalEpochMillis(), 250) << tz;
        // One millisecond before the epoch is -1 second plus 999 ms: -1000 + 999 = -1.
        EXPECT_EQ(DateTime(1969, 12, 31, 23, 59, 59, 999).LocalEpochMillis(), -1) << tz;
        EXPECT_EQ(DateTime(2026, 12, 23, 14, 5, 9, 1).LocalEpochMillis(), 1798034709001LL) << tz;
    }
}

TEST(DateTimeUnix, OutOfRangeSecondsFallBackToTheEpochWithAWarning) {
    ZoneGuard zone("UTC");
    eng::Log::ClearRecent();
    // The year for this many seconds doesn't fit the int that struct tm uses, so the conversion
    // can't succeed and the default DateTime, the epoch, is returned.
    EXPECT_EQ(DateTime::FromUnixSeconds(std::numeric_limits<std::int64_t>::max()), DateTime());
    EXPECT_TRUE(eng::Log::Contains("out of the local calendar's range", eng::LogLevel::Warning));
}

TEST(DateTimeArithmetic, AddSecondsCarriesMillisecondsAndCountsRealTime) {
    {
        ZoneGuard zone("UTC");
        // 900 ms + 200 ms = 1100 ms, so one second carries all the way through to the new year and
        // 100 ms remain.
        EXPECT_EQ(DateTime(2026, 12, 31, 23, 59, 59, 900).AddSeconds(0.2),
                  DateTime(2027, 1, 1, 0, 0, 0, 100));
        // Going back 1 ms from a whole second borrows one, leaving 999 ms.
        EXPECT_EQ(DateTime(1970, 1, 1).AddSeconds(-0.001), DateTime(1969, 12, 31, 23, 59, 59, 999));
        EXPECT_EQ(DateTime(2026, 1, 1).AddSeconds(86400.0 * 31), DateTime(2026, 2, 1));
        EXPECT_DOUBLE_EQ(DateTime(2026, 1, 1, 0, 0, 1, 250).SecondsSince(DateTime(2026, 1, 1)),
                         1.25);
        // The difference is signed: negative when the argument is the later time.
        EXPECT_DOUBLE_EQ(DateTime(2026, 1, 1).SecondsSince(DateTime(2026, 1, 1, 0, 0, 1, 250)),
                         -1.25);
    }
    {
        // Spring forward at 02:00 -> 03:00: one real hour after 01:30 reads 03:30.
        ZoneGuard zone(test::kParisRule);
        const DateTime before(2026, 3, 29, 1, 30);
        // 01:30 winter time is 00:30 UTC; an hour later it is 01:30 UTC, which summer time shows
        // as 03:30.
        EXPECT_EQ(before.AddSeconds(3600), DateTime(2026, 3, 29, 3, 30));
        EXPECT_DOUBLE_EQ(DateTime(2026, 3, 29, 3, 30).SecondsSince(before), 3600.0);
        // A calendar day across the change keeps the wall time but lasts 23 hours.
        const DateTime noon(2026, 3, 28, 12, 0);
        EXPECT_EQ(noon.AddDays(1), DateTime(2026, 3, 29, 12, 0));
        // Noon on the 28th is 11:00 UTC and noon on the 29th is 10:00 UTC, so only 23 hours pass.
        EXPECT_DOUBLE_EQ(noon.AddDays(1).SecondsSince(noon), 23 * 3600.0);
    }
}

TEST(DateTimeArithmetic, NonFiniteOrHugeShiftLeavesTheTimeWithAWarning) {
    const DateTime t(2026, 5, 5, 5, 5, 5);
    // NaN and infinity have no integer value, and 1e300 is finite but far too large for a 64-bit
    // count of seconds, so a test for finiteness alone would not be enough.
    for (double s : {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity(), 1e300}) {
        // Cleared on each round so that every bad value has to log its own warning.
        eng::Log::ClearRecent();
        EXPECT_EQ(t.AddSeconds(s), t) << s;
        EXPECT_TRUE(eng::Log::Contains("AddSeconds", eng::LogLevel::Warning)) << s;
    }
}

TEST(DateTimeCompare, OrdersByFieldsFromYearToMillisecond) {
    // In these pairs the lower fields often point the other way, as with 2025-12-31 against
    // 2026-01-01, so a comparison that doesn't start at the year would fail.
    EXPECT_LT(DateTime(2025, 12, 31, 23, 59, 59, 999), DateTime(2026, 1, 1));
    EXPECT_LT(DateTime(2026, 1, 31), DateTime(2026, 2, 1));
    EXPECT_LT(DateTime(2026, 1, 1, 0, 0, 0, 1), DateTime(2026, 1, 1, 0, 0, 0, 2));
    // The omitted minute and later fields default to 0, so this compares 01:00:00.000 with
    // 00:59:59.999.
    EXPECT_GT(DateTime(2026, 1, 1, 1), DateTime(2026, 1, 1, 0, 59, 59, 999));
    EXPECT_EQ(DateTime(), DateTime(1970, 1, 1, 0, 0, 0, 0));
    EXPECT_NE(DateTime(2026, 1, 1, 0, 0, 0, 1), DateTime(2026, 1, 1));
}

TEST(DateTimeValid, ChecksEveryFieldRange) {
    EXPECT_TRUE(DateTime(2024, 2, 29, 23, 59, 59, 999).IsValid());
    // The constructor keeps the fields as given and doesn't roll February 29, 2023 over to March
    // 1, so callers can build an impossible date and must ask IsValid. A year of 0 is refused as
    // well as a month of 0.
    const DateTime invalid[] = {
        {2023, 2, 29},
        {2026, 4, 31},
        {2026, 0, 1},
        {0, 1, 1},
        {2026, 1, 1, -1},
        {2026, 1, 1, 0, 60},
        {2026, 1, 1, 0, 0, 0, 1000},
    };
    for (const DateTime& t : invalid) EXPECT_FALSE(t.IsValid()) << t.ToStoredText();
}

}  // namespace
