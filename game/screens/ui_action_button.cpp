/*
 * Moves a settings button between its resting place and a point YMoveDis below it, as menu events
 * arrive. Opening and closing both kill the running slide first, so a quick toggle never leaves
 * two tweens pulling at one node. The mark is worked out afresh from the switches in Util.
 */
#include "game/screens/ui_action_button.h"

#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"

void UIActionButton::OnStart() {
    mThisTransform = &node();
    OnRefreshState();
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.AddListening(EventEnum::OpenSetMenu, this, [this](const EventParams*) { OnOpenSetMenu(); });
    bus.AddListening(EventEnum::CloseSetMenu, this,
                     [this](const EventParams*) { OnCloseSetMenu(); });
    bus.AddListening(EventEnum::RefreshSetMenu, this,
                     [this](const EventParams*) { OnRefreshState(); });
    // The listeners stay on while the node is hidden, since only OnDestroy removes them; otherwise
    // the opening event could not bring the button back.
    node().SetActive(false);
}

void UIActionButton::OnDestroy() {
    EventManager& bus = XSingleton<EventManager>::Instance();
    bus.RemoveListening(EventEnum::OpenSetMenu, this);
    bus.RemoveListening(EventEnum::CloseSetMenu, this);
    bus.RemoveListening(EventEnum::RefreshSetMenu, this);
}

void UIActionButton::OnOpenSetMenu() {
    eng::Node* self = &node();
    eng::Tween::Kill(self);
    const float restY = StartPos ? StartPos->localPosition().y : self->localPosition().y;
    if (StartPos) self->SetPosition(StartPos->position());
    self->SetActive(true);
    // The target is in local space, which works because StartPos is a sibling: rest at 100 with a
    // distance of 120 ends at -20.
    eng::Tween::LocalMoveY(self, restY - YMoveDis, kSlideSeconds).SetEase(eng::Ease::OutCirc);
}

void UIActionButton::OnCloseSetMenu() {
    eng::Node* self = &node();
    eng::Tween::Kill(self);
    const float restY = StartPos ? StartPos->localPosition().y : self->localPosition().y;
    // The button may be destroyed during the slide, so the completion checks a reference instead
    // of using this.
    eng::Ref<UIActionButton> me(this);
    eng::Tween::LocalMoveY(self, restY, kSlideSeconds).SetEase(eng::Ease::OutCirc).OnComplete([me] {
        if (UIActionButton* b = me.get()) b->node().SetActive(false);
    });
}

void UIActionButton::OnRefreshState() {
    eng::Image* mark = ImageState.get();
    if (!mark) return;
    switch (Type) {
        case ActionButtonType::Shake:
            mark->node().SetActive(!Util::CanVibrate);
            break;
        case ActionButtonType::Voice:
            mark->node().SetActive(!Util::CanSound);
            break;
        // Exit and Language have no on/off switch, so their mark stays as it was.
        default:
            break;
    }
}
