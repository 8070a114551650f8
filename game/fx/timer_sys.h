#pragma once
// The millisecond clock used to time levels: local wall-clock time since 1970-01-01 00:00:00
// local, read through svc().clock. Reached through XSingleton<TimerSys>::Instance().
#include "engine/core/date_time.h"

class TimerSys {
public:
    // Milliseconds from mStartDateTime to the clock's local now, e.g. 1.7e12 in 2024. A change of
    // the device clock changes it accordingly. Without a clock: logged, 0.
    double GetMilliSeconds() const;

private:
    eng::DateTime mStartDateTime{1970, 1, 1};
};
