/*
 * Gathers frames and real elapsed time in OnUpdate, writes their quotient as the frame rate once
 * per window, and refreshes the memory text on a separate countdown. OnAppear restarts both.
 */
#include "game/diagnostics/ui_debug.h"

#include <cmath>
#include <cstdio>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "game/host/ssp_manager.h"

std::string UIDebug::FpsText(float fps) {
    if (!std::isfinite(fps)) fps = 0.0f;
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", static_cast<double>(fps));
    const std::string line = std::string("FPS: ") + number;
    // The unrounded rate is compared, so 29.996 reads "30.00" and is still red.
    return fps < kSlowFps ? "<color=#FF3B30FF>" + line + "</color>" : line;
}

void UIDebug::OnAppear() {
    UIBase::OnAppear();
    mWindow = 0.0f;
    mFrames = 0;
    mMemoryLeft = 0.0f;  // first figures at once
}

void UIDebug::OnUpdate() {
    const eng::Time* time = eng::svc().time;
    if (!time) return;
    // Real time: a paused game still shows how fast it draws.
    const float step = time->unscaledDeltaTime();
    mWindow += step;
    ++mFrames;
    if (mWindow >= kFpsWindow) {
        // Divides by the time really gathered, which can overrun kFpsWindow: 31 frames in 0.52 s
        // read 59.62.
        if (mTextFps) mTextFps->text = FpsText(static_cast<float>(mFrames) / mWindow);
        mWindow = 0.0f;
        mFrames = 0;
    }
    mMemoryLeft -= step;
    if (mMemoryLeft <= 0.0f) {
        mMemoryLeft = kMemorySeconds;
        RefreshMemory();
    }
}

void UIDebug::RefreshMemory() {
    if (!mTextMemory) return;
    SSPManager* bridge = SSPManager::Instance;
    mTextMemory->text = bridge ? bridge->GetMemoryInfo() : "Memory: no host bridge";
}
