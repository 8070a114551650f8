#include "game/fx/show_fps.h"

#include <cmath>
#include <string>

#include "engine/core/services.h"
#include "engine/core/time.h"

void ShowFPS::OnUpdate() {
    const eng::Time* time = eng::svc().time;
    // A paused frame (time scale 0) has no step to divide by: it would write NaN.
    if (!time || !(time->deltaTime() > 0.0f)) return;
    timeleft -= time->deltaTime();
    accum += time->timeScale() / time->deltaTime();
    ++frames;
    if (timeleft <= 0.0f) {
        fps = std::ceil(accum / static_cast<float>(frames));
        if (eng::Text* text = mTextFps.get())
            text->text = std::to_string(static_cast<long long>(fps));
        accum = 0.0f;
        timeleft = 0.5f;
        frames = 0;
    }
}
