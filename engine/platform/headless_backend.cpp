#include "engine/platform/headless_backend.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"

namespace eng {

bool HeadlessBackend::PollEvents(Input& input, Screen& screen) {
    // A resolution the game lowered to stays; otherwise the surface size is the screen.
    if (!screen.resolutionSet()) screen.SetSize(mWidth, mHeight);
    input.BeginFrame();
    if (mScript) mScript(input, mFrame);
    ++mFrame;
    return !mQuit;
}

}  // namespace eng
