/*
 * Pins down how an id pairs an index with a generation, so that an id kept too long is refused
 * even while its index serves a new holder. An index is given up in two ways: Release makes it
 * available at once, while Retire makes the id stale but holds the index back until Recycle. The
 * last test compares a pool that reserved its indices with one that grew.
 */
#include "engine/core/id_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/test_guard.h"

namespace eng {
namespace {

TEST(IdPoolTest, AReusedIndexRefusesTheIdsOfItsEarlierHolder) {
    IdPool pool;
    EXPECT_FALSE(pool.Live(PoolId{})) << "a zeroed id is empty";
    const PoolId a = pool.Acquire(), b = pool.Acquire();
    EXPECT_EQ(a.index, 1u) << "index 0 is never handed out";
    EXPECT_EQ(b.index, 2u);
    // The size counts the unused index 0 as well, so two ids make three.
    EXPECT_EQ(pool.size(), 3u);
    EXPECT_TRUE(pool.Live(a));

    pool.Release(a.index);
    EXPECT_FALSE(pool.Live(a));
    const PoolId again = pool.Acquire();
    EXPECT_EQ(again.index, a.index) << "the freed index first";
    EXPECT_TRUE(pool.Live(again));
    EXPECT_FALSE(pool.Live(a)) << "the old id stays stale after its index was reused";
    EXPECT_TRUE(pool.Live(b));
    EXPECT_FALSE(pool.Live({b.index + 5, b.generation})) << "past the end";
}

TEST(IdPoolTest, ARetiredIndexWaitsForRecycleAndIsFreedOnce) {
    IdPool pool;
    const PoolId a = pool.Acquire();
    pool.Retire(a.index);
    EXPECT_FALSE(pool.Live(a)) << "stale at once";
    EXPECT_FALSE(pool.Held(a.index));
    EXPECT_NE(pool.Acquire().index, a.index) << "not handed out before Recycle";

    pool.Recycle(a.index);
    pool.Recycle(a.index);  // twice, and a release of a free index: no second free entry
    {
        skytest::ExpectError doubleRelease("IdPool: released an index that is not held");
        pool.Release(a.index);
    }
    // Two draws are needed to show a duplicate: a second free entry would give the same index to
    // both.
    const PoolId first = pool.Acquire(), second = pool.Acquire();
    EXPECT_EQ(first.index, a.index);
    EXPECT_NE(second.index, a.index) << "one index must never have two holders";

    pool.Recycle(first.index);  // held, not retired: ignored
    EXPECT_TRUE(pool.Live(first));
}

// Reserved indices come out in the order grown ones would, recycled ones first.
TEST(IdPoolTest, ReservedIndicesAreHandedOutAsGrownOnes) {
    auto play = [](IdPool& pool) {
        std::vector<std::uint32_t> got;
        for (int round = 0; round < 3; ++round) {
            std::vector<std::uint32_t> held;
            // The rounds acquire 3, 4 and 5 indices and release two each, so the last one peaks at
            // 1 + 2 + 5 = 8 held, past the four reserved.
            for (int i = 0; i < 3 + round; ++i) held.push_back(pool.Acquire().index);
            got.insert(got.end(), held.begin(), held.end());
            pool.Release(held[1]);
            pool.Release(held[0]);
        }
        return got;
    };
    IdPool grown, reserved;
    reserved.Reserve(4);
    EXPECT_EQ(reserved.size(), 5u);
    EXPECT_EQ(play(reserved), play(grown));
    EXPECT_GT(grown.size(), 5u) << "the play outgrows the reserve";
}

}  // namespace
}  // namespace eng
