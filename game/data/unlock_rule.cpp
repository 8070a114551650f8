#include "game/data/unlock_rule.h"

#include "engine/core/log.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"

std::optional<int> UnlockRule::MeasuredValue(UnlockType type) {
    switch (type) {
        case UnlockType::Login:
            return Util::GetLoginDays();
        case UnlockType::BestScore:
            return Util::GetBestScore();
        case UnlockType::PlayGame:
            return Util::GetPlayTimes();
        case UnlockType::TotalScore:
            return Util::GetTotalScore();
        default:
            return std::nullopt;
    }
}

bool UnlockRule::IsUnlock(ShopItemType shop, const ItemInfo& row) {
    if (shop != ShopItemType::Role && shop != ShopItemType::Platform) {
        eng::Log::Error(eng::Cat("UnlockRule: item ", row.id,
                                 " asked with no catalog (ShopItemType ", static_cast<int>(shop),
                                 "); pass Role or Platform. Treated as locked"));
        return false;
    }
    const bool role = shop == ShopItemType::Role;
    switch (row.type) {
        case UnlockType::Non:
            return true;
        case UnlockType::Login:
        case UnlockType::BestScore:
        case UnlockType::PlayGame:
            return *MeasuredValue(row.type) >= row.parm;
        case UnlockType::Buy:
            return Util::GetGameBuy(row.id) > 0;
        case UnlockType::TotalScore:
            // A skin's score is spent by the red track as it pays out, so the track's position,
            // not the remaining total, says whether the skin was handed out.
            return role ? Util::GetTotalScore() >= row.parm : row.id < Util::GetLastTaskRed();
        case UnlockType::Money:
            return role ? Util::GetRoleBuyByID(row.id) : Util::GetPlatBuyByID(row.id);
        case UnlockType::SevenDayLogin:
            // The calendar writes the grant to both places; either one is proof, so a damaged
            // item record (replaced by an empty one) does not take the gift away.
            return PlayerLocalData::Instance().IsItemUnlock(row.id) ||
                   (role ? Util::GetRoleBuyByID(row.id) : Util::GetPlatBuyByID(row.id));
        case UnlockType::RewardVideo:
            return false;
    }
    return false;  // a number outside the enumeration
}

bool UnlockRule::IsNew(ShopItemType shop, const ItemInfo& row) {
    return row.type != UnlockType::Non && IsUnlock(shop, row) && !Util::GetIsUsed(row.id);
}
