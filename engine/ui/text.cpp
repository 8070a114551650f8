/*
 * Supplies a text's styled runs, and splits its alignment value into column (value % 3) and row
 * (value / 3) to get placement fractions.
 */
#include "engine/ui/text.h"

namespace eng {

std::vector<TextRun> Text::runs() const {
    if (richText) return RichText::Parse(text, color, fontSize);
    if (text.empty()) return {};
    return {TextRun{text, color, fontSize}};
}

float Text::HorizontalFraction(Alignment a) {
    return static_cast<float>(static_cast<int>(a) % 3) * 0.5f;
}

float Text::VerticalFraction(Alignment a) {
    return 1.0f - static_cast<float>(static_cast<int>(a) / 3) * 0.5f;
}

}  // namespace eng
