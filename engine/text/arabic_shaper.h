#pragma once
// Arabic-script shaping for right-to-left texts (Arabic and Urdu tables): letters are joined
// into their presentation forms (U+FB50..FDFF, U+FE70..FEFF) and the string is reordered into
// display order, so the layout can draw it left to right as is.
#include <string>
#include <string_view>

namespace eng {

class ArabicShaper {
public:
    // Logical order in, visual order out; each line ('\n') is reordered on its own with a
    // right-to-left paragraph direction. Mirrored brackets follow the bidi rules. Text with no
    // Arabic letters comes back in its own order.
    static std::u32string ShapeArabic(std::u32string_view logical);
    // The same on UTF-8 (invalid bytes become U+FFFD, logged).
    static std::string ShapeArabic(std::string_view logicalUtf8);
};

}  // namespace eng
