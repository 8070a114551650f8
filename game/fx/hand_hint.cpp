/*
 * Restarts a node's endless swing: tweens already on it are killed first, or they would fight the
 * reset x and the new swing.
 */
#include "game/fx/hand_hint.h"

#include "engine/scene/node.h"
#include "engine/tween/tween.h"

eng::TweenRef SwingHand(eng::Node& hand, float fromX, float travel, float seconds) {
    eng::Tween::Kill(&hand);
    glm::vec3 p = hand.localPosition();
    p.x = fromX;
    hand.SetLocalPosition(p);
    return eng::Tween::LocalMoveX(&hand, fromX + travel, seconds)
        .SetEase(eng::Ease::Linear)
        .SetLoops(-1, eng::LoopType::Yoyo);
}
