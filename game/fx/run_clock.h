#pragma once
#include <cstdint>

namespace RunClock {

// Whole milliseconds from `startMs` (a TimerSys reading) to now, as a signed 32-bit number:
// values beyond its range are clamped rather than wrapped, so a run that never recorded its
// start reports the largest time instead of garbage.
std::int32_t MillisecondsSince(double startMs);

}  // namespace RunClock
