#include "game/level/obj_role_manager.h"

ObjRoleManager::~ObjRoleManager() {
    if (Instance == this) Instance = nullptr;
}

void ObjRoleManager::OnAwake() {
    if (!Instance) Instance = this;
}

void ObjRoleManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    KeyedPool::OnDestroy();
}
