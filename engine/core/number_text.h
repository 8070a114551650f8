#pragma once
// std::from_chars for doubles, also where the standard library lacks it (the browser build's
// libc++ has only the integer overloads). Same contract: no leading blanks or '+', no hex
// without a prefix, "inf"/"nan" accepted, value untouched on failure or out of range.
#include <charconv>
#include <concepts>
#include <string_view>

namespace eng {

std::from_chars_result ParseDouble(const char* first, const char* last, double& value);

// The whole of `text` as a number: false when it is empty, out of range or has anything after
// the number; `value` is untouched then. The one number parser of the programs, the commands
// and the host's option texts.
template <std::integral T>
bool ParseWhole(std::string_view text, T& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}
bool ParseWhole(std::string_view text, double& value);

namespace detail {
// The fallback on strtod, built everywhere so it is tested against the standard one.
std::from_chars_result ParseDoubleWithStrtod(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace eng
