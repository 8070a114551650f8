// Runs the window program under Xvfb, then checks the picture it wrote:
//   screenshot_check --skyhop PATH --out FILE.png [--scene Showcase] [--frames N] [--size WxH]
//                    [--screen NAME]
// The program runs with --fail-on-error, so a logged error fails the check; with --screen, the
// screen the program says is on top must be NAME. Exit 0 = the picture passed, 1 = it did not
// (or the program failed), 77 = xvfb-run is missing (CTest reports a skip).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/window/showcase.h"
#include "engine/image/image_rgba.h"
#include "engine/image/png_codec.h"

// The child process gets this environment through posix_spawnp, so variables set with setenv in
// main before Run reach the window program.
extern char** environ;

namespace {

constexpr int kSkip = 77;

// Channels are plain ints from 0 to 255, so differences between two colours can go negative
// without wrapping.
struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Pixels are stored row by row, four bytes each, and the fourth byte is dropped. In a picture 450
// wide, pixel (2, 1) starts at byte (1 * 450 + 2) * 4 = 1808. Nothing checks bounds here, so
// callers must keep x below width and y below height.
Rgb At(const eng::ImageRgba& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

// Straight-line distance in RGB space: 0 for equal colours, about 442 between black and white. The
// limits in CheckFog are on this scale.
float Distance(Rgb a, Rgb b) {
    return std::sqrt(static_cast<float>((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                                        (a.b - b.b) * (a.b - b.b)));
}

// Weighted brightness from 0 to 255. The weights add up to 1, so white gives 255, and green counts
// most, as it does for the eye.
float Luma(Rgb c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

// Looks through the PATH entries from left to right for an executable of this name. Empty entries
// are skipped: "/usr/bin::/bin" tries /usr/bin and /bin only. An unset or empty PATH gives false.
bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        // For the last entry colon is npos, and substr(0, npos) takes all that is left; the break
        // below then ends the walk.
        const std::filesystem::path dir(std::string(rest.substr(0, colon)));
        if (!dir.empty() && access((dir / program).c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return false;
}

// Runs args, echoing its standard output and keeping it in `out`.
int Run(const std::vector<std::string>& args, std::string& out) {
    // The pointers lead into the strings of args, which must stay unchanged until the spawn call
    // returns. The closing nullptr marks the end of the list for posix_spawnp.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("screenshot_check: pipe");
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output goes into the pipe. Standard error stays connected to the caller's, so
    // those messages are shown but never reach `out`.
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end before reading. While it held one, read would never
    // report end of file and the loop below would hang after the child had exited.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        std::perror("screenshot_check: cannot start xvfb-run");
        return -1;
    }
    char buf[4096];
    // The pipe is drained before waitpid. Waiting first could deadlock, because a child that fills
    // the pipe blocks until someone reads. Data is appended by count, so zero bytes do not cut it
    // short.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
        out.append(buf, static_cast<std::size_t>(n));
        std::fwrite(buf, 1, static_cast<std::size_t>(n), stdout);
    }
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A normal exit yields the program's own code, 0 to 255. Death by a signal becomes -1, the
    // same value as a failure to start, so the caller needs only one test against 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The name after "skyhop: top screen " in the program's output; empty when it printed none.
std::string TopScreen(std::string_view out) {
    constexpr std::string_view kProbe = "skyhop: top screen ";
    // The search runs from the end, so when the program reports several screens the last one
    // counts.
    const std::size_t at = out.rfind(kProbe);
    if (at == std::string_view::npos) return "";
    std::string_view name = out.substr(at + kProbe.size());
    // Without a newline find returns npos and the name runs to the end of the output. "skyhop: top
    // screen Menu\n" gives "Menu".
    return std::string(name.substr(0, name.find('\n')));
}

// Collects results without stopping at a failure, so one run reports each check that went wrong.
// Once set, the failed flag stays set.
class Checks {
public:
    void Expect(bool ok, const std::string& what) {
        std::printf("screenshot_check: %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
        mFailed |= !ok;
    }
    bool failed() const { return mFailed; }

private:
    bool mFailed = false;
};

// The arguments reach snprintf as doubles, so the format may use only floating conversions such as
// %.0f, even for counts. Arguments the format does not use are ignored, and text beyond 255
// characters is cut.
std::string Fmt(const char* format, double a, double b = 0.0, double c = 0.0) {
    char buf[256];
    std::snprintf(buf, sizeof buf, format, a, b, c);
    return buf;
}

// Many colours: a blank or one-colour frame (no context, nothing drawn) has a handful.
void CheckNotBlank(const eng::ImageRgba& img, Checks& checks) {
    // Each colour is packed into one int, 0xRRGGBB, to serve as a set key. Sampling every second
    // pixel both ways reads a quarter of the picture: 450x800 gives 225 * 400 = 90000 samples. A
    // picture with fewer than 2000 samples cannot pass.
    std::set<int> colours;
    for (int y = 0; y < img.height; y += 2)
        for (int x = 0; x < img.width; x += 2) {
            const Rgb c = At(img, x, y);
            colours.insert((c.r << 16) | (c.g << 8) | c.b);
        }
    checks.Expect(colours.size() >= 2000,
                  Fmt("distinct colours: %.0f (want at least 2000)", colours.size()));
}

// The most colourful pixel of each row in the middle of the lane: platforms near the camera
// keep their own bright colours, far ones fade to the fog colour.
void CheckFog(const eng::ImageRgba& img, Checks& checks) {
    const Rgb fog{ShowcaseLayout::kFogRgb[0], ShowcaseLayout::kFogRgb[1],
                  ShowcaseLayout::kFogRgb[2]};
    // Averages, over the rows of a band, the largest distance from the fog colour found in that
    // row. Taking the row's maximum keeps gaps between platforms from pulling the result down. Top
    // and bottom are fractions of the picture height, so the check works at different sizes.
    auto bandFromFog = [&](float top, float bottom) {
        const int y0 = static_cast<int>(top * img.height),
                  y1 = static_cast<int>(bottom * img.height);
        const int x0 = static_cast<int>(ShowcaseLayout::kLaneLeft * img.width);
        const int x1 = static_cast<int>(ShowcaseLayout::kLaneRight * img.width);
        double sum = 0.0;
        int rows = 0;
        for (int y = y0; y < y1; ++y, ++rows) {
            float best = 0.0f;
            for (int x = x0; x < x1; ++x) best = std::max(best, Distance(At(img, x, y), fog));
            sum += best;
        }
        // A band too thin to hold a row gives 0 rather than a division by zero.
        return rows ? sum / rows : 0.0;
    };
    const double nearLane =
        bandFromFog(ShowcaseLayout::kNearLaneTop, ShowcaseLayout::kNearLaneBottom);
    const double farLane = bandFromFog(ShowcaseLayout::kFarLaneTop, ShowcaseLayout::kFarLaneBottom);
    // The near lane is judged on its own, the far lane relative to it. With near at 120, far must
    // stay below 60. The first limit matters to the second: a picture all in fog colour would have
    // both values near 0.
    checks.Expect(nearLane > 90.0,
                  Fmt("near lane stands out from the fog: %.0f (want > 90)", nearLane));
    checks.Expect(
        farLane < nearLane * 0.5,
        Fmt("far lane fades into the fog: %.0f vs near %.0f (want < half)", farLane, nearLane));
    // The sky over the lane's far end is the fog colour, so the lane melts into it.
    const Rgb horizon =
        At(img, img.width / 2, static_cast<int>(ShowcaseLayout::kHorizonRow * img.height));
    checks.Expect(
        Distance(horizon, fog) < 40.0f,
        Fmt("horizon is the fog colour: off by %.0f (want < 40)", Distance(horizon, fog)));
}

// Inside the panel: mostly its light background, and every language's line has ink on it.
void CheckPanelText(const eng::ImageRgba& img, Checks& checks) {
    // The 12-pixel inset on all four sides keeps the panel's outer edge out of the counts.
    const int x0 = static_cast<int>(ShowcaseLayout::kPanelLeft * img.width) + 12;
    const int x1 = static_cast<int>(ShowcaseLayout::kPanelRight * img.width) - 12;
    const int y0 = static_cast<int>(ShowcaseLayout::kPanelTop * img.height) + 12;
    const int y1 = static_cast<int>(ShowcaseLayout::kPanelBottom * img.height) - 12;
    long light = 0, total = 0;
    const int lines = ShowcaseLayout::kPanelLines;
    std::vector<long> ink(lines, 0);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++total) {
            // Pixels between 150 and 225, such as the soft edges of glyphs, count as neither light
            // nor ink but still add to the total.
            const float l = Luma(At(img, x, y));
            if (l > 225.0f) ++light;
            if (l < 150.0f) {
                // Splits the panel height into equal bands, one for each text line. With 5 lines
                // and 500 rows, row 120 falls in band 120 * 5 / 500 = 1 and row 499 in band 4. The
                // min keeps the index inside `ink`.
                const int line = std::min(lines - 1, (y - y0) * lines / (y1 - y0));
                ++ink[line];
            }
        }
    const double lightShare = total ? static_cast<double>(light) / total : 0.0;
    checks.Expect(lightShare > 0.6,
                  Fmt("panel background light: %.0f%% (want > 60%%)", lightShare * 100));
    // The average number of pixels in a band, used as the base for each ink share. If the panel
    // held no pixels, both shares become 0 and the checks fail.
    const long perLine = total / lines;
    // The order follows the text lines from top to bottom. Lines past the fifth are reported
    // simply as "line".
    const char* names[] = {"English", "French", "Arabic", "Urdu", "Hindi"};
    for (int i = 0; i < lines; ++i) {
        const double share = perLine ? static_cast<double>(ink[i]) / perLine : 0.0;
        // The lower limit catches a line that was not drawn, the upper one a band filled with
        // dark. For a band of 10000 pixels, ink must be more than 100 and less than 3500.
        checks.Expect(
            share > 0.01 && share < 0.35,
            std::string(i < 5 ? names[i] : "line") +
                Fmt(" line has glyph ink: %.1f%% of its band (want 1..35%%)", share * 100));
    }
}

void Usage() {
    std::fprintf(stderr,
                 "usage: screenshot_check --skyhop PATH --out FILE.png [--scene S] [--frames N] "
                 "[--size WxH] [--screen NAME] [-- SKYHOP-ARGS...]\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string skyhop, out, scene = "Showcase", frames = "30", size = "450x800", screen;
    // Everything after "--" goes to skyhop as it is (--open, --lang, --memory ...).
    std::vector<std::string> extra;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--") {
            // The extra arguments are copied before argc is cut to i, since the copy needs the old
            // end. The pair loop below then sees only the checker's own options.
            extra.assign(argv + i + 1, argv + argc);
            argc = i;
            break;
        }
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view a = argv[i];
        if (a == "--skyhop")
            skyhop = argv[i + 1];
        else if (a == "--out")
            out = argv[i + 1];
        else if (a == "--scene")
            scene = argv[i + 1];
        else if (a == "--frames")
            frames = argv[i + 1];
        else if (a == "--size")
            size = argv[i + 1];
        else if (a == "--screen")
            screen = argv[i + 1];
        else {
            Usage();
            return 2;
        }
    }
    // Options come in pairs after the program name, so a complete command line has an odd argc:
    // "--skyhop P --out F" makes 5. An even count means a flag lacks its value. Wrong usage exits
    // with 2, apart from the codes for a failed or skipped check.
    if (skyhop.empty() || out.empty() || argc % 2 == 0) {
        Usage();
        return 2;
    }
    if (!OnPath("xvfb-run")) {
        std::printf(
            "screenshot_check: xvfb-run not found; skipping (apt-get install xvfb xauth "
            "libgl1-mesa-dri)\n");
        return kSkip;
    }
    std::error_code ec;
    // An old picture is removed first, or a run that wrote nothing could pass on the last run's
    // file. Errors go into ec and are ignored here; a picture that is still absent is caught at
    // decoding.
    std::filesystem::remove(out, ec);
    std::filesystem::create_directories(std::filesystem::path(out).parent_path(), ec);
    setenv("SDL_AUDIODRIVER", "dummy", 1);

    // With -a xvfb-run picks a free display number, so checks can run side by side. The string
    // after -s is one argument, handed on to the X server.
    std::vector<std::string> command = {"xvfb-run", "-a",
                                        "-s",       "-screen 0 1280x1024x24",
                                        skyhop,     "--scene",
                                        scene,      "--frames",
                                        frames,     "--size",
                                        size,       "--screenshot",
                                        out,        "--fail-on-error"};
    command.insert(command.end(), extra.begin(), extra.end());
    std::string printed;
    const int rc = Run(command, printed);
    if (rc != 0) {
        std::printf(
            "screenshot_check: skyhop under xvfb-run exited with %d (see its messages above)\n",
            rc);
        return 1;
    }
    const auto img = eng::PngCodec::DecodePngFile(out);
    if (!img || !img->valid()) {
        std::printf("screenshot_check: %s is missing or not a PNG\n", out.c_str());
        return 1;
    }
    std::printf("screenshot_check: %s is %dx%d\n", out.c_str(), img->width, img->height);

    Checks checks;
    // The screen name comes from the program's output, not from the picture, so this check needs
    // `printed` from the run above.
    if (!screen.empty()) {
        const std::string top = TopScreen(printed);
        checks.Expect(top == screen, "screen on top: " + (top.empty() ? "(none printed)" : top) +
                                         " (want " + screen + ")");
    }
    CheckNotBlank(*img, checks);
    // The fog and panel checks measure fixed places of the showcase layout, so other scenes get
    // only the colour count.
    if (IsShowcaseName(scene)) {
        CheckFog(*img, checks);
        CheckPanelText(*img, checks);
    }
    return checks.failed() ? 1 : 0;
}
