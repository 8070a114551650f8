#pragma once
// One entry of the platform shop (see UIShopItem): selecting stores "_PLATFORMIDX" and sends
// SelectPlatform; a locked skin opens the item detail.
#include "game/shop/ui_shop_item.h"

class UIPlatformShopItem : public UIShopItem {
public:
    UIPlatformShopItem() : UIShopItem(ShopItemType::Platform) {}
    // The entry's press handler.
    void OnSelectPlatform() { OnSelect(); }
    // On every SelectPlatform.
    void RefreshSelectPlatform(const EventParams* parm) { RefreshSelect(parm); }
};
