#pragma once
// The three-second countdown before a run: pictures 3, 2, 1 pulse over a dimming mask while a
// finger slides along a bar to show how to steer. The callback fires when GO appears (3 s of
// game time after StartCountDown); GO stays up 0.5 s more, then the node hides itself.
//
// Lifecycle: idle (node inactive) except between Show() and the end of the GO pulse. A second
// StartCountDown while one runs restarts the pulses and replaces the callback.
#include <functional>
#include <memory>

#include "engine/resources/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"

class GameStartCountDown : public eng::Component {
public:
    using Callback = std::function<void()>;

    // Called once when the GO picture is shown, then forgotten.
    Callback mCountDownCallback;

    // Scene content (template).
    eng::NodeRef ObjMask;               // dimming mask shown during the countdown
    eng::NodeRef TransCountDown;        // pulses with each number
    eng::Ref<eng::Image> ImgCountDown;  // shows the current number
    eng::NodeRef LeftPoint;             // ends of the finger's path (local x of each is read)
    eng::NodeRef RightPoint;
    eng::NodeRef TransFinger;  // the finger hint
    eng::NodeRef ObjBar;       // bar the finger slides along
    std::shared_ptr<eng::Sprite> CountDown_3;
    std::shared_ptr<eng::Sprite> CountDown_2;
    std::shared_ptr<eng::Sprite> CountDown_1;
    std::shared_ptr<eng::Sprite> CountDown_GO;

    // Activates the countdown with its mask and starts the finger.
    void Show();
    void Hide();
    // Keeps the callback, plays the countdown sound once and starts the pulses.
    void StartCountDown(Callback countDownCallback);
    void ShowMask();
    void HideMask();
    void ShowFinger();
    void HideFinger();
    // The four pulses, each started by the completion of the one before.
    void ShowEffect();

    static constexpr float kPulseSeconds = 1.0f;
    static constexpr float kGoSeconds = 0.5f;
    static constexpr float kPulseScale = 0.8f;
    static constexpr float kFingerSeconds = 1.5f;

private:
    // One pulse: scale back to 1, show `picture` at its own size, shrink to 0.8 in `seconds`.
    // `next` runs when the shrink completes.
    void Pulse(const std::shared_ptr<eng::Sprite>& picture, float seconds,
               void (GameStartCountDown::*next)());
    void PulseTwo();
    void PulseOne();
    void PulseGo();
};
