/*
 * Checks how UnlockRule decides whether an item is open, whether it counts as new, and which
 * stored count belongs to an unlock kind. Rows are built by hand and passed in directly, so no
 * catalog has to be read first. The player's side comes from two places: keys in the memory store,
 * written through Util, and the item list held by the PlayerLocalData singleton. A test that runs
 * several cases has to reset both.
 */
#include "game/data/unlock_rule.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalog_test_support.h"
#include "game/data/player_local_data.h"
#include "game/data/util.h"
#include "support/test_guard.h"

namespace {

using catalogtest::CatalogTest;

class UnlockRuleTest : public CatalogTest {};

ItemInfo Row(int id, UnlockType type, int parm = 0) {
    ItemInfo row;
    row.id = id;
    row.type = type;
    row.parm = parm;
    return row;
}

// Adds the entry in memory only and saves nothing, so wiping the store does not take it away
// again.
void GrantBySevenDays(int id) {
    PlayerLocalData::Instance().ItemData.InfoList.push_back({id, true});
}

// Counted kinds are tried just below and exactly at the parameter, which shows that the limit is
// inclusive: 3 login days open a parameter of 3, and 2 do not. TotalScore depends on the shop. A
// role compares the total score, while a skin needs the red track to have moved past its own id.
// Money keeps separate keys for roles and skins, so a grant under one does not open the other.
TEST_F(UnlockRuleTest, EachKindReadsItsOwnRecord) {
    constexpr auto Role = ShopItemType::Role;
    constexpr auto Plat = ShopItemType::Platform;
    struct Case {
        const char* what;
        ShopItemType shop;
        ItemInfo row;
        std::function<void()> setUp;
        bool unlocked;
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"Non, fresh player", Role, Row(101, UnlockType::Non), nothing, true},
        {"Non, platform", Plat, Row(201, UnlockType::Non), nothing, true},
        // Login days and runs played start at 1 in a fresh store.
        {"Login below", Role, Row(105, UnlockType::Login, 3), [] { Util::SetLoginDays(2); }, false},
        {"Login at", Plat, Row(205, UnlockType::Login, 3), [] { Util::SetLoginDays(3); }, true},
        {"Login parm 1, fresh", Role, Row(105, UnlockType::Login, 1), nothing, true},
        {"BestScore below", Role, Row(104, UnlockType::BestScore, 50),
         [] { Util::SetBestScore(49); }, false},
        {"BestScore at", Plat, Row(204, UnlockType::BestScore, 50), [] { Util::SetBestScore(50); },
         true},
        {"PlayGame below", Role, Row(103, UnlockType::PlayGame, 5), [] { Util::SetPlayTimes(4); },
         false},
        {"PlayGame at", Plat, Row(203, UnlockType::PlayGame, 5), [] { Util::SetPlayTimes(5); },
         true},
        {"Buy, not bought", Role, Row(114, UnlockType::Buy, 300), [] { Util::SetDiamond(5000); },
         false},
        {"Buy, bought", Role, Row(114, UnlockType::Buy, 300), [] { Util::SetGameBuy(114); }, true},
        {"Buy, another item bought", Plat, Row(214, UnlockType::Buy, 300),
         [] { Util::SetGameBuy(215); }, false},
        {"role TotalScore below", Role, Row(109, UnlockType::TotalScore, 5000),
         [] { Util::ForceSetTotalScore(4999); }, false},
        {"role TotalScore at", Role, Row(109, UnlockType::TotalScore, 5000),
         [] { Util::ForceSetTotalScore(5000); }, true},
        {"role TotalScore ignores the red track", Role, Row(109, UnlockType::TotalScore, 5000),
         [] { Util::SetTaskRedId(213); }, false},
        {"skin TotalScore, red track at it", Plat, Row(205, UnlockType::TotalScore, 500),
         [] {
             // The score is far above the 500 in the row, yet the skin stays locked: the track
             // stands at 205, the skin's own id, and only a later id such as 206 opens it.
             Util::ForceSetTotalScore(100000);
             Util::SetTaskRedId(205);
         },
         false},
        {"skin TotalScore, red track past it", Plat, Row(205, UnlockType::TotalScore, 500),
         [] { Util::SetTaskRedId(206); }, true},
        {"skin TotalScore, fresh track", Plat, Row(202, UnlockType::TotalScore, 100), nothing,
         false},
        {"Money role, not granted", Role, Row(125, UnlockType::Money),
         [] { Util::SetPlatBuyByID(125); }, false},
        {"Money role, granted", Role, Row(125, UnlockType::Money),
         [] { Util::SetRoleBuyByID(125); }, true},
        {"Money skin, role key only", Plat, Row(225, UnlockType::Money),
         [] { Util::SetRoleBuyByID(225); }, false},
        {"Money skin, granted", Plat, Row(225, UnlockType::Money),
         [] { Util::SetPlatBuyByID(225); }, true},
        {"Money role, seven-day record only", Role, Row(125, UnlockType::Money),
         [] { GrantBySevenDays(125); }, false},
        {"SevenDayLogin, not granted", Role, Row(140, UnlockType::SevenDayLogin, 1), nothing,
         false},
        {"SevenDayLogin, in the item record", Role, Row(140, UnlockType::SevenDayLogin, 1),
         [] { GrantBySevenDays(140); }, true},
        {"SevenDayLogin, record lost but key kept", Plat, Row(235, UnlockType::SevenDayLogin, 7),
         [] { Util::SetPlatBuyByID(235); }, true},
        {"SevenDayLogin, record says locked", Role, Row(140, UnlockType::SevenDayLogin),
         [] {
             // An entry for the id is not enough; its flag has to be true.
             PlayerLocalData::Instance().ItemData.InfoList.push_back({140, false});
         },
         false},
        {"RewardVideo, everything owned", Role, Row(120, UnlockType::RewardVideo, 0),
         [] {
             // Grants the item by three routes at once, to show that none of them opens a
             // RewardVideo row.
             Util::SetGameBuy(120);
             Util::SetRoleBuyByID(120);
             GrantBySevenDays(120);
         },
         false},
        {"unknown kind", Role, Row(120, UnlockType{0}), [] { Util::SetGameBuy(120); }, false},
        {"unknown kind above the range", Plat, Row(220, UnlockType{10}), nothing, false},
    };
    for (const Case& c : cases) {
        // Store and list both outlive a pass, so both are emptied before setUp runs. Otherwise the
        // {140, true} of one case would still sit ahead of the {140, false} that a later case
        // adds.
        store.DeleteAll();
        PlayerLocalData::Instance().ItemData.InfoList.clear();
        c.setUp();
        EXPECT_EQ(UnlockRule::IsUnlock(c.shop, c.row), c.unlocked) << c.what;
    }
}

