/*
 * Takes the role and platform shops through their whole life: filling from a catalog, showing the
 * state of each entry, reacting to taps, and clearing the entries after closing. Entries are built
 * and destroyed over several frames, so the tests count frames with Step, or call FinishFill when
 * only the result matters. Many tests run the same steps for both catalogs, whose default items
 * are 101 and 201 and whose marker rows, 113 and 213, are never listed. Closing one shop and
 * letting its cleanup run keeps the passes apart.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/shop/ui_item_detail.h"
#include "support/test_guard.h"
#include "unit/game/shop/shop_test_support.h"

namespace {

using shoptest::Row;

// 31 rows with the marker among them, written in descending order: 12 unlocked (login days
// 1 >= 1), the rest never unlocked by the shop.
std::vector<Row> ThirtyOneRows(int first, int marker) {
    // With first 101 and marker 113, the ids 101 to 112 are the 12 unlocked rows, 113 is the
    // marker, and 114 to 131 are 18 locked ones. Without the marker that makes 30 entries.
    std::vector<Row> rows;
    // Written from the highest id down, so an ascending list in the shop can only come from
    // sorting.
    for (int id = first + 30; id >= first; --id) {
        if (id == marker)
            rows.push_back({id, 1});
        else if (id < marker)
            rows.push_back({id, 2, 1});
        else
            rows.push_back({id, 9, 1});
    }
    return rows;
}

class ShopScreenTest : public shoptest::ShopTest {
protected:
    // Opens the shop with its entries complete, so tests can read the list straight away.
    UIShopScreen* Open(ShopItemType kind) {
        if (kind == ShopItemType::Platform) return OpenShop<UIPlatformShop>();
        return OpenShop<UIRoleShop>();
    }
    // Only fetches the screen and shows nothing, for the test that starts the fill itself and
    // watches it frame by frame.
    UIShopScreen* Get(ShopItemType kind) {
        if (kind == ShopItemType::Platform) return UIManager::Instance().GetUI<UIPlatformShop>();
        return UIManager::Instance().GetUI<UIRoleShop>();
    }
    void Write(ShopItemType kind, const std::vector<Row>& rows) {
        if (kind == ShopItemType::Platform)
            PlatformForm::ReadFormText(shoptest::CatalogText(rows));
        else
            RoleForm::ReadFormText(shoptest::CatalogText(rows));
    }
};

TEST_F(ShopScreenTest, FillListsAllButTheMarkerInIdOrderOnePerFrameAndCountsAtTheEnd) {
    for (const ShopItemType kind : {ShopItemType::Role, ShopItemType::Platform}) {
        const int first = kind == ShopItemType::Role ? 101 : 201;
        const int marker = UIShopItem::MarkerId(kind);
        Write(kind, ThirtyOneRows(first, marker));
        UIShopScreen* shop = Get(kind);
        ASSERT_NE(shop, nullptr);
        shop->Init(nullptr);
        shop->Appear(true);
        // The first entry comes at once, then one a frame; the count waits for the last.
        for (int frame = 0; frame < 30; ++frame) {
            ASSERT_EQ(shop->mItemList.size(), static_cast<std::size_t>(frame + 1))
                << "frame " << frame;
            EXPECT_EQ(TextOf(shop->mTextRate), "0/30") << "frame " << frame;
            EXPECT_FLOAT_EQ(shop->TransProgressBar.get()->localPosition().x,
                            -UIShopScreen::kBarTravel);
            Step();
        }
        EXPECT_FALSE(shop->IsFilling());
        EXPECT_EQ(TextOf(shop->mTextRate), "12/30");
        // 12/30 is 0.4, so the bar is 0.6 of its travel away from full: 0.6 * 426 = 255.6 to the
        // left.
        EXPECT_NEAR(shop->TransProgressBar.get()->localPosition().x, -255.6f, 1e-3f);

        std::vector<int> expected;
        for (int id = first; id <= first + 30; ++id)
            if (id != marker) expected.push_back(id);
        EXPECT_EQ(EntryIds(shop), expected);
        EXPECT_EQ(LiveEntryNodes(shop, true), 30);
        shop->DisAppear();
        // 40 frames are more than the 30 entries need when they go one per frame, so the platform
        // pass starts without leftovers.
        Step(40);
    }
}

TEST_F(ShopScreenTest, PackagedCatalogsListEveryItemButTheTaskMarkers) {
    // Loads the packaged forms in place of hand-written rows, so the test relies on rules and not
    // on fixed numbers.
    RoleForm::ReadForm();
    PlatformForm::ReadForm();
    for (const ShopItemType kind : {ShopItemType::Role, ShopItemType::Platform}) {
        UIShopScreen* shop = Open(kind);
        ASSERT_NE(shop, nullptr);
        const std::vector<int> ids = EntryIds(shop);
        const std::size_t rows = kind == ShopItemType::Role ? RoleForm::RoleList.size()
                                                            : PlatformForm::PlatformList.size();
        // One row fewer than the catalog holds: the marker is left out.
        EXPECT_EQ(ids.size(), rows - 1);
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(std::count(ids.begin(), ids.end(), UIShopItem::MarkerId(kind)), 0);
        // A fresh player: the default item and whatever a first login unlocks.
        const std::string rate = TextOf(shop->mTextRate);
        // Only the total after the slash is compared, since the number before it depends on the
        // unlock rules in the packaged data.
        EXPECT_EQ(rate.substr(rate.find('/') + 1), std::to_string(rows - 1));
    }
}

TEST_F(ShopScreenTest, EntriesShowLockedUnlockedNewAndSelected) {
    Util::SetLoginDays(3);
    Util::SetBestScore(50);
    Util::ForceSetTotalScore(600);
    // 102 and 103 have the same condition, and only 103 has been used. That difference alone
    // decides which of them is marked new.
    Util::SetIsUsed(103);
    Util::SetGameBuy(105);
    Util::SetRoleBuyByID(121);
    Util::SetRoleBuyByID(140);
    Util::SetRoleIdx(101);
    Util::SetTaskRedId(206);
    Util::SetPlatformIdx(205);
    Util::SetIsUsed(205);  // as every way of selecting it does
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1},
                                                  {102, 2, 2},
                                                  {103, 2, 2},
                                                  {104, 3, 100},
                                                  {105, 5, 300},
                                                  {106, 5, 300},
                                                  {107, 6, 500},
                                                  {113, 1},
                                                  {120, 9, 1},
                                                  {121, 7},
                                                  {122, 7},
                                                  {140, 8, 3},
                                                  {141, 8, 4}}));
    // The needed scores are chosen against the saved total of 600: 205 wants 9999 yet counts as
    // unlocked because the track is already past it, while 206 wants 1 and stays locked because it
    // is the current skin.
    PlatformForm::ReadFormText(
        shoptest::CatalogText({{201, 1}, {205, 6, 9999}, {206, 6, 1}, {213, 1}}));

    struct Case {
        ShopItemType kind;
        int id;
        bool unlocked, isNew, selected;
    };
    const Case cases[] = {
        {ShopItemType::Role, 101, true, false, true},    // the default: never "new"
        {ShopItemType::Role, 102, true, true, false},    // login days met, never used
        {ShopItemType::Role, 103, true, false, false},   // met and used
        {ShopItemType::Role, 104, false, false, false},  // best score not reached
        {ShopItemType::Role, 105, true, false, false},   // bought (bought and used share a key)
        {ShopItemType::Role, 106, false, false, false},  // not bought
        {ShopItemType::Role, 107, true, true, false},    // role total score reached
        {ShopItemType::Role, 120, false, false, false},  // rewarded video: never by the shop
        {ShopItemType::Role, 121, true, true, false},    // random pick granted
        {ShopItemType::Role, 122, false, false, false},
        {ShopItemType::Role, 140, true, true, false},  // seven-day gift granted
        {ShopItemType::Role, 141, false, false, false},
        {ShopItemType::Platform, 201, true, false, false},
        {ShopItemType::Platform, 205, true, false, true},    // red track passed it; selected
        {ShopItemType::Platform, 206, false, false, false},  // the track's current skin
    };
    UIShopScreen* roles = Open(ShopItemType::Role);
    UIShopScreen* platforms = Open(ShopItemType::Platform);
    ASSERT_TRUE(roles && platforms);
    // Unlocked roles are 101, 102, 103, 105, 107, 121 and 140, so 7 of the 12 rows left without
    // the marker. For platforms, 201 and 205 make 2 of 3.
    EXPECT_EQ(TextOf(roles->mTextRate), "7/12");
    EXPECT_EQ(TextOf(platforms->mTextRate), "2/3");
    for (const Case& c : cases) {
        UIShopItem* e = Entry(c.kind == ShopItemType::Role ? roles : platforms, c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->IsUnlock(), c.unlocked) << c.id;
        EXPECT_EQ(e->mIsNew, c.isNew) << c.id;
        EXPECT_EQ(Shown(e->mImageNew), c.isNew) << c.id;
        EXPECT_EQ(Shown(e->mImageSelect), c.selected) << c.id;
        // The open and closed backgrounds are opposites, and the lock follows the closed one, so
        // all three depend on the unlock state alone.
        EXPECT_EQ(Shown(e->ObjOpenBg), c.unlocked) << c.id;
        EXPECT_EQ(Shown(e->ObjNotOpenBg), !c.unlocked) << c.id;
        EXPECT_EQ(Shown(e->ObjLock), !c.unlocked) << c.id;
        EXPECT_EQ(TextOf(e->TxtNew), "NEW");
    }
}

TEST_F(ShopScreenTest, PressingAnUnlockedEntrySelectsItAndMovesTheMark) {
    Util::SetLoginDays(5);
    // With five login days, 102 (needs 2) is unlocked and new, while 103 (needs 9) stays locked.
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1}, {102, 2, 2}, {103, 2, 9}, {113, 1}}));
    PlatformForm::ReadFormText(
        shoptest::CatalogText({{201, 1}, {202, 2, 2}, {203, 2, 9}, {213, 1}}));
    for (const ShopItemType kind : {ShopItemType::Role, ShopItemType::Platform}) {
        const bool role = kind == ShopItemType::Role;
        const int base = role ? 101 : 201;
        UIShopScreen* shop = Open(kind);
        ASSERT_NE(shop, nullptr);
        UIShopItem* chosen = Entry(shop, base + 1);
        ASSERT_TRUE(chosen && chosen->mIsNew);
        // The second press hits an item that is already selected. It must send its event again and
        // change nothing else.
        for (int press = 1; press <= 2; ++press) {
            ASSERT_TRUE(Tap(chosen->node()));
            const std::vector<int>& events = role ? roleEvents : platformEvents;
            // The round brackets matter: they build press copies of the id, such as 102, 102 after
            // the second press. Braces would make a list of the two numbers.
            EXPECT_EQ(events, std::vector<int>(press, base + 1)) << "press " << press;
            EXPECT_EQ(role ? Util::GetRoleIdx() : Util::GetPlatformIdx(), base + 1);
            EXPECT_TRUE(Util::GetIsUsed(base + 1));
            EXPECT_TRUE(Shown(chosen->mImageSelect));
            EXPECT_FALSE(Shown(chosen->mImageNew));
            EXPECT_FALSE(Shown(Entry(shop, base)->mImageSelect));
            // TryGetUI creates nothing, so a null result shows that no tap on an unlocked entry
            // has opened the detail.
            EXPECT_FALSE(UIManager::Instance().TryGetUI<UIItemDetail>());
        }
        EXPECT_TRUE((role ? platformEvents : roleEvents).empty()) << "only the own catalog's event";
        // The lists belong to the fixture and would carry over into the platform pass.
        roleEvents.clear();
        platformEvents.clear();
    }
}

TEST_F(ShopScreenTest, PressingALockedEntryOpensItsDetailOverTheShop) {
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1}, {113, 1}, {120, 9, 1}}));
    PlatformForm::ReadFormText(shoptest::CatalogText({{201, 1}, {213, 1}, {220, 9, 1}}));
    for (const ShopItemType kind : {ShopItemType::Role, ShopItemType::Platform}) {
        const int id = kind == ShopItemType::Role ? 120 : 220;
        UIShopScreen* shop = Open(kind);
        ASSERT_NE(shop, nullptr);
        for (int visit = 0; visit < 2; ++visit) {  // a rewarded-video item opens it every time
            ASSERT_TRUE(Tap(Entry(shop, id)->node()));
            auto* detail = UIManager::Instance().TryGetUI<UIItemDetail>();
            ASSERT_TRUE(detail && detail->IsAppear());
            EXPECT_EQ(detail->mType, kind);
            ASSERT_NE(detail->mItemData, nullptr);
            EXPECT_EQ(detail->mItemData->id, id);
            // The detail must lie on top of the shop, and closing it must bring the shop back to
            // the top, ready for the second visit.
            EXPECT_EQ(UIManager::Instance().PeekUI(), detail);
            ASSERT_TRUE(Press(detail, "OnBtnClose"));
            EXPECT_EQ(UIManager::Instance().PeekUI(), shop);
        }
        // Looking at a locked item must not select it, so no event may have been sent.
        EXPECT_TRUE(roleEvents.empty() && platformEvents.empty());
        shop->DisAppear();
    }
}

TEST_F(ShopScreenTest, ClosingShowsTheLobbyAndDestroysTheEntriesOnePerFrame) {
    skytest::ExpectError expected("UIManager: template");
    RoleForm::ReadFormText(shoptest::CatalogText(ThirtyOneRows(101, 113)));
    // The test reads mRoleItemList and mCleanList, so it needs the concrete class and not the base
    // that Open returns.
    auto* shop = static_cast<UIRoleShop*>(Open(ShopItemType::Role));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Press(shop, "OnCloseShop"));
    EXPECT_FALSE(shop->IsAppear());
    UIBase* lobby = UIManager::Instance().TryGetUI(UIManager::kLobbyScreen);
    ASSERT_NE(lobby, nullptr);
    EXPECT_TRUE(lobby->IsAppear());
    EXPECT_TRUE(shop->mRoleItemList.empty());
    EXPECT_EQ(LiveEntryNodes(shop, true), 0) << "hidden at once";
    // With false the hidden nodes are counted too, so this is what still waits to be destroyed.
    const int left = LiveEntryNodes(shop, false);
    EXPECT_GT(left, 20) << "destroyed over frames, not all at once";

    // Back within a few frames: a new set is built while the old one is still going.
    Step(3);
    lobby->DisAppear();
    // Showing the shop again must not disturb the running cleanup, and the cleanup must not take
    // new entries: the list and the visible nodes both have to come to 30.
    shop->Init(nullptr);
    shop->Appear(true);
    FinishFill(shop);
    EXPECT_EQ(shop->mRoleItemList.size(), 30u);
    EXPECT_EQ(LiveEntryNodes(shop, true), 30);
    // Close again before the first cleanup is done: everything old still goes, once.
    shop->DisAppear();
    // At most 30 old and 30 new entries are waiting, so 70 frames are enough at one per frame.
    Step(70);
    EXPECT_EQ(LiveEntryNodes(shop, false), 0);
    EXPECT_EQ(shop->mContent.get()->childCount(), 0u);
    // An empty list shows that the cleanup has dropped its references as well as the nodes.
    EXPECT_TRUE(shop->mCleanList.empty());
}

TEST_F(ShopScreenTest, ACleanupOnTheSurvivingPoolOutlivesADestroyedShop) {
    // The platform pool survives a scene reload, so its cleanup may find the shop gone.
    PlatformForm::ReadFormText(shoptest::CatalogText(ThirtyOneRows(201, 213)));
    UIShopScreen* shop = Open(ShopItemType::Platform);
    ASSERT_NE(shop, nullptr);
    shop->DisAppear();
    // Two frames start the cleanup but leave most of the 30 entries, so the shop is destroyed in
    // the middle of it.
    Step(2);
    UIManager::Instance().DestroyUI<UIPlatformShop>();
    // Enough frames for the cleanup to meet the entries that went away with the shop. Getting
    // through them without a crash is the point of this step.
    Step(40);
    EXPECT_EQ(UIManager::Instance().TryGetUI<UIPlatformShop>(), nullptr);
    // The old screen is gone, so this builds a new one, which must fill completely on the same
    // pool.
    UIShopScreen* again = Open(ShopItemType::Platform);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(EntryIds(again).size(), 30u);
}

TEST_F(ShopScreenTest, WithoutAPoolManagerTheEntriesGoAtOnce) {
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1}, {102, 1}, {113, 1}}));
    // Destroying the node takes a frame to show, hence the Step before the instance is checked to
    // be null.
    scene().Destroy(&rolePool->node());
    Step();
    ASSERT_EQ(ObjRoleManager::Instance, nullptr);
    UIShopScreen* shop = Open(ShopItemType::Role);
    ASSERT_NE(shop, nullptr);
    shop->DisAppear();
    // A single frame is enough here, whereas with the pool the entries go one after another.
    Step();
    EXPECT_EQ(shop->mContent.get()->childCount(), 0u);
}

TEST_F(ShopScreenTest, ShowingWithoutInitStillBuildsTheEntries) {
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1}, {102, 1}, {113, 1}}));
    auto* shop = UIManager::Instance().GetUI<UIRoleShop>();
    ASSERT_NE(shop, nullptr);
    // Neither visit calls Init. The second one shows that the list is rebuilt after a close,
    // without doubled or missing entries.
    for (int visit = 0; visit < 2; ++visit) {
        shop->Appear(true);
        FinishFill(shop);
        EXPECT_EQ(EntryIds(shop), (std::vector<int>{101, 102})) << "visit " << visit;
        shop->DisAppear();
        // Five frames are plenty to clear the two entries before the next visit.
        Step(5);
    }
}

// Checks FillX alone, without a scene: 0 is a full bar and -kBarTravel an empty one. A total of 0
// must give the empty bar, where a plain 0/0 would yield no usable position.
TEST(ShopFill, BarPositionGuardsAnEmptyCatalog) {
    EXPECT_NEAR(UIShopScreen::FillX(12, 30), -255.6f, 1e-3f);
    EXPECT_FLOAT_EQ(UIShopScreen::FillX(30, 30), 0.0f);
    EXPECT_FLOAT_EQ(UIShopScreen::FillX(0, 0), -UIShopScreen::kBarTravel);
}

}  // namespace
