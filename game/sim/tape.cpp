/*
 * Writes a recorded run as lines of text and reads it back: a first line with the format number, a
 * line of JSON settings, one "f" line per frame and an "end" line with the run's report. The
 * reader takes the first two lines by position and the others by their first word, so WriteTape
 * and ReadTape have to change together. ReadTape gives a whole tape or none; at the first thing
 * that does not fit it returns null with the line's number.
 */
#include "game/sim/tape.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"

namespace {

// The trailing blank is part of the prefix, so what follows it is the bare format number.
constexpr std::string_view kMagic = "skyhop-tape ";
// A window's frame lasts as long as the machine stalls it (a slow first frame, a dragged
// window); longer than an hour is no frame.
constexpr double kMaxStep = 3600.0;

bool Number(std::string_view text, int& out) { return eng::ParseWhole(text, out); }

// Makes no range check of its own; ReadTape tests the frame time for being finite and within
// kMaxStep.
bool Number(std::string_view text, double& out) { return eng::ParseWhole(text, out); }

// Read as a double and checked before narrowing, because converting a double beyond float's range
// is undefined. The bound lies just under float's largest value, about 3.4e38, so 1e39 is refused.
bool Number(std::string_view text, float& out) {
    double wide = 0.0;
    if (!eng::ParseWhole(text, wide) || !std::isfinite(wide) || std::fabs(wide) > 3.0e38)
        return false;
    out = static_cast<float>(wide);
    return true;
}

}  // namespace

void WriteTape(const Tape& tape, std::ostream& out) {
    out << kMagic << Tape::kFormat << "\n";
    eng::OrderedJson head;
    head["game"] = tape.game;
    head["seed"] = tape.seed;
    head["ads"] = tape.ads;
    head["bot"] = tape.bot;
    head["level"] = tape.level;
    head["prefs"] = tape.prefs;
    head["prefsAt"] = tape.prefsAtStart ? "start" : "scene";
    // Left out when the tape has none; the reader checks the clock as a date-time only if the key
    // is there.
    if (!tape.clock.empty()) head["clock"] = tape.clock;
    head["screen"] = {tape.width, tape.height};
    head["overlay"] = tape.overlay;
    out << head.dump() << "\n";
    // The longest frame line has 61 characters: up to 24 for the time and 15 for each coordinate,
    // plus the tag, the blanks, the digit and the line end.
    char line[96];
    for (const TapeFrame& f : tape.frames) {
        // 17 digits bring a double back exactly and 9 a float, so a replay gets the very same
        // numbers. The pointer's state is one digit in which canceled wins over down; a frame
        // without a pointer carries its time alone.
        if (f.set)
            std::snprintf(line, sizeof line, "f %.17g %.9g %.9g %d\n", f.dt, f.x, f.y,
                          f.canceled ? 2
                          : f.down   ? 1
                                     : 0);
        else
            std::snprintf(line, sizeof line, "f %.17g\n", f.dt);
        out << line;
    }
    out << "end " << tape.end.dump() << "\n";
}

