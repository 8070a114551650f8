/*
 * Names each folder from a prefix, the process id and a counter, so objects in one process and
 * test programs running side by side get different folders.
 */
#pragma once
// A fresh folder per test under the system temp folder, removed afterwards.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace skytest {

class TempDir {
public:
    explicit TempDir(const std::string& prefix = "skyhop-test") {
        static std::atomic<int> counter{0};
        mPath = std::filesystem::temp_directory_path() /
                (prefix + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempDir() {
        // Errors are swallowed because an exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(mPath, ec);
    }
    // A copy would delete the folder while the other object still uses it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    // Writes `bytes` at `relative`, making its folders.
    std::filesystem::path Write(const std::string& relative, const std::string& bytes) const {
        const auto file = mPath / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

private:
    std::filesystem::path mPath;
};

}  // namespace skytest
