#pragma once
// Lays the shop's entries out as a grid that fills its node's rect row by row from the top,
// centred across. Editor-set on the entry container; the shop asks it where entry n goes.
#include <glm/vec2.hpp>

#include "engine/scene/component.h"

class ShopGrid : public eng::Component {
public:
    // Editor-set.
    int columns = 6;
    glm::vec2 cellSize{104.0f, 104.0f};
    glm::vec2 spacing{8.0f, 8.0f};

    // Local position (in this node) of the centre of cell `index`, counted in reading order:
    // left to right (right to left when `rightToLeft`), then top to bottom. The top row touches
    // the top edge of the node's rect (its pivot centred). columns below 1 count as 1.
    glm::vec2 CellPosition(int index, bool rightToLeft = false) const;
};
