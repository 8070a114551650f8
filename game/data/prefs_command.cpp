/*
 * Carries out `skyhop-sim prefs`: turns the words into a PrefsRequest, chooses a store and runs
 * one handler on it. RunPrefsCommand does this in order through ParsePrefsArgs and
 * ExecutePrefsCommand, and the int each handler returns becomes the exit status. Results go to
 * `out` and notes or errors to `err`, so output can be piped without the remarks. Keys, ranges and
 * defaults come from the table behind KnownPrefKeys and FindPrefKey. Set is the only handler that
 * changes the store.
 */
#include "game/data/prefs_command.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/number_text.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "game/data/local_records.h"
#include "game/data/pref_keys.h"

namespace {

constexpr const char* kUsage =
    "usage: skyhop-sim prefs list | get KEY | set KEY VALUE | keys  [--data-dir D]\n";

// The store cannot list its keys, so composed keys are probed over this id range: the
// catalogs use 101.. for roles and 201.. for platform skins.
constexpr int kMaxProbedId = 999;

// What is stored under key, whichever kind it is.
std::optional<std::string> Stored(eng::PrefStore& store, const std::string& key) {
    // Needed first, because the reads below give their default for an absent key and could not
    // tell it from a text.
    if (!store.HasKey(key)) return std::nullopt;
    // Two reads with different defaults show whether a number is there: a stored 0 gives 0 and 0,
    // while a text gives 0 and 1 and is fetched as a string.
    const int a = store.GetInt(key, 0);
    if (a == store.GetInt(key, 1)) return std::to_string(a);
    return store.GetString(key);
}

// Null when the game reads `text` for this key as it is; otherwise why it does not.
std::optional<std::string> Problem(const PrefKeyInfo& info, const std::string& text) {
    // Filled in by the FromJson calls and used only when one of them fails.
    std::string why;
    switch (info.form) {
        case PrefTextForm::Plain:
            // Int keys have this form; their callers check the value with Accepts instead.
            return std::nullopt;
        case PrefTextForm::DateTime:
            if (eng::DateTime::ParseStored(text)) return std::nullopt;
            return std::string("not a date-time like \"2026/12/23 14:05:09\"");
        case PrefTextForm::ItemRecord:
            if (ItemLocalData::FromJson(text, why)) return std::nullopt;
            return why;
        case PrefTextForm::SevenDay:
            if (SevenDayInfo::FromJson(text, why)) return std::nullopt;
            return why;
        case PrefTextForm::OnlineRecord:
            if (OnlineTimeLocalInfo::FromJson(text, why)) return std::nullopt;
            return why;
    }
    return std::nullopt;
}

// Keeps `list` at one line per key. The backslash is escaped as well, so a real tab (\t) stays
// distinct from a stored backslash followed by a t (\\t). `get` prints its value without this.
std::string Escaped(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

int List(eng::PrefStore& store, std::ostream& out) {
    // Backup names are gathered during the walk and printed last, so the live values come first in
    // table order.
    std::vector<std::string> backups;
    // Prints nothing for an absent key and returns whether it was stored, which the id probe below
    // uses to skip unused ids.
    auto show = [&](const std::string& key) {
        auto value = Stored(store, key);
        if (value) out << key << '\t' << Escaped(*value) << '\n';
        return value.has_value();
    };
    for (const PrefKeyInfo& info : KnownPrefKeys()) {
        if (!info.composed) {
            show(std::string(info.name));
            for (std::string& backup : PrefKeys::BackupKeys(info.name))
                backups.push_back(std::move(backup));
            continue;
        }
        // The bound is inclusive, so a prefix costs 1000 lookups. Ids above it are missing from
        // the list, though `get` and `set` still take them, since FindPrefKey allows any id up to
        // 2147483647.
        for (int id = 0; id <= kMaxProbedId; ++id) {
            const std::string key = PrefKeys::Composed(info.name, id);
            if (!show(key)) continue;
            for (std::string& backup : PrefKeys::BackupKeys(key))
                backups.push_back(std::move(backup));
        }
    }
    // Most of these names are normally absent, and show passes over them.
    for (const std::string& backup : backups) show(backup);
    return 0;
}

int Get(eng::PrefStore& store, const eng::Clock& clock, const std::string& key, std::ostream& out,
        std::ostream& err) {
    // A null entry does not end the matter: a backup such as "_DIAMOND.bad" has none, yet its
    // stored text is printed below. Only a key that is neither known nor stored gives status 1.
    const PrefKeyInfo* info = FindPrefKey(key);
    if (!info) {
        if (auto value = Stored(store, key)) {
            out << *value << '\n';
            return 0;
        }
        err << "skyhop-sim prefs: \"" << key
            << "\" is not stored and is not a key the game reads (see `skyhop-sim prefs keys`)\n";
        return 1;
    }
    // Read once, so whichever branch prints a default uses the same moment.
    const eng::DateTime now = clock.Now();
    // An absent but known key counts as success, as the default is what the game would read.
    if (!store.HasKey(key)) {
        out << info->FallbackText(now) << '\n';
        err << "skyhop-sim prefs: \"" << key << "\" is not stored; the game reads its default\n";
        return 0;
    }
    if (info->kind == PrefKind::Int) {
        // A text under an int key reads as the default, as it does in the game.
        const int a = store.GetInt(key, 0);
        // The same two-default test as in Stored: unequal answers mean that no number is there.
        if (a != store.GetInt(key, 1)) {
            out << info->intFallback << '\n';
            err << "skyhop-sim prefs: \"" << key
                << "\" holds text, not a number; the game reads its default\n";
            return 0;
        }
        // For example, 9 under "EveryDayGiftLevel" lies outside 0 to 7, so 0 is printed. Unlike
        // ReadIntKey, this makes no backup copy; looking leaves the store as it was.
        if (!info->Accepts(a)) {
            out << info->intFallback << '\n';
            err << "skyhop-sim prefs: \"" << key << "\" holds " << a
                << ", outside what the game plays with; the game reads its default\n";
            return 0;
        }
        out << a << '\n';
        return 0;
    }
    // Stored also covers a number sitting under a text key: 5 becomes "5" and is then judged by
    // Problem like any other text.
    const std::string text = Stored(store, key).value_or(std::string());
    if (auto why = Problem(*info, text)) {
        out << info->FallbackText(now) << '\n';
        err << "skyhop-sim prefs: \"" << key << "\" holds \"" << text
            << "\", which the game cannot "
            << "read (" << *why << "); it uses this instead\n";
        return 0;
    }
    out << text << '\n';
    return 0;
}

// All checks come before the first write, so a refused value leaves the store untouched and
// returns 2.
int Set(eng::PrefStore& store, const std::string& key, const std::string& value,
        std::ostream& err) {
    const PrefKeyInfo* info = FindPrefKey(key);
    if (!info) {
        err << "skyhop-sim prefs: \"" << key
            << "\" is not a key the game reads; nothing written (see `skyhop-sim prefs keys`)\n";
        return 2;
    }
    if (info->kind == PrefKind::Int) {
        std::optional<int> number;
        // `parsed` counts only when ParseWhole succeeds; otherwise `number` stays empty and the
        // value is refused.
        if (int parsed = 0; eng::ParseWhole(value, parsed)) number = parsed;
        if (!number) {
            err << "skyhop-sim prefs: \"" << key << "\" holds a 32-bit integer, not \"" << value
                << "\"; nothing written\n";
            return 2;
        }
        if (!info->Accepts(*number)) {
            err << "skyhop-sim prefs: \"" << key << "\" must be ";
            // A limit of the int type itself is no real bound and is left out of the message:
            // "_PLAYTIMES" says "at least 1", "DOUBLEREWARDCOUNT" says "at most 3" and "_ROLEIDX"
            // says "from 101 to 199".
            if (info->intMax == std::numeric_limits<int>::max()) {
                err << "at least " << info->intMin;
            } else if (info->intMin == std::numeric_limits<int>::min()) {
                err << "at most " << info->intMax;
            } else {
                err << "from " << info->intMin << " to " << info->intMax;
            }
            err << "; the game cannot play " << *number << "; nothing written\n";
            return 2;
        }
        store.SetInt(key, *number);
    } else {
        // The same check that Get applies, so a text accepted here is one that Get prints back. It
        // is stored exactly as typed.
        if (auto why = Problem(*info, value)) {
            err << "skyhop-sim prefs: the game could not read \"" << value << "\" as \"" << key
                << "\" (" << *why << "); nothing written\n";
            return 2;
        }
        store.SetString(key, value);
    }
    // Status 0 promises a saved value, so a failed Save must be reported even though the store
    // object already took the change.
    if (!store.Save()) {
        err << "skyhop-sim prefs: \"" << key << "\" could not be saved (see the lines above)\n";
        return 1;
    }
    return 0;
}

// Needs no store, only the clock: date defaults such as that of "_LASTLOGIN" show the current
// moment. Composed keys appear as "ITEM<id>", with the default their ids share.
int Keys(const eng::Clock& clock, std::ostream& out) {
    const eng::DateTime now = clock.Now();
    for (const PrefKeyInfo& info : KnownPrefKeys()) {
        out << info.name << (info.composed ? "<id>" : "") << '\t'
            << (info.kind == PrefKind::Int ? "int" : "text") << '\t' << info.FallbackText(now)
            << '\n';
    }
    return 0;
}

}  // namespace

// Works in two passes: the first takes out --data-dir wherever it stands, the second matches the
// remaining words against the commands. The option may therefore come before, between or after the
// operands; if it is repeated, the last folder wins.
std::optional<PrefsRequest> ParsePrefsArgs(const std::vector<std::string>& args,
                                           std::ostream& err) {
    std::vector<std::string> words;
    PrefsRequest request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            // An empty folder is refused because an empty dataDir means the default location, and
            // the command would then work on a different store than the one asked for.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                err << "skyhop-sim prefs: --data-dir wants a folder\n" << kUsage;
                return std::nullopt;
            }
            // Advancing i here keeps the folder name from being collected as a word.
            request.dataDir = args[++i];
        } else {
            words.push_back(args[i]);
        }
    }
    // `operands` counts the words after the command name. A new command needs a row here, a Verb
    // and a case in ExecutePrefsCommand.
    struct Shape {
        const char* name;
        PrefsRequest::Verb verb;
        std::size_t operands;
    };
    static constexpr Shape kShapes[] = {{"list", PrefsRequest::Verb::List, 0},
                                        {"get", PrefsRequest::Verb::Get, 1},
                                        {"set", PrefsRequest::Verb::Set, 2},
                                        {"keys", PrefsRequest::Verb::Keys, 0}};
    if (words.empty()) {
        err << "skyhop-sim prefs: which command?\n" << kUsage;
        return std::nullopt;
    }
    for (const Shape& shape : kShapes) {
        if (words[0] != shape.name) continue;
        // The extra one is the command word itself: `set` needs three words, and `set KEY` is
        // reported as one argument given.
        if (words.size() != shape.operands + 1) {
            err << "skyhop-sim prefs: " << shape.name << " takes " << shape.operands
                << (shape.operands == 1 ? " argument" : " arguments") << ", got "
                << words.size() - 1 << '\n'
                << kUsage;
            return std::nullopt;
        }
        request.verb = shape.verb;
        // For `list` and `keys` both strings stay empty, and their handlers are not passed them.
        if (shape.operands >= 1) request.key = words[1];
        if (shape.operands >= 2) request.value = words[2];
        return request;
    }
    err << "skyhop-sim prefs: unknown command \"" << words[0] << "\"\n" << kUsage;
    return std::nullopt;
}

