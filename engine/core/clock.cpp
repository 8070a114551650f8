/*
 * Reads the current local time from the system clock, or through the clock set in svc().
 */
#include "engine/core/clock.h"

#include <chrono>

#include "engine/core/check.h"
#include "engine/core/services.h"

namespace eng {

Clock::~Clock() = default;

std::int64_t Clock::UnixMillis() const { return Now().LocalEpochMillis(); }

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const std::int64_t ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // Rounds down before 1970 too, which keeps the milliseconds in 0..999: -1 ms gives s = -1 and
    // millisecond 999.
    const std::int64_t s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    DateTime now = DateTime::FromUnixSeconds(s);
    now.millisecond = static_cast<int>(ms - s * 1000);
    return now;
}

DateTime Now() {
    const Clock* clock = svc().clock;
    if (!SKY_CHECK(clock, "no clock in svc()",
                   "the Application sets one; a test installs a FixedClock in svc().clock"))
        return SystemClock().Now();
    return clock->Now();
}

}  // namespace eng
