/*
 * Turns the command line into a checked WindowOptions in one pass over the arguments, followed by
 * checks that need all of them. The pass stores values and stops at the first bad one, with a line
 * on stderr and status 2. After it the default scene is filled in, the derived flags are set and
 * the options that do not go with a tape are refused. Only then is a tape to replay read, and its
 * seed, ads and size take their places in the options. Defaults such as -1 double as "not given",
 * so the order of these stages matters.
 */
#include "app/window/options.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>

#include "app/window/showcase.h"
#include "engine/core/number_text.h"

namespace {

void Usage() {
    std::fprintf(
        stderr,
        "usage: skyhop [--showcase] [--size WxH] [--frames N] [--screenshot FILE]\n"
        "              [--seed S] [--fps N] [--data-dir D] [--memory] [--ads SETTINGS]\n"
        "              [--level N] [--lang 0-4] [--open SCREEN] [--verbose] [--fail-on-error]\n"
        "              [--record TAPE | --replay TAPE] [--click T:X,Y ...]\n"
        "  --showcase         the renderer's showcase scene instead of the game\n"
        "  --scene PATH       another scene template under the assets (Showcase = --showcase)\n"
        "  --data-dir D       keep the player's data in D (default: the user's data folder)\n"
        "  --memory           keep nothing: a fresh player every start, no log file\n"
        "  --verbose          print every log line here; otherwise warnings and errors\n"
        "                     only, the rest goes to skyhop.log in the data folder\n"
        "  --ads SETTINGS     the simulated ad network, e.g. fill=0.8,load=2s,video=15s\n"
        "  --level N          store level N before the start\n"
        "  --lang L           store the language before the start: 0 English, 1 French,\n"
        "                     2 Arabic, 3 Urdu, 4 Hindi\n"
        "  --open SCREEN      open that screen over the lobby once it shows (UIRoleShop,\n"
        "                     UIItemDetail:ID, UIGiftBox:ID:open, UINewRecord:SCORE ...)\n"
        "  --start            press start once the lobby shows (and the tutorial's OK)\n"
        "  --open start:ACTION  start, then: countdown (held on its first number), run\n"
        "                     or autojump (held), fail (revive offer), pass (reward dial)\n"
        "  --size WxH         window size in points (default 450x800)\n"
        "  --frames N         run N frames, print frame figures and the screen on top, exit\n"
        "  --fail-on-error    exit 1 when any error line was logged (tests)\n"
        "  --screenshot FILE  write the last frame drawn as a PNG\n"
        "  --seed S           seed of the random source (default: from the machine)\n"
        "  --fps N            target frame rate; 0 = as fast as possible (default 60)\n"
        "  --record TAPE      put the next run on a tape (the store, the seed, each frame's\n"
        "                     time and pointer); written, and the window closed, once the run\n"
        "                     is back in the lobby. skyhop-sim replay TAPE plays it again\n"
        "  --replay TAPE      show a tape: its store (nothing is saved), its seed and its\n"
        "                     pointer; closes when the tape ends and says if the run matched\n"
        "  --click T:X,Y      press and release the left button at window point X,Y once T\n"
        "                     seconds of game time have passed (repeatable; scripted runs)\n"
        "  F11 toggles full screen. Test keys: D +100 diamonds, P pass the level,\n"
        "  F fail the run, A watch the ad to the end, C close the ad, X fail the next ad.\n");
}

// A whole number of at least 0.
bool ParseCount(std::string_view text, long& out) {
    // Parsed into a local, so `out` keeps its old value on failure. Refusing negatives also means
    // that nobody can type the -1 and -2 that stand for "not given" in WindowOptions.
    long value = 0;
    if (!eng::ParseWhole(text, value) || value < 0) return false;
    out = value;
    return true;
}

// "T:X,Y" with T in seconds and X,Y in window points.
std::optional<Click> ParseClick(std::string_view text) {
    // For "0.6:225,606" the colon is at 3 and the comma at 7, so X is the 7 - 3 - 1 = 3 characters
    // after the colon, "225", and Y is what follows the comma.
    const std::size_t colon = text.find(':');
    const std::size_t comma = text.find(',');
    Click c;
    double x = 0.0, y = 0.0;
    // The position tests come first and short-circuit: with the comma before the colon, the
    // unsigned length for X would wrap round. The !(v >= 0.0) form also refuses NaN, which v < 0.0
    // would let through. T has no upper limit; a click due after the run ends is just not pressed.
    if (colon == std::string_view::npos || comma == std::string_view::npos || comma < colon ||
        !eng::ParseWhole(text.substr(0, colon), c.at) ||
        !eng::ParseWhole(text.substr(colon + 1, comma - colon - 1), x) ||
        !eng::ParseWhole(text.substr(comma + 1), y) || !(c.at >= 0.0) || !(x >= 0.0) ||
        !(y >= 0.0) || x > 16384.0 || y > 16384.0)
        return std::nullopt;
    c.x = static_cast<float>(x);
    c.y = static_cast<float>(y);
    return c;
}

// Both failures are told here, with the file's name, so the caller only has to turn an empty
// result into an exit status.
std::optional<Tape> LoadTape(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "skyhop: --replay: cannot read %s\n", file.c_str());
        return std::nullopt;
    }
    std::string error;
    std::optional<Tape> tape = ReadTape(in, &error);
    if (!tape) std::fprintf(stderr, "skyhop: --replay: %s: %s\n", file.c_str(), error.c_str());
    return tape;
}

