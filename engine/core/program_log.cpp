/*
 * Prepares logging for a program at start-up: the flag is taken out of the arguments first, and
 * its result then chooses the print level.
 */
#include "engine/core/program_log.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

bool TakeVerboseFlag(std::vector<std::string>& args) {
    // The other arguments keep their order, and repeated flags all go.
    const auto end = std::remove(args.begin(), args.end(), std::string("--verbose"));
    const bool found = end != args.end();
    args.erase(end, args.end());
    return found;
}

std::filesystem::path SetUpProgramLog(std::string_view program,
                                      const std::filesystem::path& dataDir, bool verbose) {
    Log::SetPrintLevel(verbose ? LogLevel::Info : LogLevel::Warning);
    // Done before the early return, so an empty dataDir also ends a file opened earlier.
    Log::CloseFile();
    if (dataDir.empty()) return {};
    const std::filesystem::path file = dataDir / (std::string(program) + ".log");
    std::string error;
    if (!Log::OpenFile(file, &error)) {
        Log::Warning(
            Cat(program, ": no log file (", error, "); warnings and errors still show here"));
        return {};
    }
    return file;
}

}  // namespace eng
