#pragma once
// Three-level log to stderr, to a ring buffer that tests read and, when a program names one,
// to a log file that takes every line whatever the print level.
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are kept in the ring but not printed (tests keep stderr quiet).
    static void SetPrintLevel(LogLevel level);
    static void SetRingCapacity(std::size_t lines);

    // Every line from now on also goes to `file`, with the time of day. The previous file of that
    // name is kept beside it as "<file>.1" (so the folder holds two sessions at most). False, with
    // the reason in `error`, when the file cannot be opened; lines then go to stderr only.
    static bool OpenFile(const std::filesystem::path& file, std::string* error = nullptr);
    static void CloseFile();
    // The file lines go to; empty when there is none.
    static std::filesystem::path FilePath();

    static std::vector<LogLine> Recent();
    static void ClearRecent();
    // True if a kept line contains `needle` (at `level` or above).
    static bool Contains(std::string_view needle, LogLevel atLeast = LogLevel::Info);
};

// Cat("a", 1, 'b') -> "a1b": cheap message building without std::format (g++ 12).
template <class... Args>
std::string Cat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

}  // namespace eng
