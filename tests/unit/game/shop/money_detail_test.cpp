/*
 * Follows a random pick from the shop to its reward: the press asks the scripted host for a video,
 * the host's answer comes back as a message to SSPManager, and one Money item is granted and shown
 * in the gift box. PickFromShop plays the player's part and WatchVideo the host's. The remaining
 * tests cover the draw itself through Candidates and PickOne, a catalog without Money rows, and a
 * reward event that arrives while the pick is hidden.
 */
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/host/scripted_host.h"
#include "game/host/build_config.h"
#include "game/host/skarro_ad_manager.h"
#include "game/host/ssp_manager.h"
#include "game/rewards/ui_gift_box.h"
#include "game/shop/ui_item_detail.h"
#include "game/shop/ui_money_detail.h"
#include "game/ui/ui_tip.h"
#include "support/test_guard.h"
#include "unit/game/shop/shop_test_support.h"

namespace {

using shoptest::Row;

// Money rows in both pick ranges, with rows of other kinds and a Money row outside the range.
std::vector<Row> Roles() {
    // Kind 7 is Money. The rows 120 and 151 lie just outside the range, 121 and 150 just inside,
    // so the draw is left with 121, 125 and 150.
    return {{101, 1}, {113, 1},    {120, 7}, {121, 7}, {122, 5, 100},
            {125, 7}, {139, 8, 4}, {150, 7}, {151, 7}};
}
// Here 221 and 238 can be drawn. 239 is a Money row past the end, and 230 is in range but of
// another kind.
std::vector<Row> Platforms() {
    return {{201, 1}, {213, 1}, {221, 7}, {230, 8, 2}, {238, 7}, {239, 7}};
}

// The rewarded video goes through the real ad policy and bridge over the scripted host.
class MoneyDetailTest : public shoptest::ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        RoleForm::ReadFormText(shoptest::CatalogText(Roles()));
        PlatformForm::ReadFormText(shoptest::CatalogText(Platforms()));
        // The cast gives null for another kind of host, and the tests depend on scripted answers
        // and recorded calls, so SetUp stops there.
        host = dynamic_cast<eng::ScriptedHost*>(eng::svc().host);
        ASSERT_NE(host, nullptr);
        auto config = std::make_shared<BuildConfig>();
        config->ChannelType = ChannelEnum::ZEPH;
        auto* bridge = scene().CreateNode("SSPManager")->AddComponent<SSPManager>();
        // The config is in place before Step runs the first frame of the bridge and the ad
        // manager.
        bridge->BuildConfigAgent = std::move(config);
        scene().CreateNode("SkarroAdManager")->AddComponent<SkarroAdManager>();
        Step();
        // Drops the calls made during start-up, so the counts in a test begin at zero.
        host->ClearCalls();
    }

    // The way a player gets there: the shop, a Money item's detail, its purchase button.
    UIMoneyDetail* PickFromShop(ShopItemType kind) {
        // The cast to the common base gives both branches of the conditional one type; the two
        // shop classes alone would not match.
        UIShopScreen* shop = kind == ShopItemType::Role
                                 ? static_cast<UIShopScreen*>(OpenShop<UIRoleShop>())
                                 : OpenShop<UIPlatformShop>();
        if (!shop) return nullptr;
        // These are Money rows, whose detail screen offers the purchase button that is pressed
        // next.
        UIShopItem* entry = Entry(shop, kind == ShopItemType::Role ? 121 : 221);
        if (!entry || !Tap(entry->node())) return nullptr;
        StepSeconds(0.35f);
        // The waits on both sides let the opening pulse of the detail and then of the pick run
        // out. If a step fails, the result is null and the caller's ASSERT reports it.
        if (!Press(UIManager::Instance().TryGetUI<UIItemDetail>(), "OnBtnPurchase")) return nullptr;
        StepSeconds(0.35f);
        return UIManager::Instance().TryGetUI<UIMoneyDetail>();
    }
    // Watches the whole video: the host says it is loaded, shows it and hands out the reward.
    void WatchVideo(UIMoneyDetail* pick) {
        // Has to be set before the press, which is when the ad code asks. A failed ASSERT in here
        // leaves only this helper, not the calling test.
        host->SetBoolResult("isRewardLoaded", true);
        ASSERT_TRUE(Press(pick, "OnBtnRandom"));
        Step(2);  // shown one frame after the press
        // Exactly one call is expected, so the call log must be clear before each use of this
        // helper.
        ASSERT_EQ(host->CallCount("showRewardAd"), 1u);
        // The reward arrives as a posted message, and the following Step gives it a frame to be
        // delivered.
        eng::svc().host->Post("SSPManager", "GetReward");
        Step();
    }

    eng::ScriptedHost* host = nullptr;
};

TEST_F(MoneyDetailTest, NoVideoReadyShowsTheTipAndGrantsNothing) {
    UIMoneyDetail* pick = PickFromShop(ShopItemType::Role);
    ASSERT_NE(pick, nullptr);
    host->SetBoolResult("isRewardLoaded", false);
    ASSERT_TRUE(Press(pick, "OnBtnRandom"));
    Step(2);
    EXPECT_EQ(host->CallCount("showRewardAd"), 0u);
    // Pressing without a loaded video also asks the host to load one, so a later press can
    // succeed.
    EXPECT_GE(host->CallCount("loadRewardAd"), 1u);
    auto* tip = UIManager::Instance().TryGetUI<UITip>();
    ASSERT_TRUE(tip && tip->IsAppear());
    EXPECT_TRUE(pick->IsAppear());
    // Covers the whole range from 121 to 150, including ids without a row, so a stray grant would
    // show up as well.
    for (int id = 121; id <= 150; ++id) EXPECT_FALSE(Util::GetRoleBuyByID(id)) << id;
}

