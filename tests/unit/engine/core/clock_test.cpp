#include "engine/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "tests/unit/engine/core/time_test_support.h"

namespace {

using eng::DateTime;

TEST(FixedClock, StartsAtTheEpochAndMovesOnlyWhenTold) {
    test::ZoneGuard zone(test::kParisRule);
    eng::FixedClock clock;
    EXPECT_EQ(clock.Now(), DateTime(1970, 1, 1));

    clock.Set(DateTime(2026, 3, 1, 23, 59));
    EXPECT_EQ(clock.Now(), DateTime(2026, 3, 1, 23, 59));
    clock.Advance(120.5);
    EXPECT_EQ(clock.Now(), DateTime(2026, 3, 2, 0, 1, 0, 500));
    clock.Advance(-0.5);
    EXPECT_EQ(clock.Now(), DateTime(2026, 3, 2, 0, 1));
}

TEST(FixedClock, UnixMillisIsTheLocalWallClockReadAsUtc) {
    test::ZoneGuard zone(test::kParisRule);
    eng::FixedClock clock(DateTime(1970, 1, 1, 0, 0, 1, 5));
    EXPECT_EQ(clock.UnixMillis(), 1005);
    clock.Set(DateTime(2026, 7, 1, 12, 0));  // summer time must not shift it
    EXPECT_EQ(clock.UnixMillis(), 1782907200000LL);
}

TEST(SystemClock, AgreesWithTheOperatingSystemsClock) {
    test::ZoneGuard zone(test::kIndiaRule);
    const eng::SystemClock clock;
    // time() reads a coarse clock that can lag the precise one by a tick, so bound with the precise
    // one.
    const auto seconds = [] {
        using namespace std::chrono;
        return duration_cast<std::chrono::seconds>(system_clock::now().time_since_epoch()).count();
    };
    const std::int64_t before = seconds();
    const DateTime now = clock.Now();
    const std::int64_t after = seconds();
    ASSERT_TRUE(now.IsValid());
    EXPECT_GE(now.ToUnixSeconds(), before);
    EXPECT_LE(now.ToUnixSeconds(), after);
    // Local wall clock in a +05:30 zone, read as UTC.
    EXPECT_NEAR(static_cast<double>(clock.UnixMillis()), (before + 19800) * 1000.0, 5000.0);
}

}  // namespace
