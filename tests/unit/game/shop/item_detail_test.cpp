/*
 * Runs the item detail screen on two small catalogs and checks which text, progress and button it
 * shows for a row, what buying does to balance, ownership and selection, and how the purchase
 * button leads to the random pick. OpenDetail finds the row, hands it to Init with its
 * ShopItemType and only then shows the screen. UIManager gives out the same screen again and
 * again, so the table-driven loops leave it hidden before the next case opens it. Results are read
 * back from the values saved through Util and from the event lists of the base fixture.
 */
#include <string>
#include <vector>

#include "game/shop/ui_item_detail.h"
#include "game/shop/ui_money_detail.h"
#include "support/test_guard.h"
#include "unit/game/shop/shop_test_support.h"

namespace {

class ItemDetailTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        // A row is written as id, kind and parm, with parm left out where the kind needs none. Row
        // 102 with parm 7, for instance, shows "3/7" after three login days. Row 150 carries a
        // negative price on purpose.
        RoleForm::ReadFormText(shoptest::CatalogText({{101, 1},
                                                      {102, 2, 7},
                                                      {103, 4, 0},
                                                      {104, 3, 100},
                                                      {105, 5, 300},
                                                      {106, 6, 500},
                                                      {113, 1},
                                                      {120, 9, 1},
                                                      {121, 7},
                                                      {139, 8, 4},
                                                      {150, 5, -50}}));
        // The three rows of kind 6 form the red track. With 205 as the current skin, 203 counts as
        // paid and 207 still waits behind it.
        PlatformForm::ReadFormText(shoptest::CatalogText({{201, 1},
                                                          {203, 6, 500},
                                                          {205, 6, 500},
                                                          {206, 5, 300},
                                                          {207, 6, 400},
                                                          {213, 1},
                                                          {221, 7}}));
    }
    // Only Platform goes to the platform catalog; a different kind is looked up among the roles.
    const ItemInfo* Row(ShopItemType kind, int id) {
        return kind == ShopItemType::Platform ? PlatformForm::GetPlatformInfoByID(id)
                                              : RoleForm::GetRoleInfoByID(id);
    }
    // Init comes before Appear, because the screen needs its row when it shows itself. Returns
    // null if the screen can't be created, so callers assert the result.
    UIItemDetail* OpenDetail(ShopItemType kind, int id) {
        auto* detail = UIManager::Instance().GetUI<UIItemDetail>();
        if (!detail) return nullptr;
        const UIParams params(kind, Row(kind, id));
        detail->Init(&params);
        detail->Appear(true);
        StepSeconds(0.35f);  // the opening pulse
        return detail;
    }
};

// Sets every progress source to a different number, so a row that reads the wrong one shows a
// wrong rate.
TEST_F(ItemDetailTest, ShowsTheKindsButtonsAndTheProgressTowardsTheUnlock) {
    Util::SetLoginDays(3);
    Util::SetPlayTimes(4);
    Util::SetBestScore(250);
    Util::SetDiamond(120);
    Util::ForceSetTotalScore(200);
    Util::SetTaskRedId(205);
    // Text means a description with a progress bar and TextOnly a description without one. Buy and
    // Purchase stand for the button that replaces them.
    enum Look { Text, TextOnly, Buy, Purchase };
    struct Case {
        ShopItemType kind;
        int id;
        Look look;
        const char* rate;
        // Expected x of the bar: 0 when full, -240 when empty, so x = (rate - 1) * 240. For
        // 120/300 that is (0.4 - 1) * 240 = -144. Rates above 1 stay at 0, and a target of 0 gives
        // an empty bar.
        float fillX;
    };
    const Case cases[] = {
        {ShopItemType::Role, 102, Text, "3/7", (3.0f / 7.0f - 1.0f) * 240.0f},  // login days
        {ShopItemType::Role, 103, Text, "4/0", -240.0f},                        // target 0
        {ShopItemType::Role, 104, Text, "250/100", 0.0f},     // past the target: a full bar
        {ShopItemType::Role, 105, Buy, "120/300", -144.0f},   // diamonds
        {ShopItemType::Role, 106, Text, "200/500", -144.0f},  // role total score
        {ShopItemType::Role, 120, Text, "0/1", -240.0f},
        {ShopItemType::Role, 121, Purchase, "0/0", -240.0f},
        {ShopItemType::Role, 139, TextOnly, "0/4", -240.0f},
        {ShopItemType::Platform, 203, Text, "500/500", 0.0f},     // the red track paid it already
        {ShopItemType::Platform, 205, Text, "200/500", -144.0f},  // the red track's current skin
        // Behind the current skin: the track pays 205 (500) first, then 207 (400).
        {ShopItemType::Platform, 207, Text, "200/900", (200.0f / 900.0f - 1.0f) * 240.0f},
        {ShopItemType::Platform, 206, Buy, "120/300", -144.0f},
    };
    // The four visibility checks are made for every case, so a leftover button from the previous
    // item is caught too.
    for (const Case& c : cases) {
        UIItemDetail* d = OpenDetail(c.kind, c.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Shown(d->mTextDetail), c.look == Text || c.look == TextOnly) << c.id;
        EXPECT_EQ(Shown(d->ObjProgress), c.look == Text) << c.id;
        EXPECT_EQ(Shown(d->mButtonBuy), c.look == Buy) << c.id;
        EXPECT_EQ(Shown(d->BtnPurchase), c.look == Purchase) << c.id;
        // The text is set even where ObjProgress is hidden, as with "120/300" for a Buy item.
        EXPECT_EQ(TextOf(d->mTextRate), c.rate) << c.id;
        EXPECT_NEAR(d->TransProgressBar.get()->localPosition().x, c.fillX, 0.01f) << c.id;
        if (c.look == Buy) {
            // Both Buy rows in the table cost 300, which is why a constant is enough here.
            EXPECT_EQ(TextOf(d->mTextParm), "300");
        }
        // No language manager here: the key comes back with the value after it.
        if (c.look == Text || c.look == TextOnly) {
            EXPECT_EQ(TextOf(d->mTextDetail),
                      "Unlock by login days" + std::to_string(Row(c.kind, c.id)->parm));
        }
        EXPECT_EQ(TextOf(d->TxtUnlock), "UNLOCK WITH...");
        ASSERT_TRUE(Press(d, "OnBtnClose"));
        EXPECT_FALSE(d->IsAppear());
        EXPECT_EQ(d->mImageItem->sprite, nullptr) << "the icon is let go when hidden";
    }
}

