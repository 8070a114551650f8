#include "game/fx/timer_sys.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"

double TimerSys::GetMilliSeconds() const {
    // Both ends are read as wall-clock fields, so a daylight-saving shift between them is not
    // elapsed time: this is local time minus local time, not a duration.
    return static_cast<double>(eng::Now().LocalEpochMillis() - mStartDateTime.LocalEpochMillis());
}
