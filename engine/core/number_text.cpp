#include "engine/core/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace eng {

namespace detail {

std::from_chars_result ParseDoubleWithStrtod(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // strtod skips blanks, takes '+' and reads "0x1p3" as hex; from_chars does none of these.
    if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' ||
        *p == '\v' || *p == '+' || (*p == '-' && p != first))
        return {first, std::errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // Without a prefix, "0x1p3" is the number 0 followed by text, so parsing stops at the 'x'.
        // "-0x1" gives -0.0, keeping the sign.
        value = first != p ? -0.0 : 0.0;
        return {p + 1, std::errc{}};
    }
    const std::string text(first, last);  // strtod wants a terminated string
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // strtod's end lies in the copy; its offset is carried over to the caller's buffer.
    const char* stop = first + (end - text.c_str());
    // A subnormal result also raises ERANGE; from_chars takes it.
    if (errno == ERANGE && (parsed == 0.0 || std::isinf(parsed)))
        return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

}  // namespace detail

std::from_chars_result ParseDouble(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    return detail::ParseDoubleWithStrtod(first, last, value);
#endif
}

bool ParseWhole(std::string_view text, double& value) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = ParseDouble(text.data(), end, value);
    return ec == std::errc{} && ptr == end;
}

}  // namespace eng
