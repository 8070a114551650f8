// A player's first week, played through the lobby's own screens: daily gifts, the seven-day
// calendar, the task track, the shop and the random pick, with the store checked day by day.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "game/data/local_records.h"
#include "game/rewards/ui_gift_box.h"
#include "game/screens/ui_start.h"
#include "game/shop/ui_money_detail.h"
#include "game/shop/ui_role_shop.h"
#include "game/shop/ui_shop_item.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace {

PlaySession::Options Quick(const std::filesystem::path& dataDir) {
    PlaySession::Options o;
    o.assetRoot = SKYHOP_ASSET_DIR;
    o.dataDir = dataDir;
    o.seed = 3;
    o.ads = eng::ParseSimulatedHostOptions(
                "fill=1,load=0.2s,video=1s,ad=1s,open=0.5s,splash=0.5s,closeafter=0.3s")
                .options;
    o.clock = eng::DateTime(2025, 9, 1, 10, 0, 0);  // Monday, day 1
    o.maxRunSeconds = 600.0;
    return o;
}

class WeekE2E : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        ASSERT_TRUE(SettleAfterLaunch(session)) << "no screen after the first start";
    }

    // Plays a session script; the failure names the step.
    testing::AssertionResult Do(const std::string& script) {
        std::string error;
        const auto steps = ParseSessionSteps(script, &error);
        if (!steps) return testing::AssertionFailure() << error;
        if (!RunSessionSteps(session, *steps, runs, &error))
            return testing::AssertionFailure() << error << " (day " << Day() << ")";
        return testing::AssertionSuccess();
    }
    // The reason `script` cannot be played, empty when it can.
    std::string Refusal(const std::string& script) {
        std::string error;
        const auto steps = ParseSessionSteps(script, &error);
        if (!steps) return "bad script: " + error;
        return RunSessionSteps(session, *steps, runs, &error) ? std::string() : error;
    }

    // The entry of `id` in the role shop, or null.
    const UIShopItem* ShopEntry(int id) {
        UIRoleShop* shop = UIManager::Instance().TryGetUI<UIRoleShop>();
        if (!shop) return nullptr;
        for (const auto& ref : shop->mItemList)
            if (const UIShopItem* entry = ref.get();
                entry && entry->mData && entry->mData->id == id)
                return entry;
        return nullptr;
    }
    // Claims today's calendar gift from the lobby's icon and takes each gift box with "OK"; the
    // calendar closes after an interstitial.
    testing::AssertionResult ClaimCalendar(int boxes) {
        std::string script = "press UIStart.OnClickSevenDayLogin; press UISevenDayLogin.OnClickGet";
        for (int i = 0; i < boxes; ++i)
            script +=
                "; expect-screen UIGiftBox; press UIGiftBox.OnBtnOpenBox"
                "; press UIGiftBox.OnBtnThanks";
        return Do(script + "; wait 2; expect-screen UIStart");
    }
    // What the daily gift pays when claimed now.
    int DailyGift() {
        const int before = Diamonds();
        EXPECT_TRUE(Do("press UIEveryDay.OnGetGift"));
        return Diamonds() - before;
    }
    // Roles of the random-pick kind that are owned.
    std::vector<int> PickedRoles() {
        std::vector<int> owned;
        for (int id : UIMoneyDetail::Candidates(BoxType::Role))
            if (Int("RoleMoney" + std::to_string(id))) owned.push_back(id);
        return owned;
    }
    OnlineTimeLocalInfo Online() {
        std::string why;
        auto info =
            OnlineTimeLocalInfo::FromJson(session.prefs().GetString("OnlineLocalInfo"), why);
        return info ? *info : OnlineTimeLocalInfo{};
    }

    // Lets game seconds pass until the stored online time reads `seconds`; the timer adds one a
    // second, so every value shows.
    testing::AssertionResult CountedTo(int seconds) {
        for (int waited = 0; waited <= 700; ++waited) {
            const int counted = Online().OnlineTime;
            if (counted == seconds) return testing::AssertionSuccess();
            if (counted > seconds)
                return testing::AssertionFailure() << "counted past " << seconds << ": " << counted;
            session.Seconds(1.0);
        }
        return testing::AssertionFailure() << "the online time stopped at " << Online().OnlineTime;
    }

    int Int(std::string_view key, int absent = 0) { return session.prefs().GetInt(key, absent); }
    int Diamonds() { return Int("_DIAMOND"); }
    int Day() const {
        return static_cast<int>(session.now().DayNumber() - eng::DateTime(2025, 9, 1).DayNumber()) +
               1;
    }
    SevenDayInfo Calendar() {
        std::string why;
        auto info = SevenDayInfo::FromJson(session.prefs().GetString("SevenDayInfo"), why);
        EXPECT_TRUE(info) << why;
        return info ? *info : SevenDayInfo{};
    }
    // How often `id` is listed among the granted items.
    int Granted(int id) {
        std::string why;
        const auto items = ItemLocalData::FromJson(session.prefs().GetString("ItemLocalData"), why);
        if (!items) return 0;
        int n = 0;
        for (const auto& item : items->InfoList) n += item.Id == id ? 1 : 0;
        return n;
    }

    // A store on disk, as a phone keeps it between starts.
    static std::filesystem::path FreshDir() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // Other checkouts on the machine run the same tests: the pid keeps their folders apart.
        auto dir = std::filesystem::temp_directory_path() /
                   (std::string("skyhop-week-") + test->name() + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        return dir;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir = FreshDir();
    PlaySession session{Quick(dir)};
    std::vector<RunReport> runs;
};

