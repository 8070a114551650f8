#include "app/window/loop.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <thread>

#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "game/sim/tape_deck.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// CPU time of the calling thread, to the nanosecond (getrusage counts in scheduler ticks).
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double CpuSeconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

}  // namespace

LoopFigures RunWindowLoop(const WindowOptions& o, WindowGame& g) {
    eng::Application& app = *g.app;
    eng::Services& svc = app.services();
    TapeDeck& deck = *g.deck;
    LoopFigures f;
    const auto loopStart = SteadyClock::now();
    const double cpuStart = CpuSeconds(RUSAGE_SELF);
    const double mainCpuStart = CpuSeconds(RUSAGE_THREAD);
    // Timing the main thread's work in each frame (the pacer's sleep and the driver's own
    // threads left out): the longest after the first, which builds the scene, shows a stall
    // such as a shop painting its icons. A run on tape is watched from the lobby back to the
    // lobby, as the headless sessions watch it.
    if (o.game && (o.recording || o.replay)) f.watch.emplace();
    std::size_t nextClick = 0;
    while (o.frames < 0 || f.ran < o.frames) {
        for (; nextClick < o.clicks.size() && o.clicks[nextClick].at <= svc.time->unscaledTime();
             ++nextClick)
            eng::SdlBackend::PushClick(o.clicks[nextClick].x, o.clicks[nextClick].y);
        if (f.watch && f.watch->Look()) {
            f.runOver = true;
            break;
        }
        if (o.replay && deck.framesLeft() == 0) break;
        if (o.replay) {
            // At the tape's pace, not the screen's: each frame shows when it happened.
            svc.screen->targetFrameRate = -1;
            std::this_thread::sleep_until(
                loopStart + std::chrono::duration_cast<SteadyClock::duration>(
                                std::chrono::duration<double>(deck.steps().seconds())));
        }
        const double frameStart = ThreadCpuMs();
        ++f.ran;
        const bool more = app.Frame();
        const double ms = ThreadCpuMs() - frameStart;
        if (f.ran > 1 && ms > f.longestMs) f.longestMs = ms, f.longestAt = f.ran;
        if (f.watch) f.watch->Stepped(deck.lastStep());
        if (!more) break;
    }
    f.wall = std::chrono::duration<double>(SteadyClock::now() - loopStart).count();
    f.cpu = CpuSeconds(RUSAGE_SELF) - cpuStart;
    f.mainCpu = CpuSeconds(RUSAGE_THREAD) - mainCpuStart;
    return f;
}