TEST_F(ItemDetailTest, ARedTrackSkinShowsWhatTheTrackStillNeedsForIt) {
    // 650 is more than the 500 that 205 needs. Its text keeps the true sum, "650/500", while the
    // bar stops at 0. For 207 the target is 500 + 400 = 900, so the bar stands at about -66.7.
    Util::ForceSetTotalScore(650);
    Util::SetTaskRedId(205);
    struct Case {
        int id;
        const char* rate;
        float fillX;
    };
    // 205's box is due in the lobby; the spare 150 go to 207.
    for (const Case c :
         {Case{205, "650/500", 0.0f}, Case{207, "650/900", (650.0f / 900.0f - 1.0f) * 240.0f}}) {
        UIItemDetail* d = OpenDetail(ShopItemType::Platform, c.id);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(TextOf(d->mTextRate), c.rate) << c.id;
        EXPECT_NEAR(d->TransProgressBar.get()->localPosition().x, c.fillX, 0.01f) << c.id;
        ASSERT_TRUE(Press(d, "OnBtnClose"));
    }
}

TEST_F(ItemDetailTest, BuyPaysWhenTheBalanceCoversThePriceAndSelectsTheItem) {
    skytest::ExpectError expected("UIItemDetail: item");
    struct Case {
        ShopItemType kind;
        int id;
        int balance;
        bool bought;
        int left;
    };
    // The first two cases sit on either side of the price: 299 is refused, exactly 300 is enough
    // and leaves 0. For row 150 the balance must stay 10 and not become 60.
    const Case cases[] = {
        {ShopItemType::Role, 105, 299, false, 299},
        {ShopItemType::Role, 105, 300, true, 0},
        {ShopItemType::Platform, 206, 450, true, 150},
        {ShopItemType::Role, 150, 10, false, 10},  // a negative price would pay the player
    };
    for (const Case& c : cases) {
        // Wiping the saved values and both event lists makes the cases independent. Row 105
        // appears twice, and the selection has to fall back to the default, 101 or 201, for the
        // refused cases.
        prefs().DeleteAll();
        roleEvents.clear();
        platformEvents.clear();
        Util::SetDiamond(c.balance);
        UIItemDetail* d = OpenDetail(c.kind, c.id);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(Press(d, "OnBtnBuy"));
        EXPECT_EQ(Util::GetDiamond(), c.left) << c.id << " with " << c.balance;
        EXPECT_EQ(Util::GetGameBuy(c.id) > 0, c.bought) << c.id;
        // A sale closes the screen; a refusal leaves it open.
        EXPECT_EQ(d->IsAppear(), !c.bought) << c.id;
        const bool role = c.kind == ShopItemType::Role;
        // A sale sends one event with the item's id to the list of its own catalog, a refusal
        // sends none.
        const std::vector<int> sent = c.bought ? std::vector<int>{c.id} : std::vector<int>{};
        EXPECT_EQ(role ? roleEvents : platformEvents, sent) << c.id;
        EXPECT_EQ(role ? Util::GetRoleIdx() : Util::GetPlatformIdx(),
                  c.bought ? c.id : (role ? 101 : 201));
        // A refused case leaves the screen up, so it is hidden here before the next one opens it.
        if (d->IsAppear()) d->DisAppear();
    }
}

