#include "game/level/obj_platform_manager.h"

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

ObjPlatformManager::~ObjPlatformManager() {
    if (Instance == this) Instance = nullptr;
}

void ObjPlatformManager::OnAwake() {
    if (Instance) return;
    Instance = this;
    // Parked models are children of this node, so they survive a reload with it.
    node().scene().DontDestroyOnLoad(&node());
}

void ObjPlatformManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    KeyedPool::OnDestroy();
}
