#include "engine/platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

constexpr double kPeriod60 = 1.0 / 60.0;

TEST(FramePacerTest, FirstFrameStartsAtOnceAndStandsForOneStep) {
    FramePacer pacer;
    EXPECT_DOUBLE_EQ(pacer.WakeTime(10.0, 60, false), 10.0);
    EXPECT_DOUBLE_EQ(pacer.Begin(10.0), FramePacer::kFirstFrame);
}

// Each step: the time the loop asks at, the wake time wanted, when the frame then really
// starts (sleeps overshoot) and the seconds that frame must report.
struct PacedStep {
    double asked, wake, started, seconds;
};

TEST(FramePacerTest, SixtyFpsKeepsAFixedGridThroughOvershootAndLateFrames) {
    FramePacer pacer;
    pacer.WakeTime(0.0, 60, false);
    pacer.Begin(0.0);
    const std::vector<PacedStep> steps = {
        {0.004, kPeriod60, kPeriod60, kPeriod60},  // early: wait for the grid
        {0.020, 2 * kPeriod60, 2 * kPeriod60 + 0.002, kPeriod60 + 0.002},  // overslept 2 ms
        {0.040, 3 * kPeriod60, 3 * kPeriod60, kPeriod60 - 0.002},  // made up on the next one
        {0.070, 0.070, 0.070, 0.070 - 3 * kPeriod60},  // slightly late: start now, grid kept
        {0.071, 5 * kPeriod60, 5 * kPeriod60, 5 * kPeriod60 - 0.070},
        {0.300, 0.300, 0.300, 0.300 - 5 * kPeriod60},  // far behind: a new grid from now
        {0.301, 0.300 + kPeriod60, 0.300 + kPeriod60, kPeriod60},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const PacedStep& s = steps[i];
        EXPECT_NEAR(pacer.WakeTime(s.asked, 60, false), s.wake, 1e-9) << "step " << i;
        EXPECT_NEAR(pacer.Begin(s.started), s.seconds, 1e-9) << "step " << i;
    }
}

TEST(FramePacerTest, UnlimitedOrVsyncNeverWaits) {
    struct Case {
        int fps;
        bool vsync;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{60, true}, Case{30, true}}) {
        FramePacer pacer;
        pacer.WakeTime(0.0, c.fps, c.vsync);
        pacer.Begin(0.0);
        EXPECT_DOUBLE_EQ(pacer.WakeTime(0.001, c.fps, c.vsync), 0.001)
            << "fps " << c.fps << " vsync " << c.vsync;
        EXPECT_DOUBLE_EQ(pacer.Begin(0.001), 0.001);
    }
}

TEST(FramePacerTest, RateChangeTakesEffectOnTheNextFrame) {
    FramePacer pacer;
    pacer.WakeTime(0.0, 60, false);
    pacer.Begin(0.0);
    EXPECT_NEAR(pacer.WakeTime(0.001, 30, false), 1.0 / 30.0, 1e-12);
    pacer.Begin(1.0 / 30.0);
    // Back to unlimited, then to 60 again: the grid restarts at the unpaced frame.
    EXPECT_DOUBLE_EQ(pacer.WakeTime(0.040, -1, false), 0.040);
    pacer.Begin(0.040);
    EXPECT_NEAR(pacer.WakeTime(0.041, 60, false), 0.040 + kPeriod60, 1e-12);
}

TEST(FramePacerTest, ClockGoingBackReportsZeroNotNegative) {
    FramePacer pacer;
    pacer.WakeTime(5.0, -1, false);
    pacer.Begin(5.0);
    EXPECT_DOUBLE_EQ(pacer.Begin(4.0), 0.0);
}

}  // namespace
}  // namespace eng
