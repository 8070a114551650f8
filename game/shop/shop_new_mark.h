#pragma once
// The lobby's new-item mark on a shop button, a reduced form of the shop's unlock rule: rows
// of kind Login, BestScore, PlayGame, Buy and TotalScore (total score >= parm for both
// catalogs) count; Non and the granted kinds never change the mark. Walking the catalog in id
// order, each unlocked counted row sets the mark to "never used", so the unlocked row with the
// highest id decides.
#include "game/data/item_info.h"

// Whether the lobby shows the new-item mark of catalog `shop` (false for ShopItemType::None).
bool HasNewShopItem(ShopItemType shop);
