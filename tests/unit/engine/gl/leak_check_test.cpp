// The GL programs let the driver go before exit so the leak checker runs safely; it must still
// find a leak of ours. The gl_leak_is_caught test runs this with SKYHOP_LEAK_ON_PURPOSE=1.
#include <cstdlib>
#include <cstring>

#include "tests/unit/engine/gl/gl_fixture.h"

namespace eng::test {
namespace {

// Out of line, so no copy of the pointer is left in the test's own frame.
[[gnu::noinline]] void LeakABlock() {
    auto* block = static_cast<char*>(std::malloc(4242));
    std::memset(block, 1, 4242);
    asm volatile("" : : "r"(block) : "memory");
}

TEST_F(GlTest, LeaksOnPurposeWhenAsked) {
    if (!std::getenv("SKYHOP_LEAK_ON_PURPOSE")) GTEST_SKIP() << "only for gl_leak_is_caught";
    Render();  // the driver's threads are running
    LeakABlock();
}

}  // namespace
}  // namespace eng::test
