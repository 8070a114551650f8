#pragma once
// How the programs share the terminal: warnings and errors are printed, the rest goes to a log
// file in the player's data folder ("--verbose" prints everything). Summaries a program prints
// itself (stdout) are not log lines and stay.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Takes "--verbose" out of the arguments; true when it was there.
bool TakeVerboseFlag(std::vector<std::string>& args);

// Sets the print level and opens "<dataDir>/<program>.log". An empty dataDir (a run that keeps
// nothing) gets no file. Returns the file's path, or empty when there is none; a file that cannot
// be opened is reported as a warning and the program goes on.
std::filesystem::path SetUpProgramLog(std::string_view program,
                                      const std::filesystem::path& dataDir, bool verbose);

}  // namespace eng
