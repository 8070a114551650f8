#include "engine/core/clock.h"

#include <chrono>

namespace eng {

Clock::~Clock() = default;

std::int64_t Clock::UnixMillis() const { return Now().LocalEpochMillis(); }

DateTime SystemClock::Now() const {
    using namespace std::chrono;
    const std::int64_t ms =
        duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    const std::int64_t s = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    DateTime now = DateTime::FromUnixSeconds(s);
    now.millisecond = static_cast<int>(ms - s * 1000);
    return now;
}

}  // namespace eng
