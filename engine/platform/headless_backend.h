#pragma once
// No window: a fixed 1/60 s step and input fed by a script. Every test and the simulator use it.
#include <functional>

#include "engine/platform/backend.h"

namespace eng {

class HeadlessBackend final : public Backend {
public:
    static constexpr double kStep = 1.0 / 60.0;
    // Called at the start of every frame with the frame number; feeds touches.
    using InputScript = std::function<void(Input& input, long frame)>;

    explicit HeadlessBackend(int width = 720, int height = 1280) : mWidth(width), mHeight(height) {}
    const char* name() const override { return "headless"; }
    bool PollEvents(Input& input, Screen& screen) override;
    double NextFrameSeconds(const Screen&) override { return kStep; }

    void SetInputScript(InputScript script) { mScript = std::move(script); }
    void RequestQuit() { mQuit = true; }

private:
    int mWidth;
    int mHeight;
    long mFrame = 0;
    bool mQuit = false;
    InputScript mScript;
};

}  // namespace eng