std::optional<Tape> ReadTape(std::istream& in, std::string* error) {
    int number = 0;
    auto fail = [&](std::string why) -> std::optional<Tape> {
        if (error) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    };
    std::string line;
    ++number;
    if (!std::getline(in, line) || line.rfind(kMagic, 0) != 0)
        return fail("not a skyhop tape (no \"skyhop-tape\" line)");
    int format = 0;
    if (!Number(std::string_view(line).substr(kMagic.size()), format) || format < 1)
        return fail("the tape format is not a number");
    // Older formats from 1 up are accepted; settings that are absent further down keep Tape's
    // defaults.
    if (format > Tape::kFormat)
        return fail("tape format " + std::to_string(format) + " is newer than this program's " +
                    std::to_string(Tape::kFormat));
    Tape tape;
    ++number;
    if (!std::getline(in, line)) return fail("the tape ends before its settings");
    const auto head = eng::OrderedJson::parse(line, nullptr, false);
    if (head.is_discarded() || !head.is_object()) return fail("the settings are not a JSON object");
    // `contains` has to come first: indexing a const JSON object with a key it lacks is not
    // allowed.
    auto field = [&](const char* key, auto check) {
        return head.contains(key) && check(head[key]);
    };
    if (!field("game", [](const auto& v) { return v.is_number_integer(); }) ||
        !field("seed", [](const auto& v) { return v.is_number_unsigned(); }) ||
        !field("ads", [](const auto& v) { return v.is_string(); }) ||
        !field("level", [](const auto& v) { return v.is_number_integer(); }) ||
        !field("prefs", [](const auto& v) { return v.is_object(); }))
        return fail("the settings want game, seed, ads, level and prefs");
    tape.game = head["game"].get<int>();
    if (tape.game > Tape::kGameRules)
        return fail("made by game rules " + std::to_string(tape.game) + ", newer than this " +
                    "program's " + std::to_string(Tape::kGameRules) +
                    ": replay it with the build that made it or a newer one");
    // Only equal game rules pass; the test above merely gives newer tapes a message of their own.
    if (tape.game != Tape::kGameRules)
        return fail("made by game rules " + std::to_string(tape.game) + ", which this program (" +
                    std::to_string(Tape::kGameRules) + ") no longer plays the same way");
    // Read in 64 bits so that 4294967296 is caught by the range check and does not wrap to seed 0.
    const auto seed = head["seed"].get<std::uint64_t>();
    if (seed > 0xffffffffu) return fail("the seed is out of range");
    tape.seed = static_cast<std::uint32_t>(seed);
    tape.ads = head["ads"].get<std::string>();
    tape.level = head["level"].get<int>();
    tape.bot =
        head.contains("bot") && head["bot"].is_string() ? head["bot"].get<std::string>() : "";
    tape.prefs = head["prefs"];
    if (head.contains("prefsAt")) {
        const auto& at = head["prefsAt"];
        if (at != "start" && at != "scene") return fail("prefsAt is \"start\" or \"scene\"");
        tape.prefsAtStart = at == "start";
    }
    if (head.contains("clock")) {
        const auto& clock = head["clock"];
        const auto when = clock.is_string() ? eng::DateTime::ParseIso8601(clock.get<std::string>())
                                            : std::nullopt;
        if (!when || !when->IsValid())
            return fail("the clock wants a local date-time like \"2026-12-25T10:00:00\"");
        tape.clock = clock.get<std::string>();
    }
    if (head.contains("screen")) {
        const auto& size = head["screen"];
        auto side = [&](int i) {
            return size[i].is_number_integer() && size[i].get<int>() >= 64 &&
                   size[i].get<int>() <= 16384;
        };
        // The order matters: `side` indexes the value, so it may run only once this is known to be
        // an array of two.
        if (!size.is_array() || size.size() != 2 || !side(0) || !side(1))
            return fail("the screen wants [width, height] in pixels, 64 to 16384 each");
        tape.width = size[0].get<int>();
        tape.height = size[1].get<int>();
    }
    if (head.contains("overlay")) {
        if (!head["overlay"].is_boolean()) return fail("overlay is true or false");
        tape.overlay = head["overlay"].get<bool>();
    }
    while (std::getline(in, line)) {
        ++number;
        // The end line finishes the tape, and whatever follows it is not read.
        if (line.rfind("end ", 0) == 0) {
            tape.end = eng::OrderedJson::parse(line.substr(4), nullptr, false);
            if (tape.end.is_discarded() || !tape.end.is_object() || !tape.end.contains("hash") ||
                !tape.end["hash"].is_string())
                return fail("the end line wants the run's JSON with its hash");
            return tape;
        }
        std::istringstream words(line);
        std::string tag, dt, x, y, down, extra;
        // Missing words stay empty: "f 0.016" leaves `x` empty and means no pointer, "f 0.016 10
        // 20" leaves `down` empty and is refused, and a sixth word lands in `extra` and is refused
        // too.
        words >> tag >> dt >> x >> y >> down >> extra;
        TapeFrame f;
        const bool set = !x.empty();
        if (tag != "f" || !Number(std::string_view(dt), f.dt) || !std::isfinite(f.dt) ||
            f.dt < 0.0 || f.dt > kMaxStep || !extra.empty() ||
            (set && (!Number(std::string_view(x), f.x) || !Number(std::string_view(y), f.y) ||
                     (down != "0" && down != "1" && down != "2"))))
            return fail(
                "a frame is \"f DT\" or \"f DT X Y 0|1|2\" with DT from 0 to 3600 s, not \"" +
                line.substr(0, 60) + "\"");
        f.set = set;
        f.down = down == "1";
        f.canceled = down == "2";
        tape.frames.push_back(f);
    }
    return fail("the tape ends without its end line (cut short?)");
}
