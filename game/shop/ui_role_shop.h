#pragma once
// The role (ball skin) shop: the role catalog as a grid (see UIShopScreen). Hiding it empties
// the role model pool, all but the current role's model.
#include <string_view>
#include <vector>

#include "game/shop/ui_role_shop_item.h"
#include "game/shop/ui_shop_screen.h"

class UIRoleShop : public UIShopScreen {
public:
    static constexpr std::string_view kName = "UIRoleShop";
    static constexpr std::string_view kItemTemplate = "Prefab/UI/UIRoleShopItem";

    UIRoleShop() : UIShopScreen(ShopItemType::Role, kItemTemplate) {}

    // The entries in catalog order (the shop's entry list).
    std::vector<eng::Ref<UIShopItem>>& mRoleItemList = mItemList;

protected:
    void CleanPool() override;
    bool HasPool() const override;
    eng::RoutineHandle StartOnPool(eng::Routine routine) override;
};
