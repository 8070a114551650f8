#pragma once
// The window program's start: the log, the simulated host, the tape deck over the SDL backend,
// the Application and the game built on a second thread while this one opens the window.
#include <memory>
#include <optional>

#include "app/window/options.h"
#include "engine/platform/application.h"
#include "game/scene/game_boot.h"
#include "game/sim/tape.h"

namespace eng {
class SimulatedHost;
}  // namespace eng
class TapeDeck;

// What the start made; the loop and the report use it. Filled by StartWindow.
struct WindowGame {
    std::optional<eng::Application> app;
    std::optional<GameBoot> boot;
    Tape tape;  // the run being recorded (--record)
    TapeDeck* deck = nullptr;
    eng::SdlBackend* sdl = nullptr;
    eng::SimulatedHost* host = nullptr;
};

// Null when the game is up with its window; else the exit status, said on stderr.
std::optional<int> StartWindow(WindowOptions& o, WindowGame& g);
