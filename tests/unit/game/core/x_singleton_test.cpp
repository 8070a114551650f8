/*
 * Counts constructor and destructor calls to show that the shared instance is built on the first
 * read, kept until Destroy, and built anew on the next read.
 */
#include "game/core/x_singleton.h"

#include <gtest/gtest.h>

namespace {

struct Counted {
    static inline int constructed = 0;
    static inline int destroyed = 0;
    Counted() { ++constructed; }
    ~Counted() { ++destroyed; }
    int value = 0;
};

TEST(XSingleton, CreatesOnFirstReadAndAFreshOneAfterDestroy) {
    using S = XSingleton<Counted>;
    S::Destroy();  // nothing yet: harmless
    // The counters are static, so they are zeroed once no instance exists.
    Counted::constructed = Counted::destroyed = 0;

    Counted& first = S::Instance();
    first.value = 7;
    EXPECT_EQ(&S::Instance(), &first);
    EXPECT_EQ(Counted::constructed, 1);

    S::Destroy();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(S::Instance().value, 0);
    EXPECT_EQ(Counted::constructed, 2);
    S::Destroy();
    EXPECT_EQ(Counted::destroyed, 2);
}

}  // namespace
