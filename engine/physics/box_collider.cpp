#include "engine/physics/box_collider.h"

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/physics/physics.h"
#include "engine/scene/node.h"

namespace eng {

BoxCollider::~BoxCollider() {
    if (mPhysics) mPhysics->Unregister(*this);
}

void BoxCollider::OnEnable() {
    Physics* physics = svc().physics;
    if (!physics) {
        Log::Warning(Cat("BoxCollider on '", node().name(),
                         "': no physics service (svc().physics) — ray casts will not see it"));
        return;
    }
    physics->Register(*this);
}

void BoxCollider::OnDisable() {
    if (mPhysics) mPhysics->Unregister(*this);
}

}  // namespace eng