TEST_F(UnlockRuleTest, NoCatalogMeansLockedAndIsLogged) {
    skytest::ExpectError expected("UnlockRule: item");
    // A Non row is open in either shop, so the refusal here can come only from the shop type None.
    EXPECT_FALSE(UnlockRule::IsUnlock(ShopItemType::None, Row(101, UnlockType::Non)));
    EXPECT_TRUE(eng::Log::Contains("item 101 asked with no catalog", eng::LogLevel::Error));
}

// Follows one item through its states. A fresh store counts 1 login day, so a row that asks for 2
// is locked and not new. At 2 days it is open and new, and once used it stops being new although
// its login condition still holds.
TEST_F(UnlockRuleTest, NewMeansUnlockedNeverUsedAndNotTheDefault) {
    const ItemInfo starter = Row(101, UnlockType::Non);
    const ItemInfo login = Row(105, UnlockType::Login, 2);
    EXPECT_FALSE(UnlockRule::IsNew(ShopItemType::Role, starter));  // Non is never new
    EXPECT_FALSE(UnlockRule::IsNew(ShopItemType::Role, login));    // locked
    Util::SetLoginDays(2);
    EXPECT_TRUE(UnlockRule::IsNew(ShopItemType::Role, login));
    Util::SetIsUsed(105);
    EXPECT_FALSE(UnlockRule::IsNew(ShopItemType::Role, login));
    // Using an item also counts as buying it: one key, two readings.
    EXPECT_TRUE(UnlockRule::IsUnlock(ShopItemType::Platform, Row(105, UnlockType::Buy)));
}

TEST_F(UnlockRuleTest, MeasuredValuesAreTheStoredCounts) {
    // Four different numbers, so a kind that reads another kind's count cannot pass by chance.
    Util::SetLoginDays(4);
    Util::SetBestScore(77);
    Util::SetPlayTimes(9);
    Util::ForceSetTotalScore(1234);
    EXPECT_EQ(UnlockRule::MeasuredValue(UnlockType::Login), 4);
    EXPECT_EQ(UnlockRule::MeasuredValue(UnlockType::BestScore), 77);
    EXPECT_EQ(UnlockRule::MeasuredValue(UnlockType::PlayGame), 9);
    EXPECT_EQ(UnlockRule::MeasuredValue(UnlockType::TotalScore), 1234);
    // Kinds without a count answer with no value instead of 0, which a caller could mistake for a
    // real count.
    for (UnlockType other : {UnlockType::Non, UnlockType::Buy, UnlockType::Money,
                             UnlockType::SevenDayLogin, UnlockType::RewardVideo, UnlockType{0}})
        EXPECT_EQ(UnlockRule::MeasuredValue(other), std::nullopt);
}

}  // namespace
