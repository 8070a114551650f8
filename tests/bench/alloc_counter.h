#pragma once
// Counts heap allocations of the whole benchmark program (global operator new).
//
// With SKYHOP_ALLOC_TRACE=FILE in the environment, every allocation made while tracing is on
// appends its call stack to FILE (one "alloc" line, then one program offset per frame), for
// scripts/alloc_sites.sh to turn into source lines.
#include <cstdint>

namespace bench {
std::uint64_t AllocationCount();
// Tracing on or off for the allocations that follow (no effect without SKYHOP_ALLOC_TRACE).
void TraceAllocations(bool on);
}  // namespace bench
