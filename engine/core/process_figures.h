#pragma once
// Start-up and memory figures of the running process, for the programs' figure lines.
#include <chrono>

namespace eng {

// When the process started, from the kernel's record (10 ms ticks), so a start-up figure
// includes loading the libraries before main. Now when the record cannot be read.
std::chrono::steady_clock::time_point ProcessStart();

// Seconds on the steady clock: a script that starts the program on the same clock takes the
// start-up figure to the microsecond instead of the kernel's ticks.
double SteadySeconds(std::chrono::steady_clock::time_point at);

// The most resident memory the process has had, kilobytes.
long PeakRssKb();

}  // namespace eng
