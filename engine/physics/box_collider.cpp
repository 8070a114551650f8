/*
 * Joins a collider to the physics service on enable and takes it out on disable or destruction,
 * going through the service it joined rather than whichever one svc() holds by then.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/check.h"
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
    if (!SKY_CHECK(physics,
                   Cat("BoxCollider on '", node().name(),
                       "': no physics in svc(); ray casts will not see it"),
                   "the Application sets svc().physics; a test installs a Physics"))
        return;
    physics->Register(*this);
}

void BoxCollider::OnDisable() {
    // Unregister nulls mPhysics, so a later destructor call finds nothing left to do.
    if (mPhysics) mPhysics->Unregister(*this);
}

}  // namespace eng
