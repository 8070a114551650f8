/*
 * Works out when the process began by taking its age from the kernel's boot-based times and
 * subtracting that from the steady clock's present. Peak memory comes from getrusage.
 */
#include "engine/core/process_figures.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace eng {

using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point ProcessStart() {
    const auto now = SteadyClock::now();
    std::ifstream stat("/proc/self/stat");
    std::string line;
    if (!std::getline(stat, line)) return now;
    // Field 22 (starttime); the command name (field 2) may hold spaces, so count after ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return now;
    // Skips ") " to land on field 3; 19 steps over spaces then reach field 22.
    std::size_t pos = close + 2;
    for (int field = 3; field < 22 && pos != std::string::npos; ++field)
        pos = line.find(' ', pos) + 1;
    if (pos == std::string::npos || pos == 0) return now;
    // Ticks since boot become seconds: 12345 ticks at 100 per second are 123.45.
    const double startSec = std::strtod(line.c_str() + pos, nullptr) / sysconf(_SC_CLK_TCK);
    timespec boot{};
    if (clock_gettime(CLOCK_BOOTTIME, &boot) != 0) return now;
    const double age = static_cast<double>(boot.tv_sec) + boot.tv_nsec * 1e-9 - startSec;
    // A negative age or one above an hour is not believed, and the present is used.
    if (age < 0.0 || age > 3600.0) return now;
    return now -
           std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(age));
}

double SteadySeconds(SteadyClock::time_point at) {
    return std::chrono::duration<double>(at.time_since_epoch()).count();
}

long PeakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Linux reports this in kilobytes already.
    return u.ru_maxrss;
}

}  // namespace eng