TEST_F(MoneyDetailTest, TheVideosRewardGrantsARandomItemShownInTheGiftBoxOverTheLobby) {
    skytest::ExpectError expected("UIManager: template");
    for (const ShopItemType kind : {ShopItemType::Role, ShopItemType::Platform}) {
        const bool role = kind == ShopItemType::Role;
        UIMoneyDetail* pick = PickFromShop(kind);
        ASSERT_NE(pick, nullptr);
        WatchVideo(pick);
        EXPECT_FALSE(pick->IsAppear());
        UIBase* lobby = UIManager::Instance().TryGetUI(UIManager::kLobbyScreen);
        ASSERT_TRUE(lobby && lobby->IsAppear());
        UIShopScreen* shop =
            role ? static_cast<UIShopScreen*>(UIManager::Instance().TryGetUI<UIRoleShop>())
                 : UIManager::Instance().TryGetUI<UIPlatformShop>();
        ASSERT_NE(shop, nullptr);
        EXPECT_FALSE(shop->IsAppear());
        if (role) {
            EXPECT_TRUE(shop->isInit) << "rebuilt at its next showing";
        }

        auto* box = UIManager::Instance().TryGetUI<UIGiftBox>();
        ASSERT_TRUE(box && box->IsAppear());
        // The lobby is shown too, but the gift box must be the top screen.
        EXPECT_EQ(UIManager::Instance().PeekUI(), box);
        // Platforms come in the red box, roles in the other one.
        EXPECT_EQ(box->m_IsRedBox, !role);
        EXPECT_TRUE(box->DontNext) << "a pick never moves a task track";
        const std::vector<int> candidates =
            role ? std::vector<int>{121, 125, 150} : std::vector<int>{221, 238};
        EXPECT_NE(std::find(candidates.begin(), candidates.end(), box->m_CurrItem.id),
                  candidates.end())
            << box->m_CurrItem.id;
        // Exactly one candidate may be owned, the one shown in the box. Every other id must still
        // read as not bought.
        for (int id : candidates)
            EXPECT_EQ(role ? Util::GetRoleBuyByID(id) : Util::GetPlatBuyByID(id),
                      id == box->m_CurrItem.id)
                << id;
        // Both screens are put away and the call log is cleared, because WatchVideo in the
        // platform pass again expects a single showRewardAd.
        box->DisAppear();
        lobby->DisAppear();
        host->ClearCalls();
    }
}

TEST_F(MoneyDetailTest, TheDrawCoversEveryMoneyItemInRangeOwnedOrNot) {
    EXPECT_EQ(UIMoneyDetail::Candidates(BoxType::Role), (std::vector<int>{121, 125, 150}));
    EXPECT_EQ(UIMoneyDetail::Candidates(BoxType::Platform), (std::vector<int>{221, 238}));
    EXPECT_TRUE(UIMoneyDetail::Candidates(BoxType::Star).empty());
    // Items already granted stay in the draw: the pick may hand one out again.
    Util::SetRoleBuyByID(121);
    Util::SetRoleBuyByID(125);
    const std::vector<int> ids = UIMoneyDetail::Candidates(BoxType::Role);
    std::set<int> seen;
    // 300 draws from three ids: if the draw is even, the chance that one of them never turns up is
    // about 3 * (2/3)^300, which is practically zero.
    for (int i = 0; i < 300; ++i) seen.insert(UIMoneyDetail::PickOne(ids));
    EXPECT_EQ(seen, (std::set<int>{121, 125, 150}));
    // An empty list gives 0, which stands for no item.
    EXPECT_EQ(UIMoneyDetail::PickOne({}), 0);
}

TEST_F(MoneyDetailTest, ACatalogWithoutMoneyItemsGrantsNothing) {
    skytest::ExpectError expected("UIMoneyDetail: the role catalog has no row of kind Money in");
    RoleForm::ReadFormText(shoptest::CatalogText({{101, 1}, {113, 1}, {122, 5, 100}}));
    // Shown directly with its parameters, because this catalog has no Money entry to tap in the
    // shop.
    auto* pick =
        UIManager::Instance().ShowUI<UIMoneyDetail>(UIParams(BoxType::Role, ShopItemType::Role));
    ASSERT_NE(pick, nullptr);
    StepSeconds(0.35f);
    WatchVideo(pick);
    // The pick still closes after the video, but no gift box is created.
    EXPECT_FALSE(pick->IsAppear());
    EXPECT_EQ(UIManager::Instance().TryGetUI<UIGiftBox>(), nullptr);
    // Row 122 lies inside the range but has another kind, so it must not serve as a substitute.
    EXPECT_FALSE(Util::GetRoleBuyByID(122));
}

TEST_F(MoneyDetailTest, ARewardForAnotherScreensVideoDoesNotReachAHiddenPick) {
    auto* pick =
        UIManager::Instance().ShowUI<UIMoneyDetail>(UIParams(BoxType::Role, ShopItemType::Role));
    ASSERT_NE(pick, nullptr);
    // The pick is hidden, not destroyed, so it could still hear the event sent next. It must
    // ignore it.
    pick->DisAppear();
    XSingleton<EventManager>::Instance().SendListening(EventEnum::Ad_Success);
    EXPECT_EQ(UIManager::Instance().TryGetUI<UIGiftBox>(), nullptr);
    for (int id : {121, 125, 150}) EXPECT_FALSE(Util::GetRoleBuyByID(id));
}

}  // namespace
