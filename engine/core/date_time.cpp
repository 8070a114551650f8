/*
 * Converts local calendar fields to and from day counts, Unix seconds and text. DaysFromCivil and
 * CivilFromDays are pure arithmetic with no time zone, while ToUnixSeconds and FromUnixSeconds ask
 * the C library for the local zone. AddSeconds goes through Unix seconds and AddDays through the
 * day count, so they differ when the clocks change. Both parsers step a Reader over the text and
 * accept the fields only after IsValid.
 */
#include "engine/core/date_time.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "engine/core/log.h"

namespace eng {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, as it indexes the table unchecked.
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Proleptic Gregorian day count relative to 1970-01-01 (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Counts years from March, which puts the leap day at the end of the year. For 1970-01-01, y
    // becomes 1969, so era is 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 =
    // 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to land in the era
    // below: -1 gives era -1 and yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    // The inverse of DaysFromCivil. Day 0 gives era 4 and doe 135080, then yoe 369 and doy 306; mp
    // 10 means January, so the year moves up by one to 1970.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365; otherwise the last days of a long span would
    // count as the next year.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // C++ rounds toward zero, so a quotient with a remainder and differing signs is lowered by
    // one: -500 / 1000 gives -1, not 0.
    std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The fields read as if they were UTC: seconds since 1970 with no zone applied.
std::int64_t CivilSeconds(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * kSecondsPerDay + t.hour * 3600 + t.minute * 60 +
           t.second;
}

// A small cursor over the text; every reader returns false instead of throwing.
struct Reader {
    std::string_view text;
    // A failed Number or Fixed can leave this partway through a field, so the parsers give up at
    // once and do not try another form.
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= text.size(); }
    // The '\0' at the end matches none of the characters the parsers look for, so they can peek
    // without testing AtEnd first.
    char Peek() const { return AtEnd() ? '\0' : text[pos]; }
    void SkipSpaces() {
        while (!AtEnd() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    }
    bool Accept(char c) {
        if (Peek() != c) return false;
        ++pos;
        return true;
    }
    // Between minDigits and maxDigits decimal digits; more digits is an error (huge numbers).
    bool Number(int minDigits, int maxDigits, int& out) {
        int count = 0;
        int value = 0;
        while (!AtEnd() && text[pos] >= '0' && text[pos] <= '9') {
            // Stops before a long run of digits can overflow value; the callers allow four at
            // most.
            if (++count > maxDigits) return false;
            value = value * 10 + (text[pos] - '0');
            ++pos;
        }
        out = value;
        return count >= minDigits;
    }
    // Exactly `digits` digits, whatever follows (ISO fields are fixed-width: "+0100").
    bool Fixed(int digits, int& out) {
        if (pos + digits > text.size()) return false;
        out = 0;
        for (int i = 0; i < digits; ++i, ++pos) {
            if (text[pos] < '0' || text[pos] > '9') return false;
            out = out * 10 + (text[pos] - '0');
        }
        return true;
    }
};

}  // namespace

// Stores the fields unchecked; IsValid is a separate step.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond)
    : year(year),
      month(month),
      day(day),
      hour(hour),
      minute(minute),
      second(second),
      millisecond(millisecond) {}

bool DateTime::IsValid() const {
    // The month is tested before DaysInMonth uses it as an index. A leap second written as 60 is
    // refused.
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59 && millisecond >= 0 && millisecond <= 999;
}

int DateTime::DayOfWeek() const {
    // 1970-01-01 was a Thursday.
    const std::int64_t w = (DayNumber() + 4) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

std::int64_t DateTime::DayNumber() const { return DaysFromCivil(year, month, day); }

std::int64_t DateTime::ToUnixSeconds() const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets the C library work out whether summer time applies to these fields.
    tm.tm_isdst = -1;
    tm.tm_wday = -1;  // untouched by mktime only when it fails (-1 is also a valid result)
    const std::time_t t = std::mktime(&tm);
    // -1 alone could be the valid second just before 1970, so the untouched weekday is needed to
    // tell failure apart.
    if (t == static_cast<std::time_t>(-1) && tm.tm_wday == -1) {
        Log::Warning(
            Cat("DateTime ", ToStoredText(), " has no local time; converting it as UTC instead"));
        return CivilSeconds(*this);
    }
    return static_cast<std::int64_t>(t);
}

DateTime DateTime::FromUnixSeconds(std::int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    if (localtime_r(&t, &tm) == nullptr) {
        Log::Warning(Cat("Unix time ", unixSeconds,
                         " is out of the local calendar's range; using 1970/1/1 0:00:00"));
        return DateTime();
    }
    return DateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

std::int64_t DateTime::LocalEpochMillis() const { return CivilSeconds(*this) * 1000 + millisecond; }

DateTime DateTime::AddSeconds(double seconds) const {
    // About 31,000 years: beyond that the result is meaningless and llround overflows.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e12) {
        Log::Warning(Cat("DateTime::AddSeconds(", seconds, ") is out of range; time unchanged"));
        return *this;
    }
    // Adds elapsed time, not wall-clock time: where clocks jump from 02:00 to 03:00, 01:30 plus
    // 3600 s reads 03:30.
    const std::int64_t ms = ToUnixSeconds() * 1000 + millisecond + std::llround(seconds * 1000.0);
    DateTime out = FromUnixSeconds(FloorDiv(ms, 1000));
    // Flooring leaves a remainder of 0 to 999 even before 1970: -500 ms becomes second -1 and
    // millisecond 500.
    out.millisecond = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
    return out;
}

DateTime DateTime::AddDays(int days) const {
    DateTime out = *this;
    // Only the date fields change, so the time of day survives a clock change. Month and year ends
    // carry over: 31 January plus 1 is 1 February.
    CivilFromDays(DayNumber() + days, out.year, out.month, out.day);
    return out;
}

double DateTime::SecondsSince(const DateTime& earlier) const {
    // The difference is real elapsed time. The millisecond part may be negative: from 8.900 to
    // 10.200 it is 2 - 0.7 = 1.3.
    return static_cast<double>(ToUnixSeconds() - earlier.ToUnixSeconds()) +
           (millisecond - earlier.millisecond) / 1000.0;
}

std::string DateTime::ToStoredText() const {
    char buf[64];
    // Milliseconds are dropped, so a value read back through ParseStored has them at 0.
    std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d:%02d", year, month, day, hour, minute,
                  second);
    return buf;
}