TEST_F(ItemDetailTest, AnItemBoughtWhileTheShopIsOpenIsSelectedAndUnlockedThere) {
    Util::SetDiamond(1000);
    UIShopScreen* shop = OpenShop<UIRoleShop>();
    ASSERT_NE(shop, nullptr);
    // The same entry object is kept through the whole test, so the checks after the sale prove
    // that the open shop updates it in place, without being rebuilt.
    UIShopItem* entry = Entry(shop, 105);
    ASSERT_TRUE(entry && !entry->IsUnlock());
    ASSERT_TRUE(Tap(entry->node()));
    auto* d = UIManager::Instance().TryGetUI<UIItemDetail>();
    ASSERT_TRUE(d && d->IsAppear());
    StepSeconds(0.35f);
    ASSERT_TRUE(Press(d, "OnBtnBuy"));
    // 1000 minus the price of 300.
    EXPECT_EQ(Util::GetDiamond(), 700);
    EXPECT_TRUE(entry->IsUnlock());
    EXPECT_TRUE(Shown(entry->mImageSelect));
    EXPECT_TRUE(Shown(entry->ObjOpenBg));
    EXPECT_FALSE(Shown(entry->ObjLock));
    // The selection mark moves: the default item loses it when 105 gets it.
    EXPECT_FALSE(Shown(Entry(shop, 101)->mImageSelect));
    // Pressed again it is selected, not sold again.
    ASSERT_TRUE(Tap(entry->node()));
    // The entry is unlocked now, so a tap selects it directly and the detail stays closed. The
    // second 105 in the events comes from that tap, and the balance does not move.
    EXPECT_FALSE(d->IsAppear());
    EXPECT_EQ(roleEvents, (std::vector<int>{105, 105}));
    EXPECT_EQ(Util::GetDiamond(), 700);
}

TEST_F(ItemDetailTest, PurchaseHandsOverToTheRandomPickOfTheSameCatalog) {
    for (const auto& [kind, id] :
         {std::pair{ShopItemType::Role, 121}, std::pair{ShopItemType::Platform, 221}}) {
        UIItemDetail* d = OpenDetail(kind, id);
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(Press(d, "OnBtnPurchase"));
        EXPECT_FALSE(d->IsAppear());
        auto* pick = UIManager::Instance().TryGetUI<UIMoneyDetail>();
        ASSERT_TRUE(pick && pick->IsAppear());
        // mCurType is compared by number, so the box type and the shop type must use equal values
        // for the same catalog.
        EXPECT_EQ(static_cast<int>(pick->mCurType), static_cast<int>(kind));
        EXPECT_EQ(pick->mCurShopType, kind);
        // Role and platform objects exclude each other: whichever catalog the item came from, the
        // other one's list and icon stay hidden.
        const bool role = kind == ShopItemType::Role;
        EXPECT_EQ(Shown(pick->ObjRoles), role);
        EXPECT_EQ(Shown(pick->ObjRoleIcon), role);
        EXPECT_EQ(Shown(pick->ObjPlatforms), !role);
        EXPECT_EQ(Shown(pick->ObjPlatformIcon), !role);
        EXPECT_FALSE(Shown(pick->ObjStars));
        EXPECT_TRUE(Shown(pick->ObjRandomPick));
        StepSeconds(0.35f);
        // The pick is closed before the second pass, so the platform case starts from a hidden
        // screen.
        ASSERT_TRUE(Press(pick, "OnBtnClose"));
        EXPECT_FALSE(pick->IsAppear());
    }
}

TEST_F(ItemDetailTest, OpenedWithoutARowShowsNothingToPress) {
    skytest::ExpectError expected0(
        "UIItemDetail: opened without [ShopItemType, row]; it shows nothing");
    skytest::ExpectError expected1("UIItemDetail: no item to show (Init was not given a row)");
    auto* d = UIManager::Instance().GetUI<UIItemDetail>();
    ASSERT_NE(d, nullptr);
    d->Init(nullptr);
    d->Appear(true);
    EXPECT_FALSE(Shown(d->mButtonBuy));
    EXPECT_FALSE(Shown(d->BtnPurchase));
    // Called directly because the hidden button can't be pressed. The handler has to cope with the
    // missing row by itself: no event goes out and the screen stays open.
    d->OnBtnBuy();
    EXPECT_TRUE(d->IsAppear());
    EXPECT_TRUE(roleEvents.empty());
}

}  // namespace