bool ParseSize(std::string_view text, int& w, int& h) {
    const std::size_t x = text.find_first_of("xX");
    long lw = 0, lh = 0;
    if (x == std::string_view::npos || !ParseCount(text.substr(0, x), lw) ||
        !ParseCount(text.substr(x + 1), lh))
        return false;
    // The range is checked while the numbers are still long, so the casts to int below cannot lose
    // anything. `w` and `h` are written only when both sides pass.
    if (lw < 64 || lh < 64 || lw > 16384 || lh > 16384) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}

}  // namespace

// Each option that takes a value steps `i` past it with ++i, so the loop does not read the value
// as an option. When an option is repeated the last value stays, except for --click, which adds
// up.
std::optional<int> ReadWindowOptions(int argc, char** argv, WindowOptions& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // True when another argument follows, whatever it looks like: "--ads --memory" makes
        // "--memory" the ads text. An option that wants a value but comes last fails its own
        // branch and falls through to the final else.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage();
            return 0;
        } else if (arg == "--showcase") {
            // The same field as --scene, so whichever of the two comes later on the command line
            // decides.
            o.scenePath = "Showcase";
        } else if ((arg == "--frames" || arg == "--seed" || arg == "--fps") && hasValue) {
            long& target = arg == "--frames" ? o.frames : arg == "--seed" ? o.seed : o.fps;
            if (!ParseCount(argv[++i], target)) {
                // Printing arg.data() with %s works because `arg` views a whole argv string, which
                // ends in a null; a shortened view would not do here.
                std::fprintf(stderr, "skyhop: %s wants a whole number, got \"%s\"\n", arg.data(),
                             argv[i]);
                return 2;
            }
        } else if ((arg == "--level" || arg == "--lang") && hasValue) {
            long& target = arg == "--level" ? o.level : o.language;
            // ParseCount has to run first, as the range tests read the number it stores. With
            // "--lang 5" the field already holds 5 when the test refuses it, which does no harm
            // because main returns without using the options.
            if (!ParseCount(argv[++i], target) || (arg == "--lang" && target > 4) ||
                (arg == "--level" && target < 1)) {
                std::fprintf(stderr, "skyhop: %s: bad value \"%s\" (see --help)\n", arg.data(),
                             argv[i]);
                return 2;
            }
        } else if (arg == "--data-dir" && hasValue) {
            o.dataDir = argv[++i];
        } else if (arg == "--ads" && hasValue) {
            o.adsText = argv[++i];
        } else if (arg == "--open" && hasValue) {
            o.openScreen = argv[++i];
        } else if (arg == "--memory") {
            o.memory = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--fail-on-error") {
            o.failOnError = true;
        } else if (arg == "--start") {
            // Shorthand for "--open start"; the two share a field, so the later one decides.
            o.openScreen = "start";
        } else if ((arg == "--record" || arg == "--replay") && hasValue) {
            (arg == "--record" ? o.recordFile : o.replayFile) = argv[++i];
        } else if (arg == "--click" && hasValue) {
            const auto click = ParseClick(argv[++i]);
            if (!click) {
                std::fprintf(stderr,
                             "skyhop: --click wants SECONDS:X,Y with X,Y in window points "
                             "(e.g. 0.6:225,606), got \"%s\"\n",
                             argv[i]);
                return 2;
            }
            o.clicks.push_back(*click);
        } else if (arg == "--size" && hasValue) {
            // Remembered so that a replay keeps the size asked for instead of taking the tape's.
            o.sizeGiven = true;
            if (!ParseSize(argv[++i], o.window.width, o.window.height)) {
                std::fprintf(stderr,
                             "skyhop: --size wants WIDTHxHEIGHT in points, 64 to 16384 each "
                             "(e.g. 450x800), got \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else if (arg == "--scene" && hasValue) {
            o.scenePath = argv[++i];
            // An empty path means "not given" after the loop and would quietly become the game, so
            // it is refused here.
            if (o.scenePath.empty()) {
                std::fprintf(stderr, "skyhop: --scene wants a template path such as Scene/Game\n");
                return 2;
            }
        } else if (arg == "--screenshot" && hasValue) {
            o.screenshot = argv[++i];
            // The comparison is case-sensitive, so "shot.PNG" is refused. So is a bare ".png",
            // which std::filesystem takes as a name without an extension.
            if (o.screenshot.empty() || o.screenshot.extension() != ".png") {
                std::fprintf(stderr,
                             "skyhop: --screenshot wants a file name ending in .png, got \"%s\"\n",
                             argv[i]);
                return 2;
            }
        } else {
            // A new option that takes a value must be added to this list too, or leaving out its
            // value is reported as an unknown argument.
            const bool wantsValue = arg == "--scene" || arg == "--size" || arg == "--frames" ||
                                    arg == "--screenshot" || arg == "--seed" || arg == "--fps" ||
                                    arg == "--level" || arg == "--lang" || arg == "--data-dir" ||
                                    arg == "--ads" || arg == "--open" || arg == "--record" ||
                                    arg == "--replay" || arg == "--click";
            std::fprintf(stderr, "skyhop: %s \"%s\"\n",
                         wantsValue ? "missing value after" : "unknown argument", argv[i]);
            Usage();
            return 2;
        }
    }
    // Only a typed "--frames 0" gets here, since the default is -1. ParseCount lets 0 through
    // because --seed and --fps accept it.
    if (o.frames == 0) {
        std::fprintf(stderr, "skyhop: --frames wants at least 1\n");
        return 2;
    }

    // Filled in before the flags below, which are worked out from the final name. Only the exact
    // name "Game" sets `game`; StartWindow instantiates another path as a plain template.
    if (o.scenePath.empty()) o.scenePath = "Game";
    o.showcase = IsShowcaseName(o.scenePath);
    o.game = o.scenePath == "Game";
    o.recording = !o.recordFile.empty();
    if (o.recording || !o.replayFile.empty()) {
        // The first clash found is the one named. --start is caught by the --open test, because it
        // fills the same field.
        const char* clash = !o.recordFile.empty() && !o.replayFile.empty() ? "--record and --replay"
                            : !o.game               ? "a scene other than the game"
                            : !o.openScreen.empty() ? "--open (it presses for the player)"
                                                    : nullptr;
        // Each test compares with the field's default, so "--seed 0" looks like no seed at all: it
        // passes, and the tape's seed replaces it below. --memory is not in the list because a
        // replay turns it on anyway.
        if (!clash && !o.replayFile.empty() &&
            (o.level > 0 || o.language >= 0 || !o.dataDir.empty() || !o.adsText.empty() ||
             o.seed != 0))
            clash = "--level, --lang, --data-dir, --ads or --seed (the tape holds them)";
        if (clash) {
            std::fprintf(stderr, "skyhop: a tape does not go with %s\n", clash);
            return 2;
        }
    }
    // Read last, so a wrong argument is reported without opening the tape, and no later argument
    // can overwrite what the tape sets.
    if (!o.replayFile.empty()) {
        o.replay = LoadTape(o.replayFile);
        if (!o.replay) return 2;
        // From here StartWindow treats these like typed options; the clash test has already
        // refused a --seed other than 0 and any --ads text, so no such choice is lost.
        o.seed = o.replay->seed;
        o.adsText = o.replay->ads;
        o.memory = true;  // the tape's store, and nothing of the player's
        if (!o.sizeGiven) {
            o.window.width = o.replay->width;
            o.window.height = o.replay->height;
        }
    }
    // RunWindowLoop walks the clicks with one index and stops at the first that is not due.
    // Unsorted, a click at 0.6 listed after one at 2.0 would wait until 2.0. std::sort promises no
    // order between clicks with equal times.
    std::sort(o.clicks.begin(), o.clicks.end(),
              [](const Click& a, const Click& b) { return a.at < b.at; });
    return std::nullopt;
}
