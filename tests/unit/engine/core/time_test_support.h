#pragma once
// Time-zone switching and readable DateTime output for the date and clock tests.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/date_time.h"

namespace eng {
// Lets gtest print "2026-12-23T14:05:09.123" instead of raw bytes.
inline void PrintTo(const DateTime& t, std::ostream* out) { *out << t.ToIso8601(false); }
}  // namespace eng

namespace test {

// Switches the process time zone for one test and restores it afterwards.

// A POSIX rule string, so the DST case needs no tzdata: Central European time.
inline constexpr const char* kParisRule = "CET-1CEST,M3.5.0,M10.5.0/3";
// UTC+05:30 without DST.
inline constexpr const char* kIndiaRule = "IST-5:30";

class ZoneGuard {
public:
    explicit ZoneGuard(const char* zone) {
        if (const char* old = std::getenv("TZ")) mOld = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneGuard() {
        if (mOld) {
            setenv("TZ", mOld->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    ZoneGuard(const ZoneGuard&) = delete;
    ZoneGuard& operator=(const ZoneGuard&) = delete;

private:
    std::optional<std::string> mOld;
};

}  // namespace test
