#pragma once
// The values that cross the host channel: call arguments and call results.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace eng {

// One argument of a host call: a 64-bit integer, an array of them, a 32-bit integer or a
// string. The alternative chosen is the type the host method sees, so say `std::int32_t{3}`
// when the method takes a 32-bit int.
using HostValue = std::variant<std::int64_t, std::vector<std::int64_t>, std::int32_t, std::string>;
using HostArg = HostValue;

// What a host method returns: nothing, a boolean or a string.
using HostResult = std::variant<std::monostate, bool, std::string>;

}  // namespace eng
