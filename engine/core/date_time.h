#pragma once
// A local civil date and time: whole seconds plus optional milliseconds.
// Conversions to and from Unix seconds go through the process time zone (TZ).

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class DateTime {
public:
    // 1 January 1970 00:00:00.000 local.
    DateTime() = default;
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
             int millisecond = 0);

    int year = 1970;
    int month = 1;        // 1..12
    int day = 1;          // 1..31
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    int millisecond = 0;  // 0..999

    int Year() const { return year; }
    int Month() const { return month; }
    int Day() const { return day; }
    int Hour() const { return hour; }
    int Minute() const { return minute; }
    int Second() const { return second; }
    int Millisecond() const { return millisecond; }

    // True when every field is in range and the day exists in its month.
    bool IsValid() const;
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const;
    // Whole days since 1 January 1970 (civil calendar, no time zone involved); floor before it.
    std::int64_t DayNumber() const;

    // Local time -> seconds since the Unix epoch (UTC), via mktime. Milliseconds are dropped.
    std::int64_t ToUnixSeconds() const;
    static DateTime FromUnixSeconds(std::int64_t unixSeconds);
    // Milliseconds since 1970 with the local wall clock read as if it were UTC (no zone).
    std::int64_t LocalEpochMillis() const;

    // Shift by real elapsed time (through the time zone, so DST jumps count as elapsed time).
    DateTime AddSeconds(double seconds) const;
    // Same wall-clock time n calendar days later (n may be negative).
    DateTime AddDays(int days) const;
    // Real seconds from `earlier` to this (negative if this is earlier), ms included.
    double SecondsSince(const DateTime& earlier) const;

    // "2026/12/23 14:05:09": the form stored data uses; round-trips to the second.
    std::string ToStoredText() const;
    // Reads the stored form; spaces around '/' and missing zero padding are accepted
    // ("1970 / 1 / 1 0:0:0"). Returns nullopt for anything else or out-of-range fields.
    static std::optional<DateTime> ParseStored(std::string_view text);

    // "2026-12-23T14:05:09.123+01:00": the local offset of that moment; the fraction drops
    // trailing zeros and is left out at 0 ms. Without the offset the text reads back as local;
    // an offset that is not whole minutes (local mean time) is left out, so the text still
    // reads back as the same time.
    std::string ToIso8601(bool withOffset = true) const;
    // The same text appended to out (no allocation when out has room).
    void AppendIso8601(std::string& out, bool withOffset = true) const;
    // Accepts an optional fraction and "Z", "+hh:mm", "+hhmm" or no offset (= local).
    // A given offset is converted into local time.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    friend auto operator<=>(const DateTime& a, const DateTime& b) = default;
    friend bool operator==(const DateTime& a, const DateTime& b) = default;
};

}  // namespace eng
