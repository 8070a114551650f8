#include "engine/core/log.h"

#include <cstdio>

namespace eng {
namespace {

struct LogState {
    std::mutex mutex;
    std::deque<LogLine> ring;
    std::size_t capacity = 512;
    LogLevel printLevel = LogLevel::Info;
    Log::Observer observer = nullptr;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "I";
        case LogLevel::Warning: return "W";
        case LogLevel::Error: return "E";
    }
    return "?";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (level >= s.printLevel) {
        std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    s.ring.push_back({level, std::string(text)});
    if (s.observer) s.observer(s.ring.back());
    while (s.ring.size() > s.capacity) s.ring.pop_front();
}

void Log::SetObserver(Observer observer) {
    std::lock_guard lock(State().mutex);
    State().observer = observer;
}

void Log::SetPrintLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().printLevel = level;
}

void Log::SetRingCapacity(std::size_t lines) {
    std::lock_guard lock(State().mutex);
    State().capacity = lines == 0 ? 1 : lines;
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
