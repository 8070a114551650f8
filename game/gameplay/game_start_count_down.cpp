/*
 * Runs a timed chain of pictures: StartCountDown stores the callback and begins the first pulse,
 * and each pulse gives Pulse the member function to run on completion. Three pulses of 1 s lead to
 * PulseGo, which calls the callback, and Hide ends the chain 0.5 s later. Mask and finger run
 * beside the chain: Show starts them, PulseGo stops them.
 */
#include "game/gameplay/game_start_count_down.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/audio/audio_center.h"

void GameStartCountDown::Show() {
    node().SetActive(true);
    ShowMask();
    ShowFinger();
}

void GameStartCountDown::Hide() { node().SetActive(false); }

void GameStartCountDown::StartCountDown(Callback countDownCallback) {
    mCountDownCallback = std::move(countDownCallback);
    AudioCenter::playSound(AudioCenter::SoundCountDown);
    ShowEffect();
}

void GameStartCountDown::ShowMask() {
    if (ObjMask) ObjMask->SetActive(true);
}

void GameStartCountDown::HideMask() {
    if (ObjMask) ObjMask->SetActive(false);
}

void GameStartCountDown::ShowFinger() {
    if (ObjBar) ObjBar->SetActive(true);
    eng::Node* finger = TransFinger.get();
    if (!finger) return;
    // Drops a slide left from an earlier Show, so two loops do not drive one node.
    eng::Tween::Kill(finger);
    if (LeftPoint) finger->SetLocalPosition(LeftPoint->localPosition());
    // Read after the move to LeftPoint: without RightPoint the slide starts and ends at the same
    // x.
    const float rightX = RightPoint ? RightPoint->localPosition().x : finger->localPosition().x;
    eng::Tween::LocalMoveX(finger, rightX, kFingerSeconds)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Yoyo);
}

void GameStartCountDown::HideFinger() {
    // The slide loops with -1 and has no end of its own.
    if (TransFinger) eng::Tween::Kill(TransFinger.get());
    if (ObjBar) ObjBar->SetActive(false);
}

void GameStartCountDown::ShowEffect() {
    Pulse(CountDown_3, kPulseSeconds, &GameStartCountDown::PulseTwo);
}

void GameStartCountDown::PulseTwo() {
    Pulse(CountDown_2, kPulseSeconds, &GameStartCountDown::PulseOne);
}

void GameStartCountDown::PulseOne() {
    Pulse(CountDown_1, kPulseSeconds, &GameStartCountDown::PulseGo);
}

void GameStartCountDown::PulseGo() {
    // The run starts on GO; the picture lingers half a second and then the countdown hides.
    Pulse(CountDown_GO, kGoSeconds, &GameStartCountDown::Hide);
    HideMask();
    HideFinger();
    if (mCountDownCallback) {
        // Moved out and cleared before the call, so a callback that calls StartCountDown again
        // keeps the new one it stores.
        Callback callback = std::move(mCountDownCallback);
        mCountDownCallback = nullptr;
        callback();
    }
}

void GameStartCountDown::Pulse(const std::shared_ptr<eng::Sprite>& picture, float seconds,
                               void (GameStartCountDown::*next)()) {
    // The closure runs later, so it holds a Ref and does nothing if the component is gone by then.
    eng::Ref<GameStartCountDown> self(this);
    auto then = [self, next] {
        if (GameStartCountDown* c = self.get()) (c->*next)();
    };
    eng::Node* target = TransCountDown.get();
    if (!target) {
        // Without the pulsing node the timing still has to hold, or the run would never start.
        eng::Log::Warning(
            "GameStartCountDown: TransCountDown is not set in the template; the "
            "countdown keeps its timing but shows no pulse");
        eng::Tween::Kill(&node());
        // Tagged with this node so that the Kill above finds it on a restart.
        eng::Tween::DelayedCall(seconds, then).SetTarget(&node());
        return;
    }
    eng::Tween::Kill(target);
    // The previous pulse ended at 0.8; without this reset the next would go from 0.8 to 0.8 and
    // show no motion.
    target->SetLocalScale(glm::vec3(1.0f));
    if (eng::Image* image = ImgCountDown.get()) {
        image->sprite = picture;
        if (picture) image->SetNativeSize();
    }
    eng::Tween::Scale(target, kPulseScale, seconds).SetEase(eng::Ease::Linear).OnComplete(then);
}
