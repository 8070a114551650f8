/*
 * Ties the shop's C++ classes and members to the string names used by the type registry and its
 * templates. One guarded function does the work in a fixed order: the screen framework's types,
 * then the grid, the two shops, their entries and the two detail screens. Field lists shared by
 * the role and platform variants are kept in two function templates, so a field added there
 * reaches both variants.
 */
#include "game/shop/shop_registration.h"

#include "engine/scene/type_registry.h"
#include "game/shop/shop_grid.h"
#include "game/shop/ui_item_detail.h"
#include "game/shop/ui_money_detail.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "game/ui/ui_registration.h"

namespace {

// The member pointers are taken through Shop, so each class passed in must have or inherit these
// members; a missing one fails at compile time.
template <class Shop>
void RegisterShop(eng::TypeRegistry& r, std::string_view name) {
    r.Register<Shop>(std::string(name))
        .Inherit("UIBase")
        .Field("mContent", &Shop::mContent)
        .Field("mTextRate", &Shop::mTextRate)
        .Field("TransProgressBar", &Shop::TransProgressBar)
        .Field("mTextTitle", &Shop::mTextTitle);
}

// Entries name no "UIBase" parent, unlike the screens, because UIShopItem derives from
// eng::Component.
template <class Item>
void RegisterItem(eng::TypeRegistry& r, std::string_view name) {
    r.Register<Item>(std::string(name))
        .Field("mImageRoleIcon", &Item::mImageRoleIcon)
        .Field("mImageSelect", &Item::mImageSelect)
        .Field("mImageNew", &Item::mImageNew)
        .Field("TxtNew", &Item::TxtNew)
        .Field("ObjOpenBg", &Item::ObjOpenBg)
        .Field("ObjNotOpenBg", &Item::ObjNotOpenBg)
        .Field("ObjLock", &Item::ObjLock);
}

}  // namespace

void RegisterShopTypes() {
    static bool done = false;
    if (done) return;
    // Set before the work starts, so a call made again during registration returns at once instead
    // of registering the types twice.
    done = true;
    // Goes first because the screens below refer to "UIBase" by name.
    RegisterUiTypes();
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    r.Register<ShopGrid>("ShopGrid")
        .Field("columns", &ShopGrid::columns)
        .Field("cellSize", &ShopGrid::cellSize)
        .Field("spacing", &ShopGrid::spacing);
    RegisterShop<UIRoleShop>(r, UIRoleShop::kName);
    RegisterShop<UIPlatformShop>(r, UIPlatformShop::kName);
    // The entry classes have no kName constant, so their registered names are spelled out here.
    RegisterItem<UIRoleShopItem>(r, "UIRoleShopItem");
    RegisterItem<UIPlatformShopItem>(r, "UIPlatformShopItem");
    r.Register<UIItemDetail>(std::string(UIItemDetail::kName))
        .Inherit("UIBase")
        .Field("mImageItem", &UIItemDetail::mImageItem)
        .Field("mTextDetail", &UIItemDetail::mTextDetail)
        .Field("mTextParm", &UIItemDetail::mTextParm)
        .Field("mTextRate", &UIItemDetail::mTextRate)
        .Field("TransProgressBar", &UIItemDetail::TransProgressBar)
        .Field("ObjProgress", &UIItemDetail::ObjProgress)
        .Field("mButtonBuy", &UIItemDetail::mButtonBuy)
        .Field("BtnPurchase", &UIItemDetail::BtnPurchase)
        .Field("TxtUnlock", &UIItemDetail::TxtUnlock)
        .Field("TxtPurchase", &UIItemDetail::TxtPurchase)
        .Field("TxtCost", &UIItemDetail::TxtCost);
    r.Register<UIMoneyDetail>(std::string(UIMoneyDetail::kName))
        .Inherit("UIBase")
        .Field("ObjRoles", &UIMoneyDetail::ObjRoles)
        .Field("ObjRoleIcon", &UIMoneyDetail::ObjRoleIcon)
        .Field("ObjPlatforms", &UIMoneyDetail::ObjPlatforms)
        .Field("ObjPlatformIcon", &UIMoneyDetail::ObjPlatformIcon)
        .Field("ObjStars", &UIMoneyDetail::ObjStars)
        .Field("ObjRandomPick", &UIMoneyDetail::ObjRandomPick)
        .Field("TxtDetail", &UIMoneyDetail::TxtDetail)
        .Field("TxtRandomSelect", &UIMoneyDetail::TxtRandomSelect);
}
