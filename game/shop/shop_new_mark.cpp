/*
 * Decides the mark in one pass over a catalog, comparing saved player progress with each row's
 * threshold.
 */
#include "game/shop/shop_new_mark.h"

#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"

bool HasNewShopItem(ShopItemType shop) {
    // Without this guard, None would fall into the platform branch below.
    if (shop != ShopItemType::Role && shop != ShopItemType::Platform) return false;
    const ItemList& rows =
        shop == ShopItemType::Role ? RoleForm::RoleList : PlatformForm::PlatformList;
    bool mark = false;
    for (const ItemRow& row : rows) {
        if (!row) continue;
        bool unlocked = false;
        switch (row->type) {
            case UnlockType::Login:
                unlocked = Util::GetLoginDays() >= row->parm;
                break;
            case UnlockType::BestScore:
                unlocked = Util::GetBestScore() >= row->parm;
                break;
            case UnlockType::PlayGame:
                unlocked = Util::GetPlayTimes() >= row->parm;
                break;
            case UnlockType::Buy:
                // A purchase count decides here; parm is not read.
                unlocked = Util::GetGameBuy(row->id) > 0;
                break;
            case UnlockType::TotalScore:
                unlocked = Util::GetTotalScore() >= row->parm;
                break;
            default:
                continue;  // Non counts as unlocked but never moves the mark
        }
        // Assigned, not or-ed: an unlocked unused row followed by an unlocked used one turns the
        // mark true, then false. Locked rows leave it as it was.
        if (unlocked) mark = !Util::GetIsUsed(row->id);
    }
    return mark;
}
