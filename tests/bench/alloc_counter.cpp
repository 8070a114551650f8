/*
 * Replaces global operator new and delete with versions built on malloc and free, adding one to a
 * shared counter per allocation. While tracing is on, operator new also hands the size to Trace,
 * which writes the call stack straight to a file descriptor. That file is opened once, on first
 * need, and stays open.
 */
#include "tests/bench/alloc_counter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so it is ready even for allocations made by other files' static
// initialisers.
std::atomic<std::uint64_t> gAllocations{0};
bool gTracing = false;
thread_local bool tInTrace = false;  // backtrace() may allocate on its first call

int TraceFile() {
    // The environment is read once per process. An unset variable and a failed open both give -1,
    // which keeps tracing off.
    static const int fd = [] {
        const char* path = std::getenv("SKYHOP_ALLOC_TRACE");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    return fd;
}

// Writes the stack as offsets into the loaded objects, so addr2line can read them.
void Trace(std::size_t size) {
    const int fd = TraceFile();
    // An allocation made inside Trace re-enters it through operator new and leaves here, still
    // counted but not traced. The flag is per thread, so other threads keep tracing.
    if (fd < 0 || tInTrace) return;
    tInTrace = true;
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    char line[160];
    int len = std::snprintf(line, sizeof line, "alloc %zu\n", size);
    [[maybe_unused]] const auto written = ::write(fd, line, static_cast<std::size_t>(len));
    // Frames 0 and 1 are Trace and operator new when neither is inlined.
    for (int i = 2; i < n; ++i) {
        Dl_info info{};
        if (::dladdr(frames[i], &info) == 0 || !info.dli_fname) continue;
        // A return address points past its call, so 1 is taken off to land inside it. Base 0x1000
        // and frame 0x1235 give 0x234.
        const auto offset = reinterpret_cast<std::uintptr_t>(frames[i]) -
                            reinterpret_cast<std::uintptr_t>(info.dli_fbase) - 1;
        len = std::snprintf(line, sizeof line, "%s 0x%zx\n", info.dli_fname,
                            static_cast<std::size_t>(offset));
        // Leaves only the loop, so that tInTrace is still cleared below.
        if (::write(fd, line, static_cast<std::size_t>(len)) < 0) break;
    }
    tInTrace = false;
}
}  // namespace

// Relaxed order is enough, as the count guards no other data.
std::uint64_t bench::AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// Opens the file here, before the first traced allocation needs it.
void bench::TraceAllocations(bool on) { gTracing = on && TraceFile() >= 0; }

void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTracing) Trace(size);
    // malloc(0) may return null, which would be taken for a failure and throw, so zero asks for
    // one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the single form, so an array counts once.
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too, so a library's nothrow new is freed by the matching delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTracing) Trace(size);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
