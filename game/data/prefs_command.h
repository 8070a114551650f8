#pragma once
// `skyhop-sim prefs`: look into and edit a player's preference store from the command line.
//
//   prefs list             stored keys the game knows (and ".bad" backups), "KEY<TAB>VALUE" a
//                          line; tabs and line breaks inside values are written \t \n \r
//   prefs get KEY          what the game reads: the stored value, or the key's default (or the
//                          fresh record) when it is absent or unreadable, with a note on stderr
//   prefs set KEY VALUE    checks VALUE as the game would read it, writes it and saves
//   prefs keys             every key the game reads, with its kind and default
//   --data-dir D           the store D/prefs.db instead of the user's data folder
//
// `set` refuses keys the game never reads, so a mistyped key cannot pass for a change; `get`
// of such a key shows it only when it is stored. Exit status: 0 done, 1 not found or not
// saved, 2 bad command line or value.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Clock;
class PrefStore;
}  // namespace eng

struct PrefsRequest {
    enum class Verb { List, Get, Set, Keys };
    Verb verb = Verb::List;
    std::string key;
    std::string value;
    std::string dataDir;  // empty: the default location
};

// The arguments after "prefs". Null with a message on err when they make no command.
std::optional<PrefsRequest> ParsePrefsArgs(const std::vector<std::string>& args, std::ostream& err);

// Runs the request on an open store; `clock` gives the moment-dependent defaults.
int ExecutePrefsCommand(const PrefsRequest& request, eng::PrefStore& store, const eng::Clock& clock,
                        std::ostream& out, std::ostream& err);

// Parses, opens the store file (list and get never create one) and runs.
int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
