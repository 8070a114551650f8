/*
 * Maps an entry's running number to a local position in the node's rect, using only the grid
 * values and the rect's height.
 */
#include "game/shop/shop_grid.h"

#include <algorithm>

#include "engine/scene/node.h"
#include "engine/ui/rect_transform.h"

glm::vec2 ShopGrid::CellPosition(int index, bool rightToLeft) const {
    const int cols = std::max(1, columns);
    const int col = std::max(0, index) % cols;
    const int row = std::max(0, index) / cols;
    const glm::vec2 pitch = cellSize + spacing;
    const auto* rect = node().GetComponent<eng::RectTransform>();
    const float top = rect ? rect->sizeDelta.y * 0.5f : 0.0f;
    // With 6 columns, 104 cells and 8 spacing, index 7 is column 1: (1 - 2.5) * 112 = -168.
    const float across = (static_cast<float>(col) - static_cast<float>(cols - 1) * 0.5f) * pitch.x;
    return {rightToLeft ? -across : across,
            top - cellSize.y * 0.5f - static_cast<float>(row) * pitch.y};
}
