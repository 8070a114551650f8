/*
 * Reports a finished window run on stdout and stderr and works out the program's exit status. A
 * taped run is judged first: a recording is written to its file, a replay is compared with the
 * hash its tape holds. The screenshot, the frame figures and the count of logged errors follow.
 * The status starts at 0 and a later step can only raise it to 1, so one failure does not hide the
 * reports after it.
 */
#include "app/window/report.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/process_figures.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/render/gl/render_stats.h"
#include "game/scene/game_boot.h"

namespace {

// Error lines logged since the start. The observer runs under the log's lock, from any thread.
std::atomic<long> gErrorLines{0};

// Warnings do not count, so the one StartWindow logs for a test key pressed during a tape leaves
// --fail-on-error content.
void CountErrorLine(const eng::LogLine& line) {
    if (line.level == eng::LogLevel::Error) ++gErrorLines;
}

}  // namespace

// Lines logged before this call are missed, so StartWindow makes it right after setting up the
// log, before the builder thread starts.
void StartCountingErrorLines() { eng::Log::SetObserver(CountErrorLine); }

int ReportWindowRun(const WindowOptions& o, WindowGame& g, LoopFigures& f,
                    std::chrono::steady_clock::time_point started) {
    eng::SdlBackend& sdl = *g.sdl;
    eng::Services& svc = g.app->services();

    int status = 0;
    if (f.watch && f.runOver) {
        const RunReport report = f.watch->Finish(false);
        std::printf("skyhop: %s %s\n", o.recording ? "recorded" : "replayed",
                    report.ToJson().c_str());
        if (o.recording) {
            // The report becomes the tape's end before the tape is written; its "hash" is what a
            // later replay is compared with.
            g.tape.end = eng::OrderedJson::parse(report.ToJson());
            // Opened only once the run is over, so a recording cut short leaves an older tape of
            // that name as it was.
            std::ofstream file(o.recordFile, std::ios::binary | std::ios::trunc);
            WriteTape(g.tape, file);
            // Closing flushes the last buffered bytes, so a full disk may show only now. The one
            // test after it covers a failed open, write or close.
            file.close();
            if (!file) {
                std::fprintf(stderr, "skyhop: cannot write the tape %s\n", o.recordFile.c_str());
                status = 1;
            }
        } else if (const std::string expected = o.replay->end["hash"].get<std::string>();
                   report.hash != expected) {
            std::fprintf(stderr, "skyhop: %s: the run's hash %s differs from the tape's %s\n",
                         o.replayFile.c_str(), report.hash.c_str(), expected.c_str());
            status = 1;
        }
    } else if (f.watch && (o.frames < 0 || f.ran < o.frames)) {
        std::fprintf(stderr, "skyhop: %s\n",
                     o.recording ? "the window closed before the run was back in the lobby; no "
                                   "tape written"
                                 : "the tape ended before the run did");
        status = 1;
    } else if (f.watch) {
        std::fprintf(stderr, "skyhop: --frames %ld ran out before the run was back in the lobby\n",
                     o.frames);
        // A replay may be cut by --frames, for instance to take a screenshot midway, and still
        // succeed; a cut recording has no tape to show for it.
        status = o.recording ? 1 : 0;
    }
    if (!o.screenshot.empty() && !sdl.screenshotWritten()) {
        std::fprintf(stderr, "skyhop: the screenshot %s was not written (see the log above)\n",
                     o.screenshot.c_str());
        status = 1;
    }
    if (o.frames > 0) {
        // Turns total seconds into milliseconds per frame: 3 s over 600 frames is 3 * 1000 / 600 =
        // 5 ms. The loop can end before its first frame, hence the guard against dividing by zero.
        const double perFrame = f.ran > 0 ? 1000.0 / static_cast<double>(f.ran) : 0.0;
        const eng::RenderStats& stats = sdl.renderStats();
        std::printf("skyhop: %ld frames of %s at %dx%d on %s\n", f.ran, o.scenePath.c_str(),
                    svc.screen->width(), svc.screen->height(), sdl.glDescription().c_str());
        std::printf(
            "skyhop: mean per frame: %.2f ms CPU (all threads, GL driver included), "
            "%.2f ms CPU main thread, %.2f ms wall\n",
            f.cpu * perFrame, f.mainCpu * perFrame, f.wall * perFrame);
        // Stays 0 when just one frame ran, as the loop leaves the first out.
        if (f.longestAt > 0)
            std::printf(
                "skyhop: longest frame after the first: %.1f ms CPU main thread (frame %ld)\n",
                f.longestMs, f.longestAt);
        if (const auto first = sdl.firstPresent())
            std::printf(
                "skyhop: process start to first presented frame: %.0f ms (at %lld us on the "
                "steady clock)\n",
                std::chrono::duration<double, std::milli>(*first - started).count(),
                static_cast<long long>(std::llround(eng::SteadySeconds(*first) * 1e6)));
        std::printf(
            "skyhop: peak RSS %.1f MB; last frame %d draw calls, %zu triangles, "
            "%.1f MB textures\n",
            static_cast<double>(eng::PeakRssKb()) / 1024.0, stats.drawCalls, stats.triangles,
            static_cast<double>(stats.textureBytes) / (1024.0 * 1024.0));
        // What the picture checks hold a screenshot to: the screen it was meant to show.
        if (o.game) std::printf("skyhop: top screen %s\n", GameBoot::TopScreen().c_str());
    }
    if (o.failOnError && gErrorLines > 0) {
        // load() is needed because an atomic cannot be passed through printf's variable arguments.
        std::fprintf(stderr, "skyhop: %ld error lines were logged (--fail-on-error)\n",
                     gErrorLines.load());
        status = 1;
    }
    return status;
}
