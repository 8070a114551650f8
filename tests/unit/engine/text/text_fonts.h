#pragma once
// One font library for a test program: loading the Noto faces once keeps the tests quick.
#include <string_view>

#include "engine/text/font_library.h"

namespace eng::testing_text {

inline FontLibrary& Fonts() {
    static FontLibrary fonts;
    return fonts;
}

// Index of a default-chain font by file name, -1 when it did not load.
inline int FontNamed(std::string_view file) {
    for (int font : Fonts().DefaultChain()) {
        if (Fonts().name(font) == file) return font;
    }
    return -1;
}

}  // namespace eng::testing_text
