/*
 * Narrows a difference of two double readings to 32 bits, checking the range first because an
 * out-of-range cast is undefined in C++.
 */
#include "game/fx/run_clock.h"

#include <cmath>
#include <limits>

#include "game/core/x_singleton.h"
#include "game/fx/timer_sys.h"

namespace RunClock {

std::int32_t MillisecondsSince(double startMs) {
    const double elapsed = std::trunc(XSingleton<TimerSys>::Instance().GetMilliSeconds() - startMs);
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // NaN fails both comparisons below, so it has to be caught before the cast.
    if (std::isnan(elapsed)) return 0;
    if (elapsed <= lo) return std::numeric_limits<std::int32_t>::min();
    if (elapsed >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(elapsed);
}

}  // namespace RunClock
