#pragma once
// Lays out styled runs in a box: font fallback per code point, HarfBuzz shaping per item,
// greedy wrapping at spaces, 9-way alignment. Strings arrive in display order (Arabic and
// Urdu already shaped by ArabicShaper) and are shaped left to right as they stand.
#include <cstdint>
#include <glm/vec4.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/core/text_align.h"
#include "engine/text/font_library.h"

struct hb_buffer_t;

namespace eng {

// One stretch of text with one style, as the rich-text parser produces them.
struct LayoutRun {
    std::string text;  // UTF-8; '\n' starts a new line
    glm::vec4 color{1.0f};
    float sizeScale = 1.0f;  // multiplies TextLayoutParams::fontSize
    bool bold = false;       // uses the bold chain when the params name no chain
};

struct TextLayoutParams {
    float fontSize = 32.0f;  // pixels per em
    float boxWidth = 0.0f;   // pixels; <= 0: no wrapping, alignment against width 0
    float boxHeight = 0.0f;
    TextAlign align = TextAlign::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;      // multiplies each line's height
    std::span<const int> chain{};  // empty: the library's default chain
};

struct PositionedGlyph {
    int font = -1;
    std::uint32_t glyph = 0;
    // Pen position on the baseline, pixels from the box's top-left corner, y down.
    float x = 0.0f;
    float y = 0.0f;
    float pixelSize = 0.0f;  // for GlyphAtlas::Lookup
    glm::vec4 color{1.0f};
};

struct TextLine {
    float x = 0.0f;  // left edge after alignment
    float top = 0.0f;
    float width = 0.0f;
    float height = 0.0f;  // with line spacing
    float baseline = 0.0f;
    int firstGlyph = 0;  // range in LaidOutText::glyphs (spaces have no glyphs)
    int glyphCount = 0;
};

struct LaidOutText {
    std::vector<PositionedGlyph> glyphs;
    std::vector<TextLine> lines;
    float width = 0.0f;   // widest line as laid out
    float height = 0.0f;  // all lines
    // Size the text wants unwrapped (native size): widest paragraph, height of those lines.
    float preferredWidth = 0.0f;
    float preferredHeight = 0.0f;
};

class TextLayout {
public:
    explicit TextLayout(FontLibrary& fonts);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Glyphs may fall outside the box (a word wider than the box stays whole on its own line;
    // lines below the box are kept): clipping is the drawer's business.
    LaidOutText Layout(std::span<const LayoutRun> runs, const TextLayoutParams& params);

private:
    struct Shaped;
    struct Item;
    struct Token;
    struct PendingLine;
    struct LineBreak {
        bool wrap;
        float width;
        bool rtl;
        int run;
    };

    void Itemise(std::size_t begin, std::size_t end);
    void Shape(std::size_t begin, std::size_t end);
    bool RightToLeft(std::size_t begin, std::size_t end) const;
    void BreakLines(std::size_t first, std::size_t last, const LineBreak& lb);
    // Pixels; an empty line takes the size of its run's first font.
    FontMetrics LineMetrics(std::size_t first, std::size_t last, int run) const;

    FontLibrary& mFonts;
    hb_buffer_t* mBuffer = nullptr;
    bool mWarnedNoFont = false;
    // Scratch kept between calls so steady relayouts reuse their storage.
    std::u32string mText;
    std::vector<int> mRunOf;
    std::vector<std::span<const int>> mRunChain;
    std::vector<float> mRunPixels;
    std::vector<glm::vec4> mRunColor;
    std::vector<Item> mItems;
    std::vector<Shaped> mShaped;
    std::vector<Token> mTokens;
    std::vector<PendingLine> mLines;
};

}  // namespace eng
