/*
 * Connects the shared shop screen to the role model pool, which must exist before StartOnPool but
 * may be absent for CleanPool.
 */
#include "game/shop/ui_role_shop.h"

#include <utility>

#include "game/level/obj_role_manager.h"

void UIRoleShop::CleanPool() {
    if (ObjRoleManager* pool = ObjRoleManager::Instance) pool->Clean();
}

bool UIRoleShop::HasPool() const { return ObjRoleManager::Instance != nullptr; }

eng::RoutineHandle UIRoleShop::StartOnPool(eng::Routine routine) {
    return ObjRoleManager::Instance->StartDelay(std::move(routine));
}
