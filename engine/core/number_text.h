#pragma once
// std::from_chars for doubles, also where the standard library lacks it (the browser build's
// libc++ has only the integer overloads). Same contract: no leading blanks or '+', no hex
// without a prefix, "inf"/"nan" accepted, value untouched on failure or out of range.
#include <charconv>

namespace eng {

std::from_chars_result ParseDouble(const char* first, const char* last, double& value);

namespace detail {
// The fallback on strtod, built everywhere so it is tested against the standard one.
std::from_chars_result ParseDoubleWithStrtod(const char* first, const char* last, double& value);
}  // namespace detail

}  // namespace eng
