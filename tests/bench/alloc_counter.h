#pragma once
// Counts heap allocations of the whole benchmark program (global operator new).
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
}
