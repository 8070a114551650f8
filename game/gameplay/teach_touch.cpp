/*
 * Shows a swinging hand while the game runs slowed down; mIsShow pairs each slowdown with one
 * return to normal speed.
 */
#include "game/gameplay/teach_touch.h"

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/fx/hand_hint.h"

namespace {

void SetTimeScale(float scale) {
    if (eng::Time* time = eng::svc().time) time->SetTimeScale(scale);
}

}  // namespace

void TeachTouch::OnAwake() {
    mIsShow = false;
    SetTimeScale(1.0f);
    node().SetActive(false);
}

void TeachTouch::Show() {
    if (mIsShow) return;
    mIsShow = true;
    SetTimeScale(kSlowTimeScale);
    node().SetActive(true);
    eng::Image* hand = ImgHand.get();
    // Without a hand image the slowdown and the node's activation still stand.
    if (!hand) return;
    // SetUpdate(true) ignores the time scale; at 0.1 a 1.5 s swing would otherwise take 15 s.
    SwingHand(hand->node(), mHandPosX, kHandTravel, kHandSeconds).SetUpdate(true);
}

void TeachTouch::Hide() {
    if (!mIsShow) return;
    mIsShow = false;
    SetTimeScale(1.0f);
    node().SetActive(false);
    if (eng::Image* hand = ImgHand.get()) eng::Tween::Kill(&hand->node());
}
