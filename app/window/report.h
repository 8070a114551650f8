#pragma once
// The window program's closing word: a taped run's line (and the tape written), the frame
// figures and the screen on top with --frames, and the exit status.
#include <chrono>

#include "app/window/build.h"
#include "app/window/loop.h"
#include "app/window/options.h"

// With --fail-on-error: error lines from here on make the exit status 1.
void StartCountingErrorLines();

// Prints what the run came to and gives the exit status. `started` is the process start.
int ReportWindowRun(const WindowOptions& o, WindowGame& g, LoopFigures& f,
                    std::chrono::steady_clock::time_point started);
