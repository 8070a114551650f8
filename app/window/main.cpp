// skyhop: the game in a window (SDL + OpenGL ES 3.0). Also writes screenshots for the
// picture checks and prints start-up and frame figures with --frames. The command line is
// read in options.cpp, the game built in build.cpp, run in loop.cpp and reported in report.cpp.
#include "app/window/build.h"
#include "app/window/loop.h"
#include "app/window/options.h"
#include "app/window/report.h"
#include "engine/core/process_figures.h"

int main(int argc, char** argv) {
    const auto started = eng::ProcessStart();
    WindowOptions options;
    if (const auto stop = ReadWindowOptions(argc, argv, options)) return *stop;
    WindowGame game;
    if (const auto stop = StartWindow(options, game)) return *stop;
    LoopFigures figures = RunWindowLoop(options, game);
    return ReportWindowRun(options, game, figures, started);
}
