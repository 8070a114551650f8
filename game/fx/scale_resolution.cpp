/*
 * Counts frames while monitoring is on, turns each interval into a rate in a ring of 12, and
 * lowers the resolution when the ring's average is too low. The MonitorFPS broadcast from
 * StartTheGame switches the counting on through OnMonitorFPS. Once a new resolution has been
 * applied the listener is removed, so later broadcasts no longer reach this component.
 */
#include "game/fx/scale_resolution.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"

void ScaleResolution::OnStart() {
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::MonitorFPS, this, [this](const EventParams* p) { OnMonitorFPS(p); });
    mListening = true;
}

void ScaleResolution::OnDestroy() { StopListening(); }

void ScaleResolution::StopListening() {
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::MonitorFPS, this);
    mListening = false;
}

void ScaleResolution::OnMonitorFPS(const EventParams*) { mIsMonitorFPS = true; }

void ScaleResolution::OnUpdate() {
    if (!mIsMonitorFPS) return;
    const eng::Time* time = eng::svc().time;
    if (!time) return;
    ++mFrames;
    const float now = static_cast<float>(time->realtimeSinceStartup());
    if (now > mLastInterval + mUpdateInterval) {
        // Divides by the real time passed, not by mUpdateInterval, since a sample ends on the
        // first frame past it: 15 frames in 0.6 s give 25.
        mFps = static_cast<float>(mFrames) / (now - mLastInterval);
        mFrames = 0;
        mLastInterval = now;
        mFpsArray[mFpsIndex] = mFps;
        ++mMonitorCounts;
        mFpsIndex = (mFpsIndex + 1) % FPS_ARRAY_LEN;
    }
    // Strictly more than 12 samples: the 13th overwrites slot 0, where the very first sample was
    // measured from real time 0 and not from the event.
    if (mMonitorCounts > FPS_ARRAY_LEN && !IsStandFPS()) {
        setDesignContentScale(720, 1280);
        mIsMonitorFPS = false;
    }
}

bool ScaleResolution::IsStandFPS() const {
    float sum = 0.0f;
    for (float f : mFpsArray) sum += f;
    return sum / FPS_ARRAY_LEN >= STANDARD_FPS;
}

void ScaleResolution::setDesignContentScale(int designWidth, int designHeight) {
    if (scaleWidth == 0 && scaleHeight != 0) return;
    eng::Screen* screen = eng::svc().screen;
    if (!SKY_CHECK(screen, "ScaleResolution: no screen in svc(); resolution left as it is",
                   "the Application sets svc().screen; a test installs a Screen"))
        return;
    if (scaleWidth == 0) {
        // Compared and floored in whole pixels: the aspect as a float puts 720 / (1080 / 2340)
        // a hair under 1560.
        const long long w = screen->width(), h = screen->height();
        long long dw = designWidth, dh = designHeight;
        // Cross-multiplying compares dw/dh with w/h without a division. On 1080 x 2340, 720 * 2340
        // exceeds 1080 * 1280, so dh becomes 720 * 2340 / 1080 = 1560.
        if (dw * h < w * dh)
            dw = w * dh / h;  // design narrower than the screen
        else if (dw * h > w * dh)
            dh = dw * h / w;  // design wider than the screen
        if (dw < w) {
            scaleWidth = static_cast<int>(dw);
            scaleHeight = static_cast<int>(dh);
        }
    }
    // Both are still 0 when the fitted design was not narrower than the screen.
    if (scaleWidth <= 0 || scaleHeight <= 0) return;
    scaleWidth += (scaleWidth % 2 != 0) ? -1 : 1;  // flips the width's parity
    screen->SetResolution(scaleWidth, scaleHeight, true);
    eng::Log::Info(eng::Cat("ScaleResolution: drawing at ", scaleWidth, "x", scaleHeight));
    StopListening();
    mIsMonitorFPS = false;
}
