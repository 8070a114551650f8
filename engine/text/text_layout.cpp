/*
 * Turns styled runs into positioned glyphs in two passes over shared scratch vectors. The first
 * flattens the runs into one code point string, then splits each newline-separated paragraph into
 * items of one run, font and script, shapes them with HarfBuzz and breaks the result into pending
 * lines. The second pass places those lines, once their total height is known and vertical
 * alignment can be worked out. The stages pass index ranges into the scratch vectors rather than
 * copies, so they must run in this order, and one object cannot serve two layouts at once.
 */
#include "engine/text/text_layout.h"

#include <hb.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace eng {

struct TextLayout::Item {
    std::size_t begin, end;  // code points in mText
    int font;
    hb_script_t script;
    int run;
};

struct TextLayout::Shaped {
    int font;
    std::uint32_t glyph;
    float advance, dx, dy;  // pixels; dy up, as HarfBuzz gives it
    float pixelSize;
    int run;
    bool space;
};

struct TextLayout::Token {
    std::size_t first, last;  // shaped glyphs [first, last)
    float width;
    bool space;
};

struct TextLayout::PendingLine {
    std::size_t first, last;  // shaped glyphs [first, last)
    float width;
    int run;  // gives an empty line its height
};

namespace {

// Break opportunities; no-break space deliberately absent.
bool IsBreakSpace(char32_t c) {
    return c == U' ' || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x205F || c == 0x3000;
}

bool IsWeakScript(hb_script_t s) {
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

// Marks and joiners must be shaped with the letter before them.
bool ClingsToPrevious(hb_unicode_funcs_t* u, char32_t c) {
    switch (hb_unicode_general_category(u, c)) {
        case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
        case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
            return true;
        default:
            return c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F);
    }
}

// The cast relies on TextAlign counting row by row, three columns to a row. Value 5 gives 5 % 3 =
// 2, so 1.0 (right), and 5 / 3 = 1, so 0.5 (middle).
float HorizontalFraction(TextAlign a) { return static_cast<float>(static_cast<int>(a) % 3) / 2; }
float VerticalFraction(TextAlign a) { return static_cast<float>(static_cast<int>(a) / 3) / 2; }

}  // namespace

TextLayout::TextLayout(FontLibrary& fonts) : mFonts(fonts), mBuffer(hb_buffer_create()) {}

TextLayout::~TextLayout() { hb_buffer_destroy(mBuffer); }

// Fills mItems with contiguous ranges covering [begin, end) in order. A code point either extends
// the last item or opens a new one, so looking at the back of the list is enough.
void TextLayout::Itemise(std::size_t begin, std::size_t end) {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    mItems.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const char32_t c = mText[i];
        const int run = mRunOf[i];
        const hb_script_t script = hb_unicode_script(unicode, c);
        const bool weak = IsWeakScript(script);
        Item* cur = mItems.empty() ? nullptr : &mItems.back();
        // Weak characters (spaces, digits, punctuation) stay with the item around them when
        // its font has them, so a sentence keeps one face and one shaping call per script.
        const bool keep = cur && cur->run == run && (weak || ClingsToPrevious(unicode, c)) &&
                          mFonts.HasGlyph(cur->font, c);
        // Font fallback is asked only when the character cannot stay with the current face. A
        // combining mark thus keeps its letter's font if that font has the mark, even where the
        // chain would prefer another.
        const int font = keep ? cur->font : mFonts.FontFor(mRunChain[run], c);
        if (cur && cur->run == run && cur->font == font &&
            (weak || IsWeakScript(cur->script) || cur->script == script)) {
            // An item that opens with weak characters takes the script of the first strong one to
            // join it: in "12 abc" the item starts as Common and becomes Latin at the "a",
            // provided the font is the same.
            if (!weak) cur->script = script;
            cur->end = i + 1;
            continue;
        }
        mItems.push_back({i, i + 1, font, script, run});
    }
}

