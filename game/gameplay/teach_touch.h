#pragma once
// The tutorial finger over the HUD. While shown the game runs at a tenth of its speed and the
// finger slides on real time, so it moves at normal speed. The controller hides it whenever a
// run ends, so a run never ends slowed down.
//
// Lifecycle: OnAwake — hidden, time scale 1. Show/Hide are idempotent.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"

class TeachTouch : public eng::Component {
public:
    eng::Ref<eng::Image> ImgHand;  // template
    float mHandPosX = -180.0f;     // resting local x of the hand
    bool mIsShow = false;

    static constexpr float kSlowTimeScale = 0.1f;
    static constexpr float kHandTravel = 460.0f;
    static constexpr float kHandSeconds = 1.5f;

    void OnAwake() override;
    void Show();
    // Only when shown: the time scale goes back to 1. Otherwise nothing changes.
    void Hide();
};
