/*
 * Each frame multiplies a small turn, built from three single-axis quaternions, onto the local
 * rotation of the node remembered at wake-up.
 */
#include "game/gameplay/effect_rotate.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/portable_math.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"

void EffectRotate::OnAwake() { mTrans = &node(); }

void EffectRotate::OnUpdate() {
    eng::Node* n = mTrans.get();
    const eng::Time* time = eng::svc().time;
    if (!n || !time) return;
    // Speed times frame time gives this frame's turn: SpeedY 90 over 0.02 s is 1.8 degrees about
    // y.
    const glm::vec3 degrees = glm::vec3(SpeedX, SpeedY, SpeedZ) * time->unscaledDeltaTime();
    // Same order as the node's Euler angles (Z, then X, then Y), applied in local space.
    const glm::quat turn = eng::pm::AngleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
                           eng::pm::AngleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) *
                           eng::pm::AngleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    n->SetLocalRotation(n->localRotation() * turn);
}
