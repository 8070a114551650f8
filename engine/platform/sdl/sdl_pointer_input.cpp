#include "engine/platform/sdl/sdl_pointer_input.h"

#include <SDL.h>

#include "engine/input/input.h"

namespace eng {

bool SdlPointerInput::Feed(const SDL_Event& e, Input& input) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Only the primary button exists for the game; a right click must not tap.
            if (e.button.button == SDL_BUTTON_LEFT) {
                const glm::vec2 p = mapping.FromWindow(
                    {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                input.SetPointer(Input::kMouseId, p, e.type == SDL_MOUSEBUTTONDOWN);
            }
            return true;
        case SDL_MOUSEMOTION: {
            const glm::vec2 p = mapping.FromWindow(
                {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            input.SetPointer(Input::kMouseId, p, (e.motion.state & SDL_BUTTON_LMASK) != 0);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Touches SDL makes up from the mouse would count the mouse twice. (The mouse events
            // it makes up from the first finger are kept: Input wants the finger as the mouse.)
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            const glm::vec2 p = mapping.FromNormalized({e.tfinger.x, e.tfinger.y});
            if (e.type == SDL_FINGERUP) {
                const int id = mTouches.Up(e.tfinger.touchId, e.tfinger.fingerId);
                if (id >= 0) input.SetPointer(id, p, false);
            } else {
                // A finger already down when the window gained focus first shows up as motion.
                input.SetPointer(mTouches.Down(e.tfinger.touchId, e.tfinger.fingerId), p, true);
            }
            return true;
        }
        default:
            return false;
    }
}

void SdlPointerInput::CancelAll(Input& input) {
    input.CancelAll();
    mTouches.Clear();
}

}  // namespace eng
