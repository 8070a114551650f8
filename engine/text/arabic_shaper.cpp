/*
 * Turns logical-order text into joined letter forms in display order, one line at a time. The
 * UTF-32 entry splits at newlines and hands each non-empty piece to ShapeLine, which runs
 * FriBidi's passes over parallel per-character arrays. The UTF-8 entry only converts before and
 * after it.
 */
#include "engine/text/arabic_shaper.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/text/utf8.h"

namespace eng {

namespace {

// FriBidi puts a lam-alef ligature in the lam's slot and leaves this in the alef's.
constexpr char32_t kLigatureFiller = 0xFEFF;

std::u32string ShapeLine(std::u32string_view logical) {
    const auto len = static_cast<FriBidiStrIndex>(logical.size());
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(len);
    std::vector<FriBidiBracketType> brackets(len);
    std::vector<FriBidiLevel> levels(len);
    std::vector<FriBidiArabicProp> props(len);

    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    // Passed in as the wanted paragraph direction and written back resolved; the reordering below
    // takes the same value.
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base,
                                            levels.data()) == 0) {
        Log::Warning("text: bidi analysis failed; Arabic line left unshaped");
        return std::u32string(logical);
    }
    const FriBidiFlags flags = FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC;
    // The order matters: joining reads the embedding levels, shaping reads the joined properties,
    // and both look at neighbours in logical order, so reordering has to come last. Shaping and
    // reordering rewrite str in place.
    fribidi_get_joining_types(str.data(), len, props.data());
    fribidi_join_arabic(types.data(), len, levels.data(), props.data());
    fribidi_shape(flags, levels.data(), len, props.data(), str.data());
    if (fribidi_reorder_line(flags, types.data(), len, 0, base, levels.data(), str.data(),
                             nullptr) == 0) {
        Log::Warning("text: bidi reordering failed; Arabic line left in logical order");
    }
    std::u32string out;
    out.reserve(str.size());
    // Dropping the filler turns a lam-alef pair into one character, so the result can be shorter
    // than the input.
    for (FriBidiChar c : str) {
        if (c != kLigatureFiller) out.push_back(static_cast<char32_t>(c));
    }
    return out;
}

}  // namespace

std::u32string ArabicShaper::ShapeArabic(std::u32string_view logical) {
    std::u32string out;
    out.reserve(logical.size());
    std::size_t start = 0;
    // A closing newline is kept: for "a\n" start reaches 2, the text's size, and the next pass
    // appends nothing and stops.
    while (start <= logical.size()) {
        std::size_t end = logical.find(U'\n', start);
        if (end == std::u32string_view::npos) end = logical.size();
        if (end > start) out += ShapeLine(logical.substr(start, end - start));
        if (end == logical.size()) break;
        out.push_back(U'\n');
        start = end + 1;
    }
    return out;
}

std::string ArabicShaper::ShapeArabic(std::string_view logicalUtf8) {
    return Utf32ToUtf8(ShapeArabic(std::u32string_view(Utf8ToUtf32(logicalUtf8))));
}

}  // namespace eng
