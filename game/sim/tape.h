#pragma once
// A tape: what it takes to play a run again exactly. The versions, the seed, the settings, the
// stored values at the start, then each frame's time step and what the pointer did, and at the
// end the run's line with its hash.
//
//   skyhop-tape 1
//   {"game":1,"seed":3,"ads":"...","bot":"perfect","level":5,"prefs":{"keys":{},"records":{}}}
//   f DT            a frame with no change to the pointer
//   f DT X Y D      a frame that set the pointer at pixel X,Y, down (1) or up (0)
//   end {"level":5,...,"hash":"..."}
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/json.h"

struct TapeFrame {
    double dt = 0.0;
    bool set = false;  // the pointer was written this frame
    float x = 0.0f, y = 0.0f;
    bool down = false;
};

struct Tape {
    static constexpr int kFormat = 1;     // of the file
    static constexpr int kGameRules = 1;  // bump when a change to gameplay breaks old tapes
    int game = kGameRules;
    std::uint32_t seed = 1;
    std::string ads;  // the simulated host's settings, as --ads takes them
    std::string bot;  // who played it (for people: the replay needs no bot)
    int level = 0;
    eng::OrderedJson prefs;  // {"keys": ..., "records": ...} as `session` prints them
    std::vector<TapeFrame> frames;
    eng::OrderedJson end;  // the run's JSON line; its "hash" is what a replay must match
};

void WriteTape(const Tape& tape, std::ostream& out);
// Null with `error` naming what is wrong and where ("line 7: ...") for a damaged, foreign or
// newer tape.
std::optional<Tape> ReadTape(std::istream& in, std::string* error);