void TextLayout::Shape(std::size_t begin, std::size_t end) {
    Itemise(begin, end);
    const auto* text = reinterpret_cast<const std::uint32_t*>(mText.data());
    for (const Item& item : mItems) {
        hb_font_t* font = mFonts.hbFont(item.font);
        // An item whose font has no HarfBuzz object yields no glyphs and no width; the rest of the
        // line is still shaped.
        if (!font) continue;
        const float px = mRunPixels[item.run];
        // HarfBuzz works in integers, so positions are kept in 1/64 pixel: 20 px sets a scale of
        // 1280, and an advance of 640 reads back as 10 px. The scale is set for each item because
        // runs of different sizes can share one font object.
        const int scale = static_cast<int>(std::lround(px * 64.0f));
        hb_font_set_scale(font, scale, scale);

        hb_buffer_clear_contents(mBuffer);
        // The whole line goes in as context; only the item is shaped.
        hb_buffer_add_utf32(mBuffer, text + begin, static_cast<int>(end - begin),
                            static_cast<unsigned>(item.begin - begin),
                            static_cast<int>(item.end - item.begin));
        // Arabic arrives in display order already: a guessed right-to-left would reverse it.
        hb_buffer_set_direction(mBuffer, HB_DIRECTION_LTR);
        hb_buffer_set_script(mBuffer, item.script);
        hb_shape(font, mBuffer, nullptr, 0);

        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(mBuffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(mBuffer, &count);
        for (unsigned g = 0; g < count; ++g) {
            // The cluster counts from the start of the text given to the buffer, which is the
            // paragraph and not the item, hence begin + cluster. It leads back to the source
            // character, since a glyph index alone does not tell a space.
            mShaped.push_back({item.font, info[g].codepoint, pos[g].x_advance / 64.0f,
                               pos[g].x_offset / 64.0f, pos[g].y_offset / 64.0f, px, item.run,
                               IsBreakSpace(mText[begin + info[g].cluster])});
        }
    }
}

// Greedy fill at spaces. A right-to-left paragraph is filled from its right end: in display
// order its first words are the rightmost ones, and they belong on the first line.
void TextLayout::BreakLines(std::size_t first, std::size_t last, const LineBreak& lb) {
    // Tokens alternate between words and stretches of spaces, so a break can fall only between
    // words. A change of font or run inside a word does not split it.
    mTokens.clear();
    for (std::size_t g = first; g < last; ++g) {
        const Shaped& s = mShaped[g];
        if (mTokens.empty() || mTokens.back().space != s.space) {
            mTokens.push_back({g, g, 0.0f, s.space});
        }
        mTokens.back().last = g + 1;
        mTokens.back().width += s.advance;
    }
    // A paragraph without glyphs still gets a line, so blank lines keep their height.
    if (mTokens.empty()) {
        mLines.push_back({first, last, 0.0f, lb.run});
        return;
    }
    const std::size_t n = mTokens.size();
    // Takes the two end tokens in either order, because right-to-left filling walks down the
    // indices while glyphs stay stored in display order.
    auto emit = [&](std::size_t a, std::size_t b) {
        const std::size_t lo = std::min(a, b), hi = std::max(a, b);
        float width = 0.0f;
        for (std::size_t t = lo; t <= hi; ++t) width += mTokens[t].width;
        mLines.push_back({mTokens[lo].first, mTokens[hi].last, width, lb.run});
    };
    // Example for right to left: words A B C of width 40 with spaces of 10 in a box of 100. C and
    // B fill 90, A would make 140, so the first line is "B C" and the second is "A".
    std::size_t lineStart = lb.rtl ? n - 1 : 0;
    std::size_t lastWord = 0;
    bool hasWord = false;
    float lineWidth = 0.0f, pendingSpace = 0.0f;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t t = lb.rtl ? n - 1 - k : k;
        const Token& tok = mTokens[t];
        if (tok.space) {
            pendingSpace += tok.width;
            continue;
        }
        // The slack keeps a text laid out in its own preferred width on one line.
        if (hasWord && lb.wrap && lineWidth + pendingSpace + tok.width > lb.width + 0.01f) {
            emit(lineStart, lastWord);  // the spaces at the break go
            lineStart = t;
            lineWidth = tok.width;
        } else {
            lineWidth += pendingSpace + tok.width;
        }
        pendingSpace = 0.0f;
        hasWord = true;
        lastWord = t;
    }
    // The last line runs to the end of the paragraph, so trailing spaces stay in its width and
    // affect alignment. This also covers a paragraph made of spaces alone.
    emit(lineStart, lb.rtl ? 0 : n - 1);
}

