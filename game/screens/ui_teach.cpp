/*
 * Swings the hint hand while the screen is shown and, on OK, passes control to the run countdown.
 * The hand's x is read once in OnAwake, before a swing can move it, so later showings get the same
 * resting value.
 */
#include "game/screens/ui_teach.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/data/util.h"
#include "game/fx/hand_hint.h"
#include "game/gameplay/game_manager.h"

void UITeach::OnAwake() {
    if (eng::Image* hand = ImageHand.get()) mHandPosX = hand->node().localPosition().x;
    Handler("OnBtnOK", [this] { OnBtnOK(); });
}

void UITeach::OnAppear() {
    UIBase::OnAppear();
    eng::Image* hand = ImageHand.get();
    if (!hand) return;
    SwingHand(hand->node(), mHandPosX, kHandTravel, kHandSeconds);
}

void UITeach::OnDisAppear() {
    UIBase::OnDisAppear();
    // Ends the swing through its node, since no tween handle is kept.
    if (eng::Image* hand = ImageHand.get()) eng::Tween::Kill(&hand->node());
}

void UITeach::LanguageChangeShow() {
    SetLocalized(TxtHold.get(), "HOLD AND DRAG TO MOVE");
    SetLocalized(TxtLeft.get(), "L");
    SetLocalized(TxtRight.get(), "R");
    SetLocalized(TxtOk.get(), "OK");
}

void UITeach::OnBtnOK() {
    // Saved first, so the tutorial counts as finished even when no GameManager is found.
    Util::SaveTutorialFinished();
    DisAppear();
    if (GameManager* game = GameManager::instance) {
        game->ShowGameStartCountDown();
    } else {
        eng::Log::Error(
            "UITeach::OnBtnOK: no GameManager in the scene; the countdown cannot start");
    }
}
