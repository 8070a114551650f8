/*
 * Places rectangles with a ShelfPacker and checks the page and corner it returns for each. The
 * first two tests use small pages and hand-worked positions to pin down when a rectangle joins a
 * shelf, opens a new one or needs a new page. The third places 300 mixed sizes and compares every
 * pair for overlap.
 */
#include "engine/core/shelf_packer.h"

#include <gtest/gtest.h>

#include <vector>

namespace eng {
namespace {

using Spot = ShelfPacker::Spot;

TEST(ShelfPackerTest, FillsARowThenOpensAShelfBelowThenAPage) {
    // The page side is 10, and a rectangle needs at least 50% of a shelf's height to join it. In
    // the last step the shelves already take 4 + 4 + 1 = 9 rows, and 9 + 3 > 10 forces the new
    // page.
    ShelfPacker packer(10, 50);
    const struct {
        int w, h;
        Spot at;
    } steps[] = {
        {4, 4, {0, 0, 0}},  // the first shelf, 4 high
        {4, 3, {0, 4, 0}},  // beside it
        {3, 4, {0, 0, 4}},  // 4 + 4 + 3 > 10: a shelf below
        {2, 2, {0, 8, 0}},  // half the first shelf's height still takes its last room
        {5, 1, {0, 0, 8}},  // too short for both shelves: a third
        {8, 3, {1, 0, 0}},  // no row left for it and no room for a shelf: a new page
    };
    for (const auto& s : steps) {
        const std::optional<Spot> spot = packer.Place(s.w, s.h);
        ASSERT_TRUE(spot) << s.w << "x" << s.h;
        EXPECT_EQ(spot->page, s.at.page) << s.w << "x" << s.h;
        EXPECT_EQ(spot->x, s.at.x) << s.w << "x" << s.h;
        EXPECT_EQ(spot->y, s.at.y) << s.w << "x" << s.h;
    }
    EXPECT_EQ(packer.pageCount(), 2);
}

TEST(ShelfPackerTest, AShelfRefusesWhatIsMuchShorterThanItAndAnythingLargerThanAPage) {
    ShelfPacker packer(16, 75);
    ASSERT_TRUE(packer.Place(4, 8));
    const std::optional<Spot> short5 = packer.Place(4, 5);  // 5 < 75% of 8: its own shelf
    ASSERT_TRUE(short5);
    EXPECT_EQ(short5->y, 8);
    const std::optional<Spot> six = packer.Place(4, 6);  // 6 >= 75% of 8: beside the first
    ASSERT_TRUE(six);
    EXPECT_EQ(six->y, 0);
    EXPECT_EQ(six->x, 4);

    // A side longer than the page's 16, or a side of zero, gets no spot at all.
    EXPECT_FALSE(packer.Place(17, 1));
    EXPECT_FALSE(packer.Place(1, 17));
    EXPECT_FALSE(packer.Place(0, 3));
    EXPECT_TRUE(packer.Place(16, 16)) << "a whole page fits";
    packer.Clear();
    EXPECT_EQ(packer.pageCount(), 0);
    EXPECT_EQ(packer.Place(3, 3)->page, 0) << "a cleared packer starts over";
}

TEST(ShelfPackerTest, PlacedRectanglesStayOnTheirPageAndNeverOverlap) {
    ShelfPacker packer(64, 50);
    struct Placed {
        Spot at;
        int w, h;
    };
    std::vector<Placed> placed;
    for (int i = 0; i < 300; ++i) {
        // Widths run from 3 to 21 and heights from 2 to 24, all well under 64, so every Place must
        // succeed. The sequence is fixed, so a failure repeats.
        const int w = 3 + (i * 7) % 19, h = 2 + (i * 11) % 23;
        const std::optional<Spot> spot = packer.Place(w, h);
        ASSERT_TRUE(spot);
        ASSERT_LE(spot->x + w, 64);
        ASSERT_LE(spot->y + h, 64);
        placed.push_back({*spot, w, h});
    }
    EXPECT_GT(packer.pageCount(), 1);
    for (std::size_t i = 0; i < placed.size(); ++i) {
        for (std::size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i], &b = placed[j];
            if (a.at.page != b.at.page) continue;
            // Touching edges count as apart: a rectangle at x 0 with width 4 uses columns 0 to 3,
            // and its neighbour may start at 4.
            const bool apart = a.at.x + a.w <= b.at.x || b.at.x + b.w <= a.at.x ||
                               a.at.y + a.h <= b.at.y || b.at.y + b.h <= a.at.y;
            ASSERT_TRUE(apart) << "rectangles " << i << " and " << j << " overlap";
        }
    }
}

}  // namespace
}  // namespace eng