// Takes the largest ascent and the largest descent separately, as they may come from different
// fonts or sizes. Descender counts as a positive distance below the baseline, which is why callers
// add the two.
FontMetrics TextLayout::LineMetrics(std::size_t first, std::size_t last, int run) const {
    FontMetrics m;
    if (first == last) {
        const std::span<const int> chain = mRunChain[run];
        const FontMetrics f = mFonts.metrics(chain.empty() ? -1 : chain.front());
        return {f.ascender * mRunPixels[run], f.descender * mRunPixels[run]};
    }
    for (std::size_t g = first; g < last; ++g) {
        const FontMetrics f = mFonts.metrics(mShaped[g].font);
        m.ascender = std::max(m.ascender, f.ascender * mShaped[g].pixelSize);
        m.descender = std::max(m.descender, f.descender * mShaped[g].pixelSize);
    }
    return m;
}

// Majority vote of the characters with a strong script; a tie, or a text of digits and
// punctuation, counts as left to right. The result steers line filling only, not shaping.
bool TextLayout::RightToLeft(std::size_t begin, std::size_t end) const {
    hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
    int balance = 0;
    for (std::size_t i = begin; i < end; ++i) {
        const hb_script_t script = hb_unicode_script(unicode, mText[i]);
        if (IsWeakScript(script)) continue;
        balance += hb_script_get_horizontal_direction(script) == HB_DIRECTION_RTL ? 1 : -1;
    }
    return balance > 0;
}

