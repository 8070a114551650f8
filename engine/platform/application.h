#pragma once
// The frame loop and the owner of every engine service. One frame:
//   read input -> deliver queued host callbacks -> UI pointer events -> OnUpdate of every
//   active component -> routines -> tweens -> late update -> destroy what was destroyed
//   -> draw.
// The Application fills svc() when it is made and clears it when it goes.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/audio/audio_service.h"
#include "engine/core/clock.h"
#include "engine/core/services.h"
#include "engine/host/host_channel.h"
#include "engine/prefs/pref_store.h"

namespace eng {

class Backend;

struct AppOptions {
    std::filesystem::path assetRoot;
    // Preference store file; empty keeps preferences in memory (tests, demos).
    std::filesystem::path prefsFile;
    std::uint32_t seed = 0;               // 0 = from the machine's entropy
    std::unique_ptr<Clock> clock;         // null = the system clock
    std::unique_ptr<HostChannel> host;    // null = a ScriptedHost that answers nothing
    std::unique_ptr<PrefStore> prefs;     // overrides prefsFile when set
    std::unique_ptr<AudioService> audio;  // null = a NullAudioService that records plays
};

class Application {
public:
    Application(AppOptions options, std::unique_ptr<Backend> backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // One frame in the order above. False once the backend reports a quit.
    bool Frame();
    // Frames until quit, or `maxFrames` when it is not negative. Returns the frames run.
    long Run(long maxFrames = -1);
    void Quit() { mQuitRequested = true; }

    Services& services() { return mServices; }
    Backend& backend() { return *mBackend; }
    std::uint32_t seed() const { return mSeed; }

private:
    struct Owned;
    std::unique_ptr<Owned> mOwned;
    std::unique_ptr<Backend> mBackend;
    Services mServices;
    std::uint32_t mSeed = 0;
    bool mQuitRequested = false;
    bool mFramed = false;  // the first frame has been logged
};

}  // namespace eng
