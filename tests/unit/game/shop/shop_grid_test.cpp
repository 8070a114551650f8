// Where the shop puts entry n: rows from the top, in reading order.
#include "game/shop/shop_grid.h"

#include <gtest/gtest.h>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

TEST(ShopGridTest, CellsCountFromTheRightWhenTheLanguageReadsRightToLeft) {
    eng::Scene scene;
    eng::Node* content = scene.CreateNode("Content");
    auto* grid = content->AddComponent<ShopGrid>();
    grid->columns = 3;
    grid->cellSize = {100.0f, 100.0f};
    grid->spacing = {10.0f, 10.0f};
    EXPECT_LT(grid->CellPosition(0).x, 0.0f) << "left to right: the first entry at the left";
    EXPECT_GT(grid->CellPosition(0, true).x, 0.0f) << "right to left: at the right";
    // Six entries fill two rows of three. Reading right to left mirrors x around 0 and keeps the
    // row. Entries 1 and 4 sit in the middle column, where x is 0 in both directions; 0 and -0
    // compare equal.
    for (int i = 0; i < 6; ++i) {
        const glm::vec2 ltr = grid->CellPosition(i);
        const glm::vec2 rtl = grid->CellPosition(i, true);
        EXPECT_EQ(rtl.x, -ltr.x) << i;
        EXPECT_EQ(rtl.y, ltr.y) << i;
    }
}

}  // namespace
