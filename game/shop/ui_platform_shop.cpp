/*
 * Connects the shared shop screen to the platform model pool; StartOnPool needs HasPool to be
 * true, while CleanPool does nothing without a pool.
 */
#include "game/shop/ui_platform_shop.h"

#include <utility>

#include "game/level/obj_platform_manager.h"

void UIPlatformShop::CleanPool() {
    if (ObjPlatformManager* pool = ObjPlatformManager::Instance) pool->Clean();
}

bool UIPlatformShop::HasPool() const { return ObjPlatformManager::Instance != nullptr; }

eng::RoutineHandle UIPlatformShop::StartOnPool(eng::Routine routine) {
    return ObjPlatformManager::Instance->StartDelay(std::move(routine));
}