TEST_F(WeekE2E, FirstWeekOfGiftsCalendarTasksAndShop) {
    // --- Monday, day 1: the first start offers the language first, then the daily gift.
    ASSERT_TRUE(Do(
        "expect-screen UILanguagePanel; press UILanguagePanel.BtnClose; expect-screen UIEveryDay"));
    EXPECT_EQ(DailyGift(), 10);
    ASSERT_TRUE(ClaimCalendar(1));
    EXPECT_EQ(Int("RoleMoney140"), 1);
    // Today's gift is taken: the calendar opens again, but its claim button stays off.
    EXPECT_NE(Refusal("press UIStart.OnClickSevenDayLogin; press UISevenDayLogin.OnClickGet")
                  .find("switched off"),
              std::string::npos);
    ASSERT_TRUE(Do("press UISevenDayLogin.OnClickReturn; expect-screen UIStart"));
    EXPECT_EQ(Granted(140), 1);

    // Two runs make three games played: the green track's first task (102) is met, its box opens
    // over the lobby and "Equip now" moves the track on.
    ASSERT_TRUE(Do("play perfect; play perfect"));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].result, "passed");
    EXPECT_EQ(Int("_PLAYTIMES"), 3);
    ASSERT_TRUE(
        Do("wait 1; expect-screen UIGiftBox; press UIGiftBox.OnBtnOpenBox"
           "; press UIGiftBox.OnBtnEquip"));
    EXPECT_EQ(Int("TASKGREEN"), 103);
    EXPECT_EQ(Int("_ROLEIDX"), 102) << "equipped from the box";

    // Too few diamonds for role 114 (200): the buy button does nothing.
    const int poor = Diamonds();
    ASSERT_LT(poor, 200);
    ASSERT_TRUE(
        Do("press UIStart.OnOpenRoleShop; tap-item 114; expect-screen UIItemDetail"
           "; press UIItemDetail.OnBtnBuy; expect-screen UIItemDetail"));
    EXPECT_EQ(Diamonds(), poor);
    EXPECT_EQ(Int("ITEM114"), 0);
    ASSERT_TRUE(
        Do("press UIItemDetail.OnBtnClose; press UIRoleShop.OnCloseShop; expect-screen UIStart"));

    // --- Day 2: a second login day meets task 103 as the lobby comes up.
    ASSERT_TRUE(
        Do("relaunch +1; wait 1; expect-screen UIGiftBox; press UIGiftBox.OnBtnOpenBox"
           "; press UIGiftBox.OnBtnThanks"));
    EXPECT_EQ(Int("_LOGINDAYS"), 2);
    EXPECT_EQ(Int("TASKGREEN"), 104);
    EXPECT_EQ(Int("_ROLEIDX"), 102) << "\"OK\" keeps the role";
    EXPECT_EQ(DailyGift(), 20);
    ASSERT_TRUE(ClaimCalendar(1));

    // --- Day 3.
    ASSERT_TRUE(Do("relaunch +1"));
    EXPECT_EQ(DailyGift(), 30);
    EXPECT_EQ(Int("EveryDayGiftLevel"), 3);
    ASSERT_TRUE(ClaimCalendar(1));

    // --- Day 4 is missed. Day 5: the streak starts over and day 4's role is gone.
    ASSERT_TRUE(Do("relaunch +2"));
    EXPECT_EQ(DailyGift(), 10);
    EXPECT_EQ(Int("EveryDayGiftLevel"), 1);
    ASSERT_TRUE(ClaimCalendar(1));

    // --- Day 6, with a run.
    ASSERT_TRUE(Do("relaunch +1"));
    EXPECT_EQ(DailyGift(), 20);
    ASSERT_TRUE(ClaimCalendar(1));
    ASSERT_TRUE(Do("play perfect; wait 1"));

    // --- Day 7: a role, then a platform skin.
    ASSERT_TRUE(Do("relaunch +1"));
    EXPECT_EQ(DailyGift(), 30);
    ASSERT_TRUE(ClaimCalendar(2));
    EXPECT_EQ(Int("_LOGINDAYS"), 6);

    const int roles[] = {140, 144, 142, 147, 148, 141};
    for (int id : roles) {
        EXPECT_EQ(Int("RoleMoney" + std::to_string(id)), 1) << id;
        EXPECT_EQ(Granted(id), 1) << id;
    }
    EXPECT_EQ(Int("RoleMoney139", -1), -1) << "day 4 was missed";
    EXPECT_EQ(Int("PlatformMoney235"), 1);
    EXPECT_EQ(Granted(235), 1);
    const SevenDayInfo week = Calendar();
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(week.DailyInfoList[i].CurDailyState, i == 6 ? DailyState::Now : DailyState::Old)
            << i;
        EXPECT_EQ(week.DailyInfoList[i].CurDailyRewardState,
                  i == 3 ? DailyRewardState::NotGet : DailyRewardState::Get)
            << i;
    }

    ASSERT_TRUE(Do("play perfect; wait 1"));
    // Four runs' points meet the red track's first task (a total score of 100): its box opens,
    // and taking it pays the task with that score.
    ASSERT_GE(Int("_TOTALSCORE"), 100);
    const int total = Int("_TOTALSCORE");
    ASSERT_TRUE(
        Do("expect-screen UIGiftBox; press UIGiftBox.OnBtnOpenBox"
           "; press UIGiftBox.OnBtnThanks; expect-screen UIStart"));
    EXPECT_EQ(Int("TASKRED"), 203);
    EXPECT_EQ(Int("_TOTALSCORE"), total - 100);
    // The week's gifts and runs buy role 114 in the shop; it is selected at once.
    const int rich = Diamonds();
    ASSERT_GE(rich, 200) << "a week of gifts and four runs should pay for role 114";
    ASSERT_TRUE(
        Do("press UIStart.OnOpenRoleShop; tap-item 114; expect-screen UIItemDetail"
           "; press UIItemDetail.OnBtnBuy; expect-screen UIRoleShop"));
    EXPECT_EQ(Diamonds(), rich - 200);
    EXPECT_EQ(Int("ITEM114"), 1);
    EXPECT_EQ(Int("_ROLEIDX"), 114);
    const UIShopItem* bought = ShopEntry(114);
    ASSERT_NE(bought, nullptr);
    EXPECT_TRUE(bought->IsUnlock());
    // An owned role is selected by a tap on its entry, with no detail in between.
    ASSERT_TRUE(Do("tap-item 102; expect-screen UIRoleShop"));
    EXPECT_EQ(Int("_ROLEIDX"), 102);
    EXPECT_EQ(Diamonds(), rich - 200);
    EXPECT_NE(Refusal("tap-item 999"), "") << "an id the shop does not list is a failed step";

    // The random pick: a video closed early grants nothing; one watched to the end grants one
    // random-pick role, shown in a gift box that leaves the task track alone.
    const int task = Int("TASKGREEN");
    ASSERT_TRUE(
        Do("tap-item 121; expect-screen UIItemDetail; press UIItemDetail.OnBtnPurchase"
           "; expect-screen UIMoneyDetail"));
    // The host loads no new video by itself, and the last run's reward watched the one it had:
    // a press says "video not ready" and asks for one, the press after that shows it.
    ASSERT_TRUE(Do("press UIMoneyDetail.OnBtnRandom; wait 1; expect-screen UIMoneyDetail"));
    ASSERT_TRUE(
        Do("ad close; press UIMoneyDetail.OnBtnRandom; wait 2; expect-screen UIMoneyDetail"));
    EXPECT_TRUE(PickedRoles().empty());
    ASSERT_TRUE(Do("press UIMoneyDetail.OnBtnRandom; wait 1; expect-screen UIMoneyDetail"));
    EXPECT_TRUE(PickedRoles().empty());
    ASSERT_TRUE(Do("ad finish; press UIMoneyDetail.OnBtnRandom; wait 2; expect-screen UIGiftBox"));
    const std::vector<int> picked = PickedRoles();
    ASSERT_EQ(picked.size(), 1u);
    const auto* box = UIManager::Instance().TryGetUI<UIGiftBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_CurrItem.id, picked[0]);
    ASSERT_TRUE(
        Do("press UIGiftBox.OnBtnOpenBox; press UIGiftBox.OnBtnThanks; expect-screen UIStart"));
    EXPECT_EQ(Int("TASKGREEN"), task);
    const auto* shop = UIManager::Instance().TryGetUI<UIRoleShop>();
    EXPECT_TRUE(shop && !shop->IsAppear()) << "the pick returns to the lobby";
}

