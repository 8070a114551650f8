#pragma once
// Whether the player has an item, decided from the stored player data on every call (nothing
// is cached, so a purchase or a grant shows at once). Used by the shop entries and the item
// detail; the lobby's new-item marks and the task tracks use their own reduced forms.
#include <optional>

#include "game/data/item_info.h"

class UnlockRule {
public:
    // The row of catalog `shop` is unlocked:
    //   Non always; Login / BestScore / PlayGame: that count >= parm; Buy: bought;
    //   TotalScore: roles total score >= parm, platform skins once the red track has passed
    //   the id; Money: granted by the random pick; SevenDayLogin: granted by the calendar;
    //   RewardVideo and unknown kinds never. ShopItemType::None: never (logged).
    static bool IsUnlock(ShopItemType shop, const ItemInfo& row);
    // Unlocked, not of kind Non, and never selected or equipped.
    static bool IsNew(ShopItemType shop, const ItemInfo& row);
    // The stored count a measured kind compares with parm (login days, best score, runs
    // played, total score); nullopt for the other kinds.
    static std::optional<int> MeasuredValue(UnlockType type);
};