// Works on whatever store the caller hands over, which lets RunPrefsCommand pass an in-memory one
// when there is no file.
int ExecutePrefsCommand(const PrefsRequest& request, eng::PrefStore& store, const eng::Clock& clock,
                        std::ostream& out, std::ostream& err) {
    switch (request.verb) {
        case PrefsRequest::Verb::List:
            return List(store, out);
        case PrefsRequest::Verb::Get:
            return Get(store, clock, request.key, out, err);
        case PrefsRequest::Verb::Set:
            return Set(store, request.key, request.value, err);
        case PrefsRequest::Verb::Keys:
            return Keys(clock, out);
    }
    // Reached only by a verb outside the enumeration; it gets the status of a bad command line.
    return 2;
}

int RunPrefsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const auto request = ParsePrefsArgs(args, err);
    if (!request) return 2;
    const eng::SystemClock clock;
    const std::filesystem::path file = eng::SqlitePrefStore::DefaultPath(request->dataDir);
    // With an error code, exists does not throw; if the path cannot be examined it returns false,
    // and the request runs on the empty store.
    std::error_code ec;
    // Looking must not leave an empty store behind in a folder that had none.
    if (request->verb != PrefsRequest::Verb::Set && !std::filesystem::exists(file, ec)) {
        // Every known key is absent here, so Get prints defaults with its own note and List prints
        // nothing. That is why only List needs the message about the missing store.
        eng::MemoryPrefStore empty;
        if (request->verb == PrefsRequest::Verb::List) {
            err << "skyhop-sim prefs: no store at " << file.string() << "\n";
        }
        return ExecutePrefsCommand(*request, empty, clock, out, err);
    }
    // Set comes here even when the file does not exist yet; the other verbs only when it was
    // found.
    auto store = eng::SqlitePrefStore::Open(file);
    if (!store) {
        err << "skyhop-sim prefs: cannot open " << file.string() << '\n';
        return 1;
    }
    return ExecutePrefsCommand(*request, *store, clock, out, err);
}