TEST_F(WeekE2E, OnlineRewardsAfterSixAndTenMinutes) {
    ASSERT_TRUE(
        Do("press UILanguagePanel.BtnClose; press UIEveryDay.OnGetGift; expect-screen UIStart"));
    // Counted seconds, one a second of game time, from the first frame.
    ASSERT_TRUE(CountedTo(359));
    EXPECT_EQ(Online().RewardState_6, -1);
    EXPECT_NE(Refusal("press UIStart.OnClickOnlineTime; expect-screen UIOnlineReward")
                  .find("on top is UIStart"),
              std::string::npos)
        << "nothing to collect yet: the tip only";
    ASSERT_TRUE(CountedTo(360));
    EXPECT_EQ(Online().RewardState_6, 0);

    int before = Diamonds();
    ASSERT_TRUE(
        Do("press UIStart.OnClickOnlineTime; press UIOnlineReward.OnClickGet; wait 2"
           "; expect-screen UIStart"));
    EXPECT_EQ(Diamonds() - before, 10);
    EXPECT_EQ(Online().RewardState_6, 1);
    EXPECT_EQ(Online().RewardState_10, -1);

    ASSERT_TRUE(CountedTo(600));
    EXPECT_EQ(Online().RewardState_10, 0);
    before = Diamonds();
    ASSERT_TRUE(
        Do("press UIStart.OnClickOnlineTime; press UIOnlineReward.OnClickGet; wait 2"
           "; expect-screen UIStart"));
    EXPECT_EQ(Diamonds() - before, 30);
    EXPECT_EQ(Online().RewardState_10, 1);

    // Both taken: the icon goes and the counting stops, also after a start later that day.
    const UIStart* lobby = UIManager::Instance().TryGetUI<UIStart>();
    ASSERT_NE(lobby, nullptr);
    ASSERT_TRUE(lobby->ObjOnlineReward);
    EXPECT_FALSE(lobby->ObjOnlineReward->activeSelf());
    const int counted = Online().OnlineTime;
    ASSERT_TRUE(Do("wait 5; relaunch +0.25; wait 5"));
    EXPECT_EQ(Online().OnlineTime, counted);
    // The next day counts afresh.
    ASSERT_TRUE(Do("relaunch +1; wait 3"));
    EXPECT_GE(Online().OnlineTime, 2);
    EXPECT_LE(Online().OnlineTime, 4);
    EXPECT_EQ(Online().RewardState_6, -1);
    EXPECT_EQ(Online().RewardState_10, -1);
}

}  // namespace
