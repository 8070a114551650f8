#pragma once
// One entry of the role shop (see UIShopItem): selecting stores "_ROLEIDX" and sends
// SelectRole; a locked role opens the item detail.
#include "game/shop/ui_shop_item.h"

class UIRoleShopItem : public UIShopItem {
public:
    UIRoleShopItem() : UIShopItem(ShopItemType::Role) {}
    // The entry's press handler.
    void OnSelectRole() { OnSelect(); }
    // On every SelectRole.
    void RefreshSelectRole(const EventParams* parm) { RefreshSelect(parm); }
};
