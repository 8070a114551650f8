#include "game/level/obj_platform_manager.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

void ObjPlatformManager::OnAwake() {
    if (!mSlot.Claim()) return;
    // Parked models are children of this node, so they survive a reload with it.
    node().scene().DontDestroyOnLoad(&node());
}

void ObjPlatformManager::OnDestroy() {
    mSlot.Release();
    KeyedPool::OnDestroy();
}
