/*
 * Claims Instance on waking and releases it before the pool's teardown.
 */
#include "game/level/obj_effect_manager.h"

void ObjEffectManager::OnAwake() { mSlot.Claim(); }

void ObjEffectManager::OnDestroy() {
    mSlot.Release();
    KeyedPool::OnDestroy();
}
