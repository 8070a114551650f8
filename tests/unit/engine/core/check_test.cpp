/*
 * Exercises SKY_CHECK through three kinds of handler: a recording one that the tests install, the
 * test guard's, which turns a failure into a test failure, and the default one, which stops a
 * debug build. The handler and the services are process-wide state, so a test that swaps them
 * saves the old value and puts it back before it ends. The recorded message and call count are
 * globals that SetUp clears.
 */
#include "engine/core/check.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "support/test_guard.h"

namespace {

std::string gHandled;
int gCalls = 0;

void Record(std::string_view message) {
    gHandled = message;
    ++gCalls;
}

class CheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        gHandled.clear();
        gCalls = 0;
    }
};

TEST_F(CheckTest, AFailedCheckLogsWhatHowAndWhereAndLetsTheCallerFallBack) {
    eng::CheckHandler previous = eng::SetCheckHandler(Record);
    int fallback = 0;
    // The check yields its condition as a bool, so a caller can branch on it and carry on after a
    // failure.
    if (!SKY_CHECK(1 + 1 == 3, "the sum is off", "add better")) fallback = 7;
    eng::SetCheckHandler(previous);

    EXPECT_EQ(fallback, 7);
    EXPECT_EQ(gCalls, 1);
    EXPECT_NE(gHandled.find("the sum is off -- add better"), std::string::npos) << gHandled;
    EXPECT_NE(gHandled.find("[tests/unit/engine/core/check_test.cpp:"), std::string::npos)
        << "the place, from the source root: " << gHandled;
    EXPECT_TRUE(eng::Log::Contains("check failed: the sum is off", eng::LogLevel::Error));
}

TEST_F(CheckTest, AHoldingCheckCostsOnlyItsCondition) {
    eng::CheckHandler previous = eng::SetCheckHandler(Record);
    int built = 0;
    // The lambda counts how often it is called, which shows whether the macro evaluates its
    // message arguments when the condition holds.
    auto message = [&] {
        ++built;
        return "never shown";
    };
    EXPECT_TRUE(SKY_CHECK(true, message(), message()));
    eng::SetCheckHandler(previous);
    EXPECT_EQ(built, 0) << "the message is built only for a failure";
    EXPECT_EQ(gCalls, 0);
    EXPECT_TRUE(eng::Log::Recent().empty());
}

TEST_F(CheckTest, UnderTheTestGuardAFailedCheckFailsTheTestUnlessExpected) {
    EXPECT_NONFATAL_FAILURE(SKY_CHECK(false, "no widget", "add one"), "check failed: no widget");
    {
        // The scope matters: an ExpectError judges on destruction whether its text was logged, as
        // the braces around the "never logged" case below also show.
        skytest::ExpectError expected("no widget");
        EXPECT_FALSE(SKY_CHECK(false, "no widget", "add one"));
    }
    EXPECT_NONFATAL_FAILURE({ skytest::ExpectError expected("never logged"); },
                            "expected an error log line containing \"never logged\"");
}

TEST_F(CheckTest, TheClockAndRandomReadersCheckTheirServiceAndStillAnswer) {
    // Emptying the services makes Now and Rng take their fallback paths. The copy restores what
    // the guard or other tests rely on.
    const eng::Services kept = eng::svc();
    eng::svc() = {};
    {
        skytest::ExpectError noClock("no clock in svc()");
        EXPECT_GT(eng::Now().year, 2000) << "the device clock";
    }
    {
        skytest::ExpectError noRandom("no random source in svc()");
        const float r = eng::Rng().Range(2.0f, 3.0f);
        EXPECT_TRUE(r >= 2.0f && r <= 3.0f) << r;
    }
    eng::FixedClock clock{eng::DateTime(2024, 3, 5)};
    eng::Random random(7);
    eng::svc().clock = &clock;
    eng::svc().random = &random;
    EXPECT_EQ(eng::Now(), eng::DateTime(2024, 3, 5));
    // Addresses are compared to prove that the installed generator itself is returned, and not an
    // equal one.
    EXPECT_EQ(&eng::Rng(), &random);
    // svc() holds pointers to the local clock and random, so it must be restored before they go
    // out of scope.
    eng::svc() = kept;
}

#ifndef NDEBUG
TEST_F(CheckTest, TheDefaultHandlerOfADebugBuildStops) {
    // The threadsafe style runs the test binary again for the death test instead of only forking,
    // so threads in the parent do no harm. Clearing the handler happens in that child and leaves
    // the parent's in place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            eng::SetCheckHandler(nullptr);
            SKY_CHECK(false, "stop here", "fix it");
        },
        "check failed: stop here -- fix it");
}
#endif

}  // namespace
