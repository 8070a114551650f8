#pragma once
// The platform skin shop: the platform catalog as a grid (see UIShopScreen). Hiding it empties
// the platform model pool.
#include <string_view>
#include <vector>

#include "game/shop/ui_platform_shop_item.h"
#include "game/shop/ui_shop_screen.h"

class UIPlatformShop : public UIShopScreen {
public:
    static constexpr std::string_view kName = "UIPlatformShop";
    static constexpr std::string_view kItemTemplate = "Prefab/UI/UIPlatformShopItem";

    UIPlatformShop() : UIShopScreen(ShopItemType::Platform, kItemTemplate) {}

    // The entries in catalog order (the shop's entry list).
    std::vector<eng::Ref<UIShopItem>>& mPlatformItemList = mItemList;

protected:
    void CleanPool() override;
    bool HasPool() const override;
    eng::RoutineHandle StartOnPool(eng::Routine routine) override;
};
