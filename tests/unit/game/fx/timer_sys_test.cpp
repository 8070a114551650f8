/*
 * Checks that the timer turns the service clock's local time into milliseconds since 1970, against
 * a clock that moves only when told to. SetUp installs that clock in the global services before
 * each test and TearDown takes it out again.
 */
#include "game/fx/timer_sys.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "support/test_guard.h"

namespace {

class TimerSysTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        eng::svc() = {};
        eng::svc().clock = &clock;
    }
    // The services hold a bare pointer to this fixture's clock, which must not outlive the test.
    void TearDown() override { eng::svc() = {}; }

    eng::FixedClock clock;
    TimerSys timer;
};

TEST_F(TimerSysTest, ReadsLocalWallClockMillisecondsSince1970) {
    struct Case {
        eng::DateTime now;
        double ms;
    };
    // The second case is one day of 86,400,000 ms plus 250; the third is 19,787 days and ten
    // hours.
    for (const Case& c : {
             Case{{1970, 1, 1}, 0.0},
             Case{{1970, 1, 2, 0, 0, 0, 250}, 86'400'250.0},
             Case{{2024, 3, 5, 10, 0, 0}, 1'709'632'800'000.0},
         }) {
        clock.Set(c.now);
        EXPECT_DOUBLE_EQ(timer.GetMilliSeconds(), c.ms) << c.now.ToStoredText();
    }
}

TEST_F(TimerSysTest, ReadingsFollowTheClockForwardAndBack) {
    clock.Set({2024, 3, 5, 10, 0, 0, 500});
    const double start = timer.GetMilliSeconds();
    clock.Advance(1.0);
    EXPECT_NEAR(timer.GetMilliSeconds() - start, 1000.0, 1e-6);
    clock.Set({2024, 3, 5, 9, 0, 1, 500});  // the device clock set back an hour
    // The clock now stands at 9:00:01.5 against a start of 10:00:00.5, a difference of -3599 s:
    // readings may go backwards and are not held at the last value.
    EXPECT_NEAR(timer.GetMilliSeconds() - start, -3'599'000.0, 1e-6);
}

TEST_F(TimerSysTest, NoClockIsAFailedCheckAndReadsTheDeviceClock) {
    eng::svc().clock = nullptr;
    skytest::ExpectError noClock("no clock in svc()");
    EXPECT_GT(timer.GetMilliSeconds(), 0.0) << "from 1970 to the device's now";
}

}  // namespace