std::optional<DateTime> DateTime::ParseStored(std::string_view text) {
    // Accepts fields without leading zeros, as in "2024/1/5 7:03:09". Blanks may surround the
    // slashes but not the colons.
    Reader r{text};
    DateTime t;
    r.SkipSpaces();
    if (!r.Number(1, 4, t.year)) return std::nullopt;
    int* const rest[] = {&t.month, &t.day};
    for (int* field : rest) {
        r.SkipSpaces();
        if (!r.Accept('/')) return std::nullopt;
        r.SkipSpaces();
        if (!r.Number(1, 2, *field)) return std::nullopt;
    }
    const std::size_t beforeGap = r.pos;
    r.SkipSpaces();
    if (r.pos == beforeGap) return std::nullopt;
    if (!r.Number(1, 2, t.hour)) return std::nullopt;
    for (int* field : {&t.minute, &t.second}) {
        if (!r.Accept(':') || !r.Number(1, 2, *field)) return std::nullopt;
    }
    r.SkipSpaces();
    // The readers check only digit counts, so a date such as 2023/2/30 gets this far and is
    // refused here.
    if (!r.AtEnd() || !t.IsValid()) return std::nullopt;
    return t;
}

std::string DateTime::ToIso8601(bool withOffset) const {
    std::string out;
    AppendIso8601(out, withOffset);
    return out;
}

