// The end-to-end program fails a test on an error log line nobody expected.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "support/test_guard.h"

TEST(LogGuardTest, AnUnexpectedErrorLineFailsTheTestAndAnExpectedOneDoesNot) {
    eng::Log::SetPrintLevel(eng::LogLevel::Error);
    EXPECT_NONFATAL_FAILURE(eng::Log::Error("the store is gone"),
                            "unexpected error log line: the store is gone");
    skytest::ExpectError expected("the store is gone");
    eng::Log::Error("the store is gone");
    eng::Log::Warning("warnings and information pass");
}
