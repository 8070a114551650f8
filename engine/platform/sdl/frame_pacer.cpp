/*
 * Keeps a grid of due times in mDue and measures each frame from the previous start, using only
 * the times the caller passes in.
 */
#include "engine/platform/sdl/frame_pacer.h"

namespace eng {

double FramePacer::WakeTime(double now, int targetFrameRate, bool vsync) {
    if (!mStarted || vsync || targetFrameRate <= 0) {
        mDue = now;
        return now;
    }
    const double period = 1.0 / targetFrameRate;
    double due = mDue + period;
    // At 60 frames per second, 10 ms late keeps the grid; 20 ms late restarts it at now.
    if (due < now - period) due = now;
    mDue = due;
    return due > now ? due : now;
}

double FramePacer::Begin(double now) {
    const double seconds = mStarted ? (now > mLastStart ? now - mLastStart : 0.0) : kFirstFrame;
    if (!mStarted) mDue = now;
    mStarted = true;
    mLastStart = now;
    return seconds;
}

}  // namespace eng
