#pragma once
// The window program's frame loop: Application::Run's loop with the scripted clicks, a tape's
// pace and the frame figures.
#include <optional>

#include "app/window/build.h"
#include "app/window/options.h"
#include "game/sim/run_watch.h"

struct LoopFigures {
    long ran = 0;                   // frames run
    double longestMs = 0.0;         // the main thread's longest frame after the first, CPU ms
    long longestAt = 0;             // and which frame it was
    double wall = 0.0;              // seconds of the loop
    double cpu = 0.0;               // CPU seconds of every thread
    double mainCpu = 0.0;           // CPU seconds of the main thread
    bool runOver = false;           // a taped run came back to the lobby
    std::optional<RunWatch> watch;  // watches a taped run from the lobby back to it
};

// Runs until --frames ran out, the window closed or a taped run is over.
LoopFigures RunWindowLoop(const WindowOptions& o, WindowGame& g);
