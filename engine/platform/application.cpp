/*
 * Builds the engine's services, publishes pointers to them through svc(), and drives them one
 * frame at a time. Services supplied in the options are taken over, and defaults fill the gaps.
 * Frame passes control in a fixed order, from events and time through host messages, input and
 * scene logic to drawing, and Run repeats it until a limit or a stop. The destructor empties the
 * scene while the services are still published, then saves preferences and withdraws them.
 */
#include "engine/platform/application.h"

#include <chrono>
#include <cmath>
#include <random>

#include "engine/audio/null_audio_service.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/process_figures.h"
#include "engine/core/random.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/host/host_channel.h"
#include "engine/host/host_receivers.h"
#include "engine/host/scripted_host.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/platform/backend.h"
#include "engine/platform/engine_registration.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/event_system.h"

namespace eng {

// Declaration order is teardown order reversed: the scene goes before the services its
// components use on destroy.
struct Application::Owned {
    Time time;
    Random random;
    Screen screen;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<PrefStore> prefs;
    std::unique_ptr<HostChannel> host;
    std::unique_ptr<AudioService> audio;
    HostReceivers receivers;
    Resources resources;
    Input input;
    Physics physics;
    TweenService tweens;
    RoutineScheduler routines;
    EventSystem eventSystem;
    Scene scene;

    explicit Owned(const std::filesystem::path& root) : resources(root) {}
};

Application::Application(AppOptions options, std::unique_ptr<Backend> backend)
    : mOwned(std::make_unique<Owned>(options.assetRoot)), mBackend(std::move(backend)) {
    Owned& o = *mOwned;
    // A seed of 0 means "pick one", so 0 itself cannot be requested. The chosen value is logged
    // below, which lets a run be repeated with the same seed.
    mSeed = options.seed ? options.seed : std::random_device{}();
    o.random.Seed(mSeed);
    o.clock = options.clock ? std::move(options.clock) : std::make_unique<SystemClock>();
    if (options.prefs) {
        o.prefs = std::move(options.prefs);
    } else if (!options.prefsFile.empty()) {
        o.prefs = SqlitePrefStore::Open(options.prefsFile);
    }
    // Covers both an options object that names no store and an Open that returned null; the
    // destructor calls Save on this pointer without a check.
    if (!o.prefs) o.prefs = std::make_unique<MemoryPrefStore>();
    o.host = options.host ? std::move(options.host) : std::make_unique<ScriptedHost>();
    o.audio = options.audio ? std::move(options.audio) : std::make_unique<NullAudioService>();
    o.routines.Attach(o.scene);
    RegisterEngineTypes();

    // These are plain pointers into mOwned, which sits on the heap and keeps ownership, so they
    // are valid only as long as this Application lives.
    mServices.time = &o.time;
    mServices.random = &o.random;
    mServices.clock = o.clock.get();
    mServices.scene = &o.scene;
    mServices.tweens = &o.tweens;
    mServices.routines = &o.routines;
    mServices.physics = &o.physics;
    mServices.input = &o.input;
    mServices.prefs = o.prefs.get();
    mServices.resources = &o.resources;
    mServices.host = o.host.get();
    mServices.audio = o.audio.get();
    mServices.hostReceivers = &o.receivers;
    mServices.eventSystem = &o.eventSystem;
    mServices.screen = &o.screen;
    // Two at once would leave the first's components reaching the second's services.
    SKY_CHECK(svc().scene == nullptr,
              "Application: made while another Application's services are live; it replaces them",
              "destroy the first Application before making the next");
    // Published in one assignment, after every pointer is filled in, so svc() never shows a
    // half-built set.
    svc() = mServices;
    Log::Info(Cat("Application: ", mBackend->name(), " backend, seed ", mSeed, ", assets ",
                  o.resources.root().string()));
}

Application::~Application() {
    // Components may still reach services while they are torn down.
    mOwned->scene.Reload();
    mOwned->scene.FlushDestroyed();
    // Saving after the scene is torn down lets the store include values that components write on
    // their way out.
    mOwned->prefs->Save();
    // Only our own: a second Application (a failed check) may have replaced them.
    if (svc().scene == &mOwned->scene) svc() = Services{};
}

bool Application::Frame() {
    Owned& o = *mOwned;
    // A stop reported here does not cut the frame short: the remaining steps still run and the
    // result is returned at the end.
    const bool running = mBackend->PollEvents(o.input, o.screen);
    const double real = mBackend->NextFrameSeconds(o.screen);
    // Time must advance before the steps below, because routines and tweens take their deltas from
    // it.
    o.time.Advance(real);
    // Real seconds: playing sounds run on the wall clock, not the capped game step.
    o.audio->Update(real);
    o.host->DeliverQueued(o.receivers.Dispatcher());
    o.eventSystem.ProcessInput();
    o.scene.Update();
    // Routines and then tweens run between Update and LateUpdate, so LateUpdate sees what both
    // changed in this same frame.
    o.routines.Update(o.time.deltaTime(), o.time.unscaledDeltaTime());
    o.tweens.Update(o.time.deltaTime(), o.time.unscaledDeltaTime());
    o.scene.LateUpdate();
    // Flushing before Draw keeps nodes destroyed during this frame out of the picture.
    o.scene.FlushDestroyed();
    mBackend->Draw(o.scene);
    // Logged once, after the first Draw, so the figure includes startup and the whole first frame.
    if (!mFramed) {
        mFramed = true;
        const auto done = std::chrono::steady_clock::now();
        Log::Info(Cat(
            "Application: first frame done ",
            std::lround(std::chrono::duration<double, std::milli>(done - ProcessStart()).count()),
            " ms after the process started (at ", std::llround(SteadySeconds(done) * 1e6),
            " us on the steady clock)"));
    }
    return running && !mQuitRequested;
}

long Application::Run(long maxFrames) {
    long frames = 0;
    // A negative maxFrames sets no limit and 0 runs nothing. The frame that stops the loop is
    // counted too: with a limit of 3 and a stop in the second frame, the result is 2.
    while (maxFrames < 0 || frames < maxFrames) {
        ++frames;
        if (!Frame()) break;
    }
    return frames;
}

}  // namespace eng
