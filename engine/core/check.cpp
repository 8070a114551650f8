/*
 * Logs a failed check with a shortened source path, passes the same text to the installed handler
 * and returns false for the caller's fallback.
 */
#include "engine/core/check.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

void DefaultHandler(std::string_view) {
#ifndef NDEBUG
    std::abort();
#endif
}

CheckHandler& Handler() {
    // A local static is set on first use, so a check that fails during static initialization still
    // finds a handler.
    static CheckHandler handler = DefaultHandler;
    return handler;
}

}  // namespace

CheckHandler SetCheckHandler(CheckHandler handler) {
    CheckHandler previous = Handler();
    Handler() = handler ? handler : DefaultHandler;
    return previous;
}

bool CheckFailed(std::string_view what, std::string_view fix, const char* file, int line) {
    // Keep the path from the source root on: build folders differ between machines.
    std::string_view path(file ? file : "?");
    while (path.starts_with("./") || path.starts_with("../"))
        path.remove_prefix(path.find('/') + 1);
    if (path.starts_with("/")) {
        // The leftmost root wins: "/src/game/engine/x.cpp" becomes "game/engine/x.cpp". A root
        // that is absent yields npos, the largest value, so min ignores it.
        std::size_t from = std::string_view::npos;
        for (std::string_view root : {"/engine/", "/game/", "/app/", "/tests/", "/tools/"})
            from = std::min(from, path.find(root));
        if (from != std::string_view::npos) path.remove_prefix(from + 1);
    }
    const std::string message =
        Cat("check failed: ", what, " -- ", fix, " [", path, ":", line, "]");
    Log::Error(message);
    Handler()(message);
    return false;
}

}  // namespace eng
