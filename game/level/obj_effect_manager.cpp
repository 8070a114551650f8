#include "game/level/obj_effect_manager.h"

ObjEffectManager::~ObjEffectManager() {
    if (Instance == this) Instance = nullptr;
}

void ObjEffectManager::OnAwake() {
    if (!Instance) Instance = this;
}

void ObjEffectManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    KeyedPool::OnDestroy();
}
