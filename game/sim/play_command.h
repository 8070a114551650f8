#pragma once
// `skyhop-sim play`: plays the real game scene headless with a bot and prints one line per run.
//
//   play --level N --bot perfect|sloppy|idle --seed S [--runs K] [--data-dir D] [--json]
//        [--ads SETTINGS] [--record FILE]
//
// --level stores the level to start from (the store keeps what the runs make of it); --runs
// plays K runs one after another on the same store; --data-dir keeps the store (prefs.db) and
// the analytics log there, else everything stays in memory; --ads sets the simulated ad network
// ("fill=0.8,load=2s", see SimulatedHostOptions). With --json each line is the run's JSON.
// --record writes the run's tape (see tape.h; one run only). Each line ends with the run's hash.
// Exit status: 0 every run ended, 1 the game got stuck, 2 bad command line.
#include <iosfwd>
#include <string>
#include <vector>

// `assetRoot`: the game's assets folder.
int RunPlayCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                   std::ostream& out, std::ostream& err);

// `skyhop-sim replay FILE [--json] [--verify]`: plays a tape headless and prints the run's line
// as play does. Exit status: 0 the run's hash is the tape's, 1 it differs or the run could not
// be played, 2 a tape that cannot be read (named with what is wrong) or a bad command line.
// --verify is `verify`.
int RunReplayCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                     std::ostream& out, std::ostream& err);

// `skyhop-sim verify FILE [--json]`: what a leaderboard runs on a submitted score. Replays the
// tape and checks every field of the line it claims (points, result, bounces, ..., hash): prints
// the line and "verified: the tape earns N points", or names each field that differs on stderr
// and exits 1. A tape shows a run is possible on this game; not who played it, nor that a person
// did.
int RunVerifyCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                     std::ostream& out, std::ostream& err);
