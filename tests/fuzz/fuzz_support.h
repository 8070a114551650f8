#pragma once
// Helpers shared by the fuzz targets: quiet logging, views of the input, and a check that
// aborts (so libFuzzer and the replay runner both report it) when a promise is broken.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace fuzz {

// Logging every bad input to stderr would drown the fuzzer's own output and slow it down a
// lot; SKYHOP_FUZZ_LOG=1 prints the lines again (useful when replaying one input).
inline void QuietLogs() {
    const char* env = std::getenv("SKYHOP_FUZZ_LOG");
    const bool print = env && env[0] == '1';
    eng::Log::SetPrintLevel(print ? eng::LogLevel::Info : static_cast<eng::LogLevel>(3));
    eng::Log::SetRingCapacity(8);
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

// Pieces between separators; empty pieces are kept, so "a\n\nb" gives three.
inline std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(sep, start);
        if (end == std::string_view::npos) {
            out.push_back(text.substr(start));
            return out;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The first line and the rest ("" when there is no line break).
inline std::pair<std::string_view, std::string_view> FirstLine(std::string_view text) {
    const std::size_t nl = text.find('\n');
    if (nl == std::string_view::npos) return {text, {}};
    return {text.substr(0, nl), text.substr(nl + 1)};
}

// Run before a broken promise aborts: a target whose state outlives one input says here what
// else it takes to see the finding again.
inline void (*&BeforeFailing())() {
    static void (*hook)() = nullptr;
    return hook;
}

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    if (BeforeFailing()) BeforeFailing()();
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond)                                      \
    do {                                                      \
        if (!(cond)) ::fuzz::Fail(__FILE__, __LINE__, #cond); \
    } while (0)
