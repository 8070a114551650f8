/*
 * Feeds one real elapsed time into several clocks: the real clock takes it whole, the others take
 * it capped, then scaled.
 */
#include "engine/core/time.h"

#include <algorithm>

namespace eng {

void Time::Advance(double realSeconds) {
    if (realSeconds < 0.0) realSeconds = 0.0;
    mRealtime += realSeconds;
    mUnscaledDelta = std::min(static_cast<float>(realSeconds), kMaxDelta);
    mDelta = mUnscaledDelta * mTimeScale;
    mUnscaledTime += mUnscaledDelta;
    mTime += mDelta;
    ++mFrameCount;
}

// The time scale goes back to 1 as well.
void Time::Reset() { *this = Time{}; }

}  // namespace eng
