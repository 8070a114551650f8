#pragma once
// A tape: what it takes to play a run again exactly. The versions, the seed, the settings, the
// stored values at the start, then each frame's time step and what the pointer did, and at the
// end the run's line with its hash.
//
//   skyhop-tape 1
//   {"game":1,"seed":3,"ads":"...","bot":"perfect","level":5,"prefs":{"keys":{},"records":{}},
//    "clock":"2026-12-25T10:00:00","screen":[720,1280],"prefsAt":"scene","overlay":false}
//   f DT            a frame with no change to the pointer
//   f DT X Y D      a frame that left the pointer at pixel X,Y, down (1), up (0) or taken away
//                   while down (2: the window lost focus)
//   end {"level":5,...,"hash":"..."}
//
// "clock", "screen", "prefsAt" and "overlay" may be missing (tapes made before them): the replay
// then reads the machine's clock, plays on 720 x 1280, restores the store once the game scene is
// up and shows no ad pages.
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
    bool canceled = false;  // taken away while down: a release that taps nothing
};

struct Tape {
    static constexpr int kFormat = 1;     // of the file
    static constexpr int kGameRules = 2;  // bump when a change to gameplay breaks old tapes
    int game = kGameRules;
    std::uint32_t seed = 1;
    std::string ads;  // the simulated host's settings, as --ads takes them
    std::string bot;  // who played it (for people: the replay needs no bot)
    int level = 0;
    // {"keys": ..., "records": ...} as `session` prints them
    eng::OrderedJson prefs = eng::OrderedJson::object();
    // Where the stored values go: into the store the game starts on (the window's player), or
    // over a fresh one once the game scene is up (the headless sessions set them there).
    bool prefsAtStart = false;
    std::string clock;  // local time at the first frame (ISO 8601, no offset); empty: unknown
    int width = 720, height = 1280;  // the screen in pixels at the first frame
    bool overlay = false;            // the window's ad pages were over the game
    std::vector<TapeFrame> frames;
    eng::OrderedJson end;  // the run's JSON line; its "hash" is what a replay must match
};

void WriteTape(const Tape& tape, std::ostream& out);
// Null with `error` naming what is wrong and where ("line 7: ...") for a damaged, foreign or
// newer tape.
std::optional<Tape> ReadTape(std::istream& in, std::string* error);