void DateTime::AppendIso8601(std::string& out, bool withOffset) const {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour,
                          minute, second);
    // Trailing zeros are trimmed: 250 is written ".25" and 7 is written ".007". A value of 1 to
    // 999 has a nonzero digit, so the trimming stops before the point.
    if (millisecond > 0) {
        int f =
            std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), ".%03d", millisecond);
        while (f > 1 && buf[n + f - 1] == '0') --f;
        n += f;
    }
    // The local offset is whatever the zone applied to these fields. Local mean time (Paris
    // before 1911 was +00:09:21) has no whole-minute form: written rounded, the text would read
    // back seconds away, so it is left out and the text reads back as this local time.
    const std::int64_t offsetSeconds = withOffset ? CivilSeconds(*this) - ToUnixSeconds() : 0;
    if (withOffset && offsetSeconds % 60 == 0) {
        // The sign is printed separately, so hours and minutes come from the absolute value:
        // -12600 s is -210 minutes, written "-03:30".
        const std::int64_t offsetMinutes = offsetSeconds / 60;
        const std::int64_t a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
        n += std::snprintf(buf + n, sizeof buf - static_cast<std::size_t>(n), "%c%02d:%02d",
                           offsetMinutes < 0 ? '-' : '+', static_cast<int>(a / 60),
                           static_cast<int>(a % 60));
    }
    out.append(buf, static_cast<std::size_t>(n));
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view text) {
    Reader r{text};
    DateTime t;
    if (!r.Fixed(4, t.year) || !r.Accept('-') || !r.Fixed(2, t.month) || !r.Accept('-') ||
        !r.Fixed(2, t.day)) {
        return std::nullopt;
    }
    if (!r.Accept('T') && !r.Accept('t')) return std::nullopt;
    if (!r.Fixed(2, t.hour) || !r.Accept(':') || !r.Fixed(2, t.minute) || !r.Accept(':') ||
        !r.Fixed(2, t.second)) {
        return std::nullopt;
    }
    if (r.Accept('.') || r.Accept(',')) {
        // Up to nanoseconds; only milliseconds are kept (truncated, never rounded up a second).
        int digits = 0;
        int ms = 0;
        while (r.Peek() >= '0' && r.Peek() <= '9') {
            if (++digits > 9) return std::nullopt;
            if (digits <= 3) ms = ms * 10 + (r.Peek() - '0');
            ++r.pos;
        }
        if (digits == 0) return std::nullopt;
        // Scales short fractions to milliseconds: ".5" gives 500 and ".25" gives 250, while
        // ".1239" has already been cut to 123.
        for (int d = digits; d < 3; ++d) ms *= 10;
        t.millisecond = ms;
    }
    if (!t.IsValid()) return std::nullopt;
    if (r.AtEnd()) return t;  // no offset: already local

    int offsetMinutes = 0;
    if (r.Accept('Z') || r.Accept('z')) {
        offsetMinutes = 0;
    } else {
        const char sign = r.Peek();
        if (sign != '+' && sign != '-') return std::nullopt;
        ++r.pos;
        int h = 0;
        int m = 0;
        if (!r.Fixed(2, h)) return std::nullopt;
        // The colon is optional, so "+05:30" and "+0530" both give 330.
        r.Accept(':');
        if (!r.Fixed(2, m) || h > 23 || m > 59) return std::nullopt;
        // The sign covers the minutes as well: "-03:30" is -210, not -150.
        offsetMinutes = (sign == '-' ? -1 : 1) * (h * 60 + m);
    }
    if (!r.AtEnd()) return std::nullopt;
    // Local time is UTC plus the offset, so it is subtracted: 12:00+02:00 is 10:00 UTC, which
    // FromUnixSeconds then puts into this machine's zone. Whole seconds carry no fraction, so the
    // milliseconds are copied over afterwards.
    DateTime local = FromUnixSeconds(CivilSeconds(t) - offsetMinutes * 60);
    local.millisecond = t.millisecond;
    if (!local.IsValid()) {  // the offset moved it outside years 1..9999
        Log::Warning(
            Cat("DateTime: \"", text, "\" lies outside the years 1 to 9999 in local time"));
        return std::nullopt;
    }
    return local;
}

}  // namespace eng
