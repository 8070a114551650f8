#pragma once
// A task as a plain record. The task tracks work on catalog rows (ItemInfo) instead; this
// record is kept for callers that want the shop kind alongside the condition.
#include <string>

#include "game/data/item_info.h"

struct TaskInfo {
    int id = 0;
    std::string icon;
    ShopItemType shopType = ShopItemType::None;
    UnlockType type{0};
    int parm = 0;
    std::string desc;

    bool operator==(const TaskInfo&) const = default;
};
