/*
 * Sends each line to up to three places: stderr if its level is high enough, the log file if one
 * is open, and a bounded ring in memory. All of them hang off one process-wide state, and each
 * access to it holds the same mutex, so lines from several threads do not mix. Opening a file
 * first closes the current one and moves an existing file of that name aside.
 */
#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> ring;
    std::size_t capacity = 512;
    LogLevel printLevel = LogLevel::Info;
    std::FILE* file = nullptr;
    std::filesystem::path filePath;
};

// Built on first use, so code that logs while other static objects are being constructed finds it
// ready.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "I";
        case LogLevel::Warning:
            return "W";
        case LogLevel::Error:
            return "E";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level >= s.printLevel) {
        // A string_view need not be null-terminated, so its length is passed as the precision.
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.file) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // The dashes stay when the local time cannot be had.
        char stamp[16] = "--:--:--";
        if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
        std::fprintf(s.file, "%s [%s] %.*s\n", stamp, LevelName(level),
                     static_cast<int>(text.size()), text.data());
        // A crash must not take the last lines with it.
        std::fflush(s.file);
    }
    // Added before trimming, so the newest line stays: at capacity 2, lines a, b, c leave b and c.
    s.ring.push_back({level, std::string(text)});
    while (s.ring.size() > s.capacity) s.ring.pop_front();
}

void Log::SetPrintLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().printLevel = level;
}

void Log::SetRingCapacity(std::size_t lines) {
    std::lock_guard lock(State().mutex);
    // At least one line is kept. A smaller ring is trimmed at the next Write, not here.
    State().capacity = lines == 0 ? 1 : lines;
}

bool Log::OpenFile(const std::filesystem::path& file, std::string* error) {
    // Must run before this function takes the lock: CloseFile locks the same non-recursive mutex.
    CloseFile();
    std::error_code ec;
    // Errors from here to the rename are passed over; a folder that could not be made shows up
    // when fopen fails.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (std::filesystem::exists(file, ec)) {
        std::filesystem::path previous = file;
        // += adds to the name without a separator: "game.log" becomes "game.log.1".
        previous += ".1";
        std::filesystem::rename(file, previous, ec);
    }
    // Append mode keeps the old lines if the rename failed.
    std::FILE* f = std::fopen(file.c_str(), "a");
    if (!f) {
        if (error) *error = Cat("cannot write ", file.string(), ": ", std::strerror(errno));
        return false;
    }
    std::lock_guard lock(State().mutex);
    State().file = f;
    State().filePath = file;
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
    State().filePath.clear();
}

std::filesystem::path Log::FilePath() {
    std::lock_guard lock(State().mutex);
    return State().filePath;
}

std::vector<LogLine> Log::Recent() {
    std::lock_guard lock(State().mutex);
    return {State().ring.begin(), State().ring.end()};
}

void Log::ClearRecent() {
    std::lock_guard lock(State().mutex);
    State().ring.clear();
}

bool Log::Contains(std::string_view needle, LogLevel atLeast) {
    std::lock_guard lock(State().mutex);
    for (const LogLine& line : State().ring) {
        if (line.level >= atLeast && line.text.find(needle) != std::string::npos) return true;
    }
    return false;
}

}  // namespace eng
