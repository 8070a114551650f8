#pragma once
// Where text sits in its box; shared by the UI's Text and the glyph layout.

namespace eng {

// Row-major: the value / 3 is the row (upper, middle, lower), the value % 3 the column.
enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

}  // namespace eng
