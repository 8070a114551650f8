#pragma once
// Wall-clock time source. The running game reads svc().clock; tests install a FixedClock.

#include <cstdint>

#include "engine/core/date_time.h"

namespace eng {

class Clock {
public:
    virtual ~Clock();
    // The current local date and time.
    virtual DateTime Now() const = 0;
    // Milliseconds since 1 January 1970 *local* time: the local wall clock read as if it
    // were UTC. What timers stored as "ms since 1970 local" compare against.
    std::int64_t UnixMillis() const;
};

// The device clock, millisecond resolution.
class SystemClock : public Clock {
public:
    DateTime Now() const override;
};

// A clock that only moves when told; starts at 1 January 1970 00:00:00 local.
class FixedClock : public Clock {
public:
    FixedClock() = default;
    explicit FixedClock(const DateTime& now) : mNow(now) {}

    DateTime Now() const override { return mNow; }
    void Set(const DateTime& now) { mNow = now; }
    // Moves forward (or back, if negative) by real seconds; fractions land in milliseconds.
    void Advance(double seconds) { mNow = mNow.AddSeconds(seconds); }

private:
    DateTime mNow;
};

// svc().clock->Now(). The Application always sets a clock, so a missing one is a failed check
// (a test that did not install its clock); a release build then reads the device clock.
DateTime Now();

}  // namespace eng
