#pragma once
// UTF-8 <-> UTF-32 for text coming from tables and going to the shaper and the layout.
#include <string>
#include <string_view>

namespace eng {

// Each malformed sequence (bad lead or continuation, overlong, surrogate, > U+10FFFF) becomes
// U+FFFD and are logged once per call as a warning.
std::u32string Utf8ToUtf32(std::string_view utf8);
// Surrogates and values above U+10FFFF are written as U+FFFD.
std::string Utf32ToUtf8(std::u32string_view utf32);

}  // namespace eng
