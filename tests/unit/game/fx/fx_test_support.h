#pragma once
// Shared by the presentation tests: an application on a backend with a chosen frame step and
// screen size, and a scratch asset folder.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "engine/platform/backend.h"
#include "game/scene/game_registration.h"
#include "support/temp_dir.h"

namespace fxtest {

// Like the headless backend, but with any frame step, and the screen size is set once, as a
// window does: a lowered render resolution stays.
class StepBackend final : public eng::Backend {
public:
    StepBackend(int width, int height, double step) : mWidth(width), mHeight(height), mStep(step) {}
    const char* name() const override { return "step"; }
    bool PollEvents(eng::Input& input, eng::Screen& screen) override {
        if (!mSized) screen.SetSize(mWidth, mHeight);
        mSized = true;
        input.BeginFrame();
        return true;
    }
    double NextFrameSeconds(const eng::Screen&) override { return mStep; }

private:
    int mWidth, mHeight;
    double mStep;
    bool mSized = false;
};

using TempDir = skytest::TempDir;

struct AppSetup {
    int width = 720;
    int height = 1280;
    double step = 1.0 / 60.0;
    std::filesystem::path assetRoot{};
};

inline std::unique_ptr<eng::Application> MakeApp(const AppSetup& s) {
    RegisterGameTypes();
    eng::AppOptions options;
    options.assetRoot = s.assetRoot;
    options.seed = 1;
    return std::make_unique<eng::Application>(
        std::move(options), std::make_unique<StepBackend>(s.width, s.height, s.step));
}

inline void Frames(eng::Application& app, int n) {
    for (int i = 0; i < n; ++i) app.Frame();
}

}  // namespace fxtest
