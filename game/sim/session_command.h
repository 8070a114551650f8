#pragma once
// `skyhop-sim session`: drives the real game scene headless through a script of player steps
// and prints what the store holds afterwards.
//
//   session --data-dir D --clock ISO-DATE-TIME --do "STEPS" [--seed S] [--ads SETTINGS]
//
// STEPS, separated by ";":
//   press SCREEN.HANDLER  taps the control bound to HANDLER on the shown SCREEN; waits up to
//                         kPressPatience game seconds for the screen to show, finish its opening
//                         and leave the control uncovered
//   tap-item ID           taps the entry of item ID (a role or platform skin) in the shown shop,
//                         once the shop has laid out its entries; waits as press does
//   wait SECONDS          lets game time pass
//   play BOT              one run to its end (perfect, sloppy or idle), as `play` does
//   ad finish|close|fail  what the simulated player does with the next full-screen ad of this
//                         launch
//   relaunch +DAYS        quits, moves the clock DAYS (may be fractional) ahead, starts again
//   expect-screen NAME    fails unless NAME is the top shown screen
// Every launch runs until a screen is on top and settled. --data-dir keeps the store there
// (without it, in a temporary folder removed at the end); --clock pins the local time the game
// starts at (default: now), which then moves with the frames.
//
// Output on stdout, also after a failed step: one JSON object with "keys" (every stored key the
// game knows, numbers as numbers), "records" (the structured records, parsed) and "runs" (the
// report of each play step). Exit status: 0 every step done, 1 a step could not be done
// (named on stderr), 2 bad command line or script.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/core/json.h"
#include "engine/host/simulated_host.h"
#include "game/sim/bot.h"

namespace eng {
class PrefStore;
}
class PlaySession;
struct RunReport;

struct SessionStep {
    enum class Kind { Press, TapItem, Wait, Play, Ad, Relaunch, ExpectScreen };
    Kind kind = Kind::Wait;
    std::string text;     // as written, trimmed: names the step in messages
    std::string screen;   // press, expect-screen
    std::string handler;  // press
    double amount = 0.0;  // wait: seconds; relaunch: days
    int item = 0;         // tap-item
    BotKind bot = BotKind::Perfect;
    eng::SimulatedAdOutcome ad = eng::SimulatedAdOutcome::Finish;
};

// "press UIStart.OnBtnStart; wait 2; play perfect". Empty steps (a trailing ";") are skipped.
// Null with `error` naming the first step that makes no sense.
std::optional<std::vector<SessionStep>> ParseSessionSteps(std::string_view script,
                                                          std::string* error);

struct SessionRequest {
    std::string dataDir;                 // empty: a temporary folder for the session
    std::optional<eng::DateTime> clock;  // empty: the machine's clock at start
    std::vector<SessionStep> steps;
    std::uint32_t seed = 1;
    eng::SimulatedHostOptions ads;
};

// The arguments after "session". Null with a message on `err` when they make no command.
std::optional<SessionRequest> ParseSessionArgs(const std::vector<std::string>& args,
                                               std::ostream& err);

// Game seconds a press waits for its screen and control.
inline constexpr double kPressPatience = 3.0;
// Game seconds a launch waits for its first screen.
inline constexpr double kLaunchPatience = 10.0;

// Plays `steps` in order on `session`, appending each play step's report to `runs`. False with
// `error` ("step 3 \"press UIStart.OnFoo\": ...") at the first step that cannot be done.
bool RunSessionSteps(PlaySession& session, const std::vector<SessionStep>& steps,
                     std::vector<RunReport>& runs, std::string* error);

// Runs frames until a screen is on top and past its opening; false after kLaunchPatience.
bool SettleAfterLaunch(PlaySession& session);

// {"keys": {...}, "records": {...}}: every key the game knows that `store` holds (composed item
// keys probed over ids 0..999, ".bad" backups included), in the order of KnownPrefKeys. A record
// that is not JSON shows as its text.
eng::OrderedJson StoredPrefsJson(eng::PrefStore& store);

// `assetRoot`: the game's assets folder.
int RunSessionCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err);
