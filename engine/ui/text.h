#pragma once
// A string drawn in the node's rect. This holds what to draw; glyph layout and drawing belong
// to the text and render modules, which read runs() and the settings here.
#include <string>
#include <vector>

#include "engine/core/text_align.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace eng {

class Text : public Graphic {
public:
    using Alignment = TextAlign;

    std::string text;
    std::string font;   // resource path or family name; empty = the default font
    int fontSize = 14;  // reference units
    Alignment alignment = Alignment::UpperLeft;
    float lineSpacing = 1.0f;
    // Markup in `text` styles runs (see RichText); off: the text is shown as written.
    bool richText = true;
    // Shrink (or grow) the font between the two sizes so the text fits the rect.
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;

    // The styled runs of `text` with this graphic's colour and size as the base.
    std::vector<TextRun> runs() const;
    // Horizontal and vertical placement as fractions: 0 left/bottom, 0.5 centre, 1 right/top.
    static float HorizontalFraction(Alignment a);
    static float VerticalFraction(Alignment a);
};

}  // namespace eng
