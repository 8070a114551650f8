#pragma once
// Frame pacing for a window backend, on plain seconds so it runs without a clock or a window.
// Once per frame:
//   double wake = pacer.WakeTime(now, screen.targetFrameRate, vsyncOn);  // sleep until then
//   double dt = pacer.Begin(nowAfterSleep);                               // the frame's seconds
// With vsync on the swap paces the frames and targetFrameRate is ignored (as phone engines do).
namespace eng {

class FramePacer {
public:
    // Seconds the first frame stands for, before there is a previous one to measure from.
    static constexpr double kFirstFrame = 1.0 / 60.0;

    // When the next frame may start. `targetFrameRate` <= 0 means as fast as possible.
    // Frames are due on a fixed grid, so oversleeping a little is made up on the next frame;
    // a frame more than one period late starts a new grid (missed frames are dropped, not
    // caught up in a burst).
    double WakeTime(double now, int targetFrameRate, bool vsync);
    // The frame starts at `now`: the real seconds since the previous frame started.
    double Begin(double now);

private:
    double mDue = 0.0;
    double mLastStart = 0.0;
    bool mStarted = false;
};

}  // namespace eng
