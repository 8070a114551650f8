/*
 * Holds Instance from waking until just before the pool's teardown.
 */
#include "game/level/obj_role_manager.h"

void ObjRoleManager::OnAwake() { mSlot.Claim(); }

void ObjRoleManager::OnDestroy() {
    mSlot.Release();
    KeyedPool::OnDestroy();
}