LaidOutText TextLayout::Layout(std::span<const LayoutRun> runs, const TextLayoutParams& params) {
    LaidOutText out;
    if (runs.empty()) return out;
    // Written as a negation so that NaN, which fails every comparison, is rejected too.
    if (!(params.fontSize > 0.0f) || !std::isfinite(params.fontSize)) {
        Log::Warning(Cat("text: font size ", params.fontSize,
                         " is not a positive size; nothing"
                         " laid out"));
        return out;
    }
    const float spacing =
        params.lineSpacing >= 0.0f && std::isfinite(params.lineSpacing) ? params.lineSpacing : 1.0f;
    if (spacing != params.lineSpacing) {
        Log::Warning(Cat("text: line spacing ", params.lineSpacing, " is invalid; using 1"));
    }

    mText.clear();
    mRunOf.clear();
    mRunChain.clear();
    mRunPixels.clear();
    mRunColor.clear();
    mShaped.clear();
    mLines.clear();
    bool anyFont = false;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const LayoutRun& run = runs[r];
        // Only a view of the chain is stored, and it is read again during shaping and line
        // metrics, so the caller's array must live until Layout returns.
        const std::span<const int> chain = params.chain.empty()
                                               ? std::span<const int>(mFonts.DefaultChain(run.bold))
                                               : params.chain;
        anyFont = anyFont || !chain.empty();
        float scale = run.sizeScale;
        if (!(scale > 0.0f) || !std::isfinite(scale)) {
            Log::Warning(Cat("text: run size multiplier ", scale, " is invalid; using 1"));
            scale = 1.0f;
        }
        mRunChain.push_back(chain);
        mRunPixels.push_back(params.fontSize * scale);
        mRunColor.push_back(run.color);
        for (char32_t c : Utf8ToUtf32(run.text)) {
            // Dropping the carriage return makes "\r\n" a single line break; a tab becomes a space
            // so that it can serve as a break.
            if (c == U'\r') continue;
            mText.push_back(c == U'\t' ? U' ' : c);
            mRunOf.push_back(static_cast<int>(r));
        }
    }
    if (!anyFont) {
        if (!mWarnedNoFont) {
            Log::Error("text: no font loaded; texts are laid out empty");
            mWarnedNoFont = true;
        }
        return out;
    }
    if (mText.empty()) return out;

    const bool wrap = params.wrap && params.boxWidth > 0.0f;
    float naturalHeight = 0.0f;
    // Each pass handles one paragraph. Text ending in a newline gets a last, empty pass: for "a\n"
    // the second one has begin = end = 2.
    for (std::size_t begin = 0;;) {
        std::size_t end = mText.find(U'\n', begin);
        if (end == std::u32string::npos) end = mText.size();
        const std::size_t first = mShaped.size();
        Shape(begin, end);
        const std::size_t last = mShaped.size();
        // A paragraph takes the run of its closing newline, or of the last character when the text
        // ends without one. The text is not empty here, so end - 1 is valid.
        const int run = mRunOf[end < mText.size() ? end : end - 1];

        float natural = 0.0f;
        for (std::size_t g = first; g < last; ++g) natural += mShaped[g].advance;
        const FontMetrics m = LineMetrics(first, last, run);
        out.preferredWidth = std::max(out.preferredWidth, natural);
        naturalHeight += m.ascender + m.descender;

        BreakLines(first, last, {wrap, params.boxWidth, RightToLeft(begin, end), run});
        if (end == mText.size()) break;
        begin = end + 1;
    }
    out.preferredHeight = naturalHeight * spacing;

    float total = 0.0f;
    for (const PendingLine& line : mLines) {
        const FontMetrics m = LineMetrics(line.first, line.last, line.run);
        total += (m.ascender + m.descender) * spacing;
    }
    const float boxWidth = std::max(params.boxWidth, 0.0f);
    // Negative when the text is taller than the box: height 140 in a box of 100, aligned to the
    // middle, starts at -20 and overflows equally on both sides.
    float top = (params.boxHeight - total) * VerticalFraction(params.align);
    out.height = total;
    out.lines.reserve(mLines.size());
    out.glyphs.reserve(mShaped.size());
    for (const PendingLine& line : mLines) {
        const FontMetrics m = LineMetrics(line.first, line.last, line.run);
        TextLine placed;
        placed.width = line.width;
        placed.x = (boxWidth - line.width) * HorizontalFraction(params.align);
        placed.top = top;
        // With ascent 24, descent 6 and spacing 1.5 the height is 45; half of the extra 15 goes on
        // top, so the baseline lies 31.5 below the line's top.
        placed.height = (m.ascender + m.descender) * spacing;
        // Extra spacing is shared above and below the glyphs.
        placed.baseline = top + (placed.height - m.ascender - m.descender) / 2 + m.ascender;
        placed.firstGlyph = static_cast<int>(out.glyphs.size());
        float pen = placed.x;
        for (std::size_t g = line.first; g < line.last; ++g) {
            const Shaped& s = mShaped[g];
            // Spaces move the pen but emit nothing, so a line's glyph range must be counted in
            // out.glyphs and not taken from the shaped indices.
            if (!s.space) {
                out.glyphs.push_back({s.font, s.glyph, pen + s.dx, placed.baseline - s.dy,
                                      s.pixelSize, mRunColor[s.run]});
            }
            pen += s.advance;
        }
        placed.glyphCount = static_cast<int>(out.glyphs.size()) - placed.firstGlyph;
        out.width = std::max(out.width, line.width);
        out.lines.push_back(placed);
        top += placed.height;
    }
    return out;
}

}  // namespace eng
