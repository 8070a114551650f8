/*
 * Checks when the shop shows its new mark, by writing small catalogs and asking HasNewShopItem
 * about one kind of item. The answer depends on stored player state as well as the catalog, so
 * both are set before it is asked.
 */
#include "game/shop/shop_new_mark.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/game/shop/shop_test_support.h"

namespace {

using shoptest::Row;

class ShopNewMarkTest : public shoptest::ShopTest {};

TEST_F(ShopNewMarkTest, TheUnlockedCountedRowWithTheHighestIdDecides) {
    Util::SetLoginDays(6);
    struct Case {
        const char* what;
        std::vector<Row> rows;
        std::vector<int> used;
        bool mark;
    };
    // With 6 login days, a row 110 that asks for 9 is still locked, so 105 decides and its missing
    // used flag gives the mark.
    const std::vector<Case> cases = {
        {"105 new, 110 used", {{101, 1}, {105, 2, 3}, {110, 2, 5}}, {110}, false},
        {"105 used, 110 new", {{101, 1}, {105, 2, 3}, {110, 2, 5}}, {105}, true},
        {"110 not reached", {{101, 1}, {105, 2, 3}, {110, 2, 9}}, {}, true},
        {"Non never marks", {{101, 1}}, {}, false},
        {"granted kinds never mark", {{101, 1}, {121, 7}, {140, 8, 1}}, {}, false},
        {"bought counts", {{101, 1}, {114, 5, 200}}, {}, false},  // bought and used share a key
    };
    for (const Case& c : cases) {
        // Used flags of one case must not reach the next, so the login days and grants are written
        // again after the wipe.
        prefs().DeleteAll();
        Util::SetLoginDays(6);
        Util::SetRoleBuyByID(121);
        Util::SetRoleBuyByID(140);
        for (int id : c.used) Util::SetIsUsed(id);
        RoleForm::ReadFormText(shoptest::CatalogText(c.rows));
        EXPECT_EQ(HasNewShopItem(ShopItemType::Role), c.mark) << c.what;
    }
}

TEST_F(ShopNewMarkTest, PlatformSkinsCountTheTotalScoreLikeRoles) {
    Util::ForceSetTotalScore(300);
    PlatformForm::ReadFormText(shoptest::CatalogText({{201, 1}, {202, 6, 300}}));
    EXPECT_TRUE(HasNewShopItem(ShopItemType::Platform));
    EXPECT_FALSE(HasNewShopItem(ShopItemType::Role));
    // One point short of 300, row 202 is locked again and only the default 201 is left, which
    // gives no mark.
    Util::ForceSetTotalScore(299);
    EXPECT_FALSE(HasNewShopItem(ShopItemType::Platform));
}

}  // namespace
