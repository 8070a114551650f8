#pragma once
// The window program's command line, read and checked before anything opens.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_backend.h"
#include "game/sim/tape.h"

// A scripted press and release of the left button.
struct Click {
    double at = 0.0;  // game seconds since the start, unscaled: slow frames do not hurry it
    float x = 0.0f, y = 0.0f;
};

struct WindowOptions {
    std::string scenePath;  // "Game", "Showcase" or another template
    std::filesystem::path screenshot;
    long frames = -1;  // -1 = until the window closes
    long seed = 0;
    long fps = -2;  // -2 = leave the screen's default
    long level = 0;
    long language = -1;
    std::string dataDir, adsText, openScreen;
    std::filesystem::path recordFile, replayFile;
    std::vector<Click> clicks;  // in time order
    bool sizeGiven = false;
    bool memory = false;
    bool verbose = false;
    bool failOnError = false;
    eng::SdlBackendOptions window;
    // What the arguments come to.
    bool showcase = false;
    bool game = false;
    bool recording = false;
    std::optional<Tape> replay;  // the tape --replay names, read
};

// Fills `o` from the command line. An exit status when the program should stop there: 0 after
// --help, 2 for a bad argument (said on stderr with the fix).
std::optional<int> ReadWindowOptions(int argc, char** argv, WindowOptions& o);
