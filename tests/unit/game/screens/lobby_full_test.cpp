// The lobby's offers and icons: language choice on the first start, the daily gift once a day,
// the seven-day calendar's placement and self-opening, the online reward icon, the shop
// buttons with their new-item marks, and the two task tracks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "game/data/online_time_manager.h"
#include "game/data/platform_form.h"
#include "game/data/player_local_data.h"
#include "game/data/role_form.h"
#include "game/i18n/ui_language_panel.h"
#include "game/rewards/ui_every_day.h"
#include "game/rewards/ui_gift_box.h"
#include "game/rewards/ui_online_reward.h"
#include "game/rewards/ui_seven_day_login.h"
#include "game/rewards/ui_task.h"
#include "game/screens/ui_start.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"
#include "screens_fixture.h"
#include "support/test_guard.h"
#include "unit/game/catalog/catalog_rows.h"

namespace screentest {
namespace {

using eng::DateTime;

using catalogtest::Row;

// Builds the HUD, the controller and the lobby over a clock fixed at noon on 10 June 2025. The
// lobby makes its decisions when it appears, so a test first changes the stored values or the
// player record and then calls Show or Reshow.
class LobbyFullTest : public RunScreenTest {
protected:
    void SetUp() override {
        RunScreenTest::SetUp();
        eng::svc().clock = &clock;
        // A returning player by default: language chosen, today's gift taken, the calendar
        // started today and placed already.
        SetInt("LanguageInit", 1);
        // With today's gift taken, no daily gift opens over the lobby. Tests that want it move
        // this date back.
        ClaimedOn(clock.Now());
        PlayerLocalData& local = Local();
        // The calendar counts its days from this date, so today is its first day, index 0. The
        // line below makes this not the first opening of the day, so the lobby does not place the
        // calendar again.
        local.FirstOpenAppTime = PlayerLocalData::StartOfDay(clock.Now());
        local.DailyFirstOpenTime = clock.Now();

        hud = MakeHud();
        ASSERT_NE(hud, nullptr);
        game = MakeController(hud);
        lobby = UIManager::Instance().GetUI<UIStart>();
        ASSERT_NE(lobby, nullptr);
    }

    static PlayerLocalData& Local() { return PlayerLocalData::Instance(); }
    // Writes the key that the gift itself stores, in the same text form, so the lobby cannot tell
    // it from a real claim.
    static void ClaimedOn(const DateTime& when) {
        Prefs().SetString("LastEveryDayTime", when.ToStoredText());
        Prefs().Save();
    }
    void Show() {
        lobby->Appear(true);
        StepSeconds(0.2f);
    }
    // Hiding comes first because the checks run on appearing, and a lobby already on screen has to
    // go through that again.
    void Reshow() {
        lobby->DisAppear();
        Show();
    }
    template <class T>
    static bool IsShown() {
        // A screen that was never built gives null here and counts as not shown, so asking does
        // not create it.
        T* ui = UIManager::Instance().TryGetUI<T>();
        return ui && ui->IsAppear();
    }

    // The online timer on today's record, stored first because the timer reads the store.
    OnlineTimeManager* MakeOnlineTimer(int seconds, int state6, int state10) {
        // The states are -1 while the time is still counting, 0 when the reward is ready and 1
        // once it is collected. Call this before Show, so that the lobby finds the timer when it
        // appears.
        OnlineTimeLocalInfo& data = Local().OnlineTimeData;
        data.OpenTime = clock.Now();
        data.OnlineTime = seconds;
        data.RewardState_6 = state6;
        data.RewardState_10 = state10;
        Local().SaveOnlineLocalInfo();
        return scene().CreateNode("OnlineTimeManager")->AddComponent<OnlineTimeManager>();
    }
    float OnlineBarWidth() const {
        // The bar is filled by sliding it, so tests need its width: a share of 0.5 puts it half a
        // width to the left and a full bar stands at 0.
        return lobby->ImgOnlineBar->node().GetComponent<eng::RectTransform>()->size().x;
    }

    eng::FixedClock clock{DateTime(2025, 6, 10, 12, 0, 0)};
    UIMain* hud = nullptr;
    GameManager* game = nullptr;
    UIStart* lobby = nullptr;
};

// ---- first start and daily gift ----

TEST_F(LobbyFullTest, TheFirstStartOffersTheLanguagesAndClosingThemOffersTheDailyGift) {
    // This fixture has no LanguageManager, so opening the panel logs this error. The expectation
    // has to be in place before Show.
    skytest::ExpectError expected(
        "UILanguagePanel: no LanguageManager in the scene; no entry is marked");
    SetInt("LanguageInit", 0);
    // Yesterday's claim makes the gift due at the same time as the language panel, which shows
    // that the panel wins.
    ClaimedOn(DateTime(2025, 6, 9, 20, 0, 0));
    Show();
    auto* panel = UIManager::Instance().TryGetUI<UILanguagePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsAppear());
    EXPECT_FALSE(IsShown<UIEveryDay>()) << "the panel comes first";
    EXPECT_EQ(GetInt("LanguageInit"), 1) << "offered once, stored at once";
    EXPECT_TRUE(lobby->IsAppear());

    StepSeconds(0.3f);
    ASSERT_TRUE(Press(panel, "BtnClose"));
    EXPECT_FALSE(panel->IsAppear());
    EXPECT_TRUE(IsShown<UIEveryDay>()) << "closing the panel runs the daily-gift check";

    // Closed without claiming, so the gift is still due at the next visit.
    UIManager::Instance().TryGetUI<UIEveryDay>()->DisAppear();
    Reshow();
    EXPECT_FALSE(panel->IsAppear()) << "a later visit goes straight to the daily gift";
    EXPECT_TRUE(IsShown<UIEveryDay>());
}

TEST_F(LobbyFullTest, TheDailyGiftOpensWhenItWasNotClaimedToday) {
    struct Case {
        const char* what;
        DateTime lastClaim;
        bool opens;
    };
    // The date decides, not the hours passed: 23:59 yesterday and 00:01 today are both about
    // twelve hours from noon, yet only the first opens the gift.
    const Case cases[] = {
        {"claimed yesterday", DateTime(2025, 6, 9, 23, 59, 0), true},
        {"never claimed", DateTime(1970, 1, 1), true},
        {"claimed a week ago", DateTime(2025, 6, 3, 8, 0, 0), true},
        {"claimed this morning", DateTime(2025, 6, 10, 0, 1, 0), false},
        {"clock set back before the last claim", DateTime(2025, 6, 12, 9, 0, 0), true},
    };
    for (const Case& c : cases) {
        ClaimedOn(c.lastClaim);
        Reshow();
        EXPECT_EQ(IsShown<UIEveryDay>(), c.opens) << c.what;
        if (auto* gift = UIManager::Instance().TryGetUI<UIEveryDay>()) gift->DisAppear();
    }
}

TEST_F(LobbyFullTest, AGameLeftRunningPaysTheNextStreakDayTomorrow) {
    // Level 1 with a claim yesterday makes today the second day of the streak, which pays 20.
    SetInt("EveryDayGiftLevel", 1);
    ClaimedOn(DateTime(2025, 6, 9, 10, 0, 0));
    Show();
    auto* gift = UIManager::Instance().TryGetUI<UIEveryDay>();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(gift->IsAppear());
    EXPECT_EQ(gift->StarNum->text, "×20");
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(gift, "OnGetGift"));
    EXPECT_EQ(Util::GetDiamond(), 20);

    // Only the clock moves. The lobby and the process carry on, as in a game left open overnight.
    clock.Set(DateTime(2025, 6, 11, 9, 0, 0));
    Reshow();
    // The pointer is fetched again because the screen of the day before has been replaced and must
    // not be used.
    gift = UIManager::Instance().TryGetUI<UIEveryDay>();
    ASSERT_NE(gift, nullptr);
    ASSERT_TRUE(gift->IsAppear());
    EXPECT_EQ(gift->StarNum->text, "×30") << "the gift is made afresh for the new day";
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(gift, "OnGetGift"));
    // The 20 of the first claim and the 30 of this one.
    EXPECT_EQ(Util::GetDiamond(), 50) << "and pays";
}

// ---- seven-day calendar ----

TEST_F(LobbyFullTest, ANewDayPlacesTheCalendarDaysAndSavesThem) {
    // From 7 to 10 June is three days, so today is index 3. The last opening on 9 June makes this
    // a new day, and without it the lobby would not place the days at all.
    Local().FirstOpenAppTime = DateTime(2025, 6, 7);
    Local().DailyFirstOpenTime = DateTime(2025, 6, 9, 18, 0, 0);
    // A reference into the player record, so what the lobby writes there shows up here without
    // another read.
    auto& days = Local().SevenDayLocalInfo.DailyInfoList;
    days[1].CurDailyRewardState = DailyRewardState::Get;  // day 2 was claimed
    Show();

    using S = DailyState;
    using R = DailyRewardState;
    // Past days that were not claimed turn to NotGet, while the claimed one keeps its Get. Today
    // and the days ahead stay at None.
    const std::vector<DailyInfo> expected = {
        {S::Old, R::NotGet}, {S::Old, R::Get},   {S::Old, R::NotGet}, {S::Now, R::None},
        {S::Next, R::None},  {S::Next, R::None}, {S::Next, R::None}};
    EXPECT_EQ(std::vector<DailyInfo>(days.begin(), days.end()), expected);
    EXPECT_TRUE(lobby->IsNewDay);
    EXPECT_EQ(Prefs().GetString("SevenDayInfo"), Local().SevenDayLocalInfo.ToJson());
    EXPECT_EQ(Prefs().GetString("DailyFirstOpenTime"), clock.Now().ToStoredText());
    EXPECT_TRUE(Shown(lobby->ObjSevenDayLogin));
    EXPECT_TRUE(Shown(lobby->ObjSevenDayRedPoint)) << "today's gift waits";
    EXPECT_FALSE(IsShown<UISevenDayLogin>()) << "no run finished yet";

    // Today's gift is taken directly in the record. The second visit falls on the same day, so the
    // list is not placed again and only the mark changes.
    days[3].CurDailyRewardState = R::Get;
    Reshow();
    EXPECT_EQ(days[3].CurDailyState, S::Now) << "placed once a day";
    EXPECT_FALSE(Shown(lobby->ObjSevenDayRedPoint));
}

TEST_F(LobbyFullTest, TheCalendarOpensByItselfAfterTheFirstRunOfANewDayOnly) {
    Local().DailyFirstOpenTime = DateTime(2025, 6, 9, 18, 0, 0);
    Show();
    // The new-day flag must outlast a visit without a finished run, since the next visit needs it
    // to open the calendar.
    ASSERT_TRUE(lobby->IsNewDay);
    EXPECT_FALSE(IsShown<UISevenDayLogin>());

    lobby->DisAppear();
    // Stands for a finished run. With the new-day flag still set, the calendar opens on this visit
    // and clears the flag, so the visit after it stays quiet.
    game->IsPlayOneTurn = 1;
    Show();
    auto* calendar = UIManager::Instance().TryGetUI<UISevenDayLogin>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->IsAppear());
    EXPECT_FALSE(lobby->IsNewDay);
    calendar->DisAppear();

    Reshow();
    EXPECT_FALSE(calendar->IsAppear()) << "once for the day";
}

TEST_F(LobbyFullTest, ClaimingTodaysCalendarGiftTakesTheIconsMarkAway) {
    // No catalogs are read in this test, so the gift box finds no row for its item and logs an
    // error. The claim still has to go through to the end.
    skytest::ExpectError expected("UIGiftBox: no catalog row for item");
    Local().DailyFirstOpenTime = DateTime(2025, 6, 9, 18, 0, 0);
    Show();
    ASSERT_TRUE(Shown(lobby->ObjSevenDayRedPoint));
    ASSERT_TRUE(Press(lobby, "OnClickSevenDayLogin"));
    auto* calendar = UIManager::Instance().TryGetUI<UISevenDayLogin>();
    ASSERT_NE(calendar, nullptr);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(calendar, "OnClickGet"));
    auto* box = UIManager::Instance().TryGetUI<UIGiftBox>();
    ASSERT_NE(box, nullptr);
    StepSeconds(0.3f);
    // The claim passes through three screens: the calendar opens the box, the box is opened, and
    // the thanks button ends both and leaves the lobby. The waits let each one settle before the
    // next press.
    ASSERT_TRUE(Press(box, "OnBtnOpenBox"));
    StepSeconds(1.0f);
    ASSERT_TRUE(Press(box, "OnBtnThanks"));
    Step();
    EXPECT_FALSE(calendar->IsAppear());
    EXPECT_TRUE(lobby->IsAppear());
    EXPECT_FALSE(Shown(lobby->ObjSevenDayRedPoint));
    EXPECT_TRUE(Shown(lobby->ObjSevenDayLogin)) << "the calendar goes on tomorrow";
}

TEST_F(LobbyFullTest, AnEndedCalendarKeepsItsIconHidden) {
    // The calendar's last index is 6, so at index 9 all seven days are past and unclaimed.
    Local().FirstOpenAppTime = DateTime(2025, 6, 1);  // day index 9
    Local().DailyFirstOpenTime = DateTime(2025, 6, 9, 18, 0, 0);
    Show();
    for (const DailyInfo& day : Local().SevenDayLocalInfo.DailyInfoList) {
        EXPECT_EQ(day.CurDailyState, DailyState::Old);
        EXPECT_EQ(day.CurDailyRewardState, DailyRewardState::NotGet);
    }
    EXPECT_FALSE(Shown(lobby->ObjSevenDayLogin));
    // The open menu hides the icons and closing it shows them again, so that path needs its own
    // check that the calendar has ended.
    lobby->OnOpenSet();
    lobby->OnCloseSet();
    EXPECT_FALSE(Shown(lobby->ObjSevenDayLogin)) << "closing the menu does not bring it back";
    Reshow();
    EXPECT_FALSE(Shown(lobby->ObjSevenDayLogin));
}

// ---- online reward icon ----

TEST_F(LobbyFullTest, TheOnlineIconCountsThenShowsTheReadyLookOrHides) {
    struct Case {
        const char* what;
        int seconds, state6, state10;
        bool shown, ready;
        float share;  // bar fill, 1 = full
        const char* time;
    };
    // The bar runs to 360 seconds for the first reward and to 600 for the second, counted from
    // zero each time: 180 of 360 gives 0.5 and 420 of 600 gives 0.7. The text is the whole time
    // counted, so 365 seconds read 00:06:05 even when the reward is ready.
    const Case cases[] = {
        {"first reward counting", 180, -1, -1, true, false, 0.5f, "00:03:00"},
        {"second reward counting", 420, 1, -1, true, false, 0.7f, "00:07:00"},
        {"first reward ready", 365, 0, -1, true, true, 1.0f, "00:06:05"},
        {"second reward ready", 610, 1, 0, true, true, 1.0f, "00:10:10"},
        {"both collected", 650, 1, 1, false, false, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        OnlineTimeManager* timer = MakeOnlineTimer(c.seconds, c.state6, c.state10);
        Show();
        EXPECT_EQ(Shown(lobby->ObjOnlineReward), c.shown) << c.what;
        // With both rewards collected the icon is hidden, so its bar, text and pulse are not
        // looked at, and that case has no time text.
        if (c.shown) {
            EXPECT_EQ(Shown(lobby->ObjOnlineOpen), c.ready) << c.what;
            EXPECT_EQ(Shown(lobby->ObjOnlineLock), !c.ready) << c.what;
            EXPECT_NEAR(lobby->TransOnlineBar->localPosition().x,
                        (c.share - 1.0f) * OnlineBarWidth(), 0.01f)
                << c.what;
            EXPECT_EQ(lobby->TxtOnlineTime->text, c.time) << c.what;
            EXPECT_EQ(eng::Tween::IsTweening(lobby->TransOnlineTimeRewardIcon.get()), c.ready)
                << c.what;
            EXPECT_EQ(lobby->IsShowOnlineTimeReward, c.ready) << c.what;
        }
        lobby->OnOpenSet();
        EXPECT_FALSE(Shown(lobby->ObjOnlineReward)) << c.what << ": under the open menu";
        lobby->OnCloseSet();
        EXPECT_EQ(Shown(lobby->ObjOnlineReward), c.shown) << c.what << ": after the menu";
        lobby->DisAppear();
        // The timer goes before the next case makes its own, so two never count at once.
        scene().Destroy(&timer->node());
        Step();
    }
}

TEST_F(LobbyFullTest, EachCountedSecondMovesTheBarUntilTheRewardIsReady) {
    // Two seconds short of the first reward. Show takes 0.2 seconds, too little for a counted
    // second, so the steps below land on 359 and 360.
    MakeOnlineTimer(358, -1, -1);
    Show();
    EXPECT_FALSE(Shown(lobby->ObjOnlineOpen));
    StepSeconds(1.0f);
    EXPECT_EQ(lobby->TxtOnlineTime->text, "00:05:59");
    EXPECT_NEAR(lobby->TransOnlineBar->localPosition().x,
                (359.0f / 360.0f - 1.0f) * OnlineBarWidth(), 0.01f);
    // At 359 seconds the bar is 1/360 of its width short of full, and the icon must not pulse yet.
    EXPECT_FALSE(eng::Tween::IsTweening(lobby->TransOnlineTimeRewardIcon.get()));
    StepSeconds(1.0f);
    EXPECT_TRUE(Shown(lobby->ObjOnlineOpen));
    EXPECT_FALSE(Shown(lobby->ObjOnlineLock));
    EXPECT_TRUE(eng::Tween::IsTweening(lobby->TransOnlineTimeRewardIcon.get()));
}

TEST_F(LobbyFullTest, PressingTheOnlineIconOpensTheRewardOnlyWhenOneIsReady) {
    // 200 of 360 seconds, so the press has to give a tip and leave the lobby where it is.
    MakeOnlineTimer(200, -1, -1);
    Show();
    ASSERT_TRUE(Press(lobby, "OnClickOnlineTime"));
    EXPECT_FALSE(IsShown<UIOnlineReward>());
    EXPECT_TRUE(IsShown<UITip>()) << "\"not ready\"";
    EXPECT_TRUE(lobby->IsAppear());
}

TEST_F(LobbyFullTest, ClaimingOnlineRewardsRefreshesTheIconAndHidesItWhenAllAreTaken) {
    // Both rewards are ready, yet each claim takes one: first the 6-minute reward for 10, then the
    // 10-minute one for 30.
    MakeOnlineTimer(650, 0, 0);
    Show();
    ASSERT_TRUE(lobby->IsShowOnlineTimeReward);

    ASSERT_TRUE(Press(lobby, "OnClickOnlineTime"));
    auto* reward = UIManager::Instance().TryGetUI<UIOnlineReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_TRUE(reward->IsAppear());
    // The press stops the pulse and sets the scale back to 1, or the icon would stay at whatever
    // size the pulse had reached.
    EXPECT_FALSE(eng::Tween::IsTweening(lobby->TransOnlineTimeRewardIcon.get()));
    EXPECT_FLOAT_EQ(lobby->TransOnlineTimeRewardIcon->localScale().x, 1.0f);
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnClickGet"));  // the 6-minute reward
    EXPECT_FALSE(reward->IsAppear());
    EXPECT_EQ(Util::GetDiamond(), 10);
    EXPECT_TRUE(Shown(lobby->ObjOnlineReward));
    EXPECT_TRUE(Shown(lobby->ObjOnlineOpen)) << "the 10-minute reward still waits";
    EXPECT_TRUE(lobby->IsShowOnlineTimeReward) << "and the icon pulses again";

    ASSERT_TRUE(Press(lobby, "OnClickOnlineTime"));
    StepSeconds(0.3f);
    ASSERT_TRUE(Press(reward, "OnClickGet"));
    // 10 from the first claim and 30 from this one.
    EXPECT_EQ(Util::GetDiamond(), 40);
    EXPECT_FALSE(lobby->IsShowOnlineTimeReward);
    EXPECT_FALSE(Shown(lobby->ObjOnlineReward)) << "nothing left today";
}

// ---- shops and marks ----

TEST_F(LobbyFullTest, ShopButtonsHideTheLobbyAndOpenTheirShop) {
    struct Case {
        const char* handler;
        std::string_view shop;
    };
    for (const Case& c : {Case{"OnOpenRoleShop", UIRoleShop::kName},
                          Case{"OnOpenPlatformShop", UIPlatformShop::kName}}) {
        Show();
        // The menu is opened first to show that leaving for a shop also closes it. Otherwise the
        // lobby would come back with it still open.
        lobby->OnOpenSet();
        StepSeconds(0.6f);
        ASSERT_TRUE(Press(lobby, c.handler)) << c.handler;
        EXPECT_FALSE(lobby->IsAppear()) << c.handler;
        EXPECT_FALSE(lobby->mIsOpenSetMenu) << c.handler;
        // Looked up by name, since the two shops are different types and share only UIBase.
        UIBase* shop = UIManager::Instance().TryGetUI(c.shop);
        ASSERT_NE(shop, nullptr) << c.handler;
        EXPECT_TRUE(shop->IsAppear()) << c.handler;
        StepSeconds(0.3f);
        ASSERT_TRUE(Press(shop, "OnCloseShop")) << c.handler;
        EXPECT_FALSE(shop->IsAppear()) << c.handler;
        EXPECT_TRUE(lobby->IsAppear()) << c.handler << ": the shop brings the lobby back";
        Step(3);
        lobby->DisAppear();
    }
}

TEST_F(LobbyFullTest, NewItemMarksFollowTheHighestUnlockedItemOfEachCatalog) {
    struct Case {
        const char* what;
        int loginDays;
        std::vector<int> usedIds;
        bool roleMark, platformMark;
    };
    const Case cases[] = {
        {"105 unlocked and never used", 2, {}, true, true},
        {"105 and 110 unlocked, 110 used: the highest decides", 3, {110}, false, true},
        {"105 and 110 unlocked, 105 used", 3, {105}, true, true},
        {"everything used", 3, {105, 110, 202}, false, false},
    };
    // In these rows 105 and 110 unlock at 2 and 3 login days, and 111 stays locked in all the
    // cases. In the platform catalog, 202 unlocks at a total score of 100, which the 150 set below
    // exceeds.
    RoleForm::ReadFormText(
        catalogtest::CatalogText({{101, 1}, {105, 2, 2}, {110, 2, 3}, {111, 3, 500}}));
    PlatformForm::ReadFormText(catalogtest::CatalogText({{201, 1}, {202, 6, 100}}));
    Util::SetTotalScore(150);
    for (const Case& c : cases) {
        // Used marks are stored, so they are cleared here or one case would carry over into the
        // next.
        for (int id : {105, 110, 202}) Prefs().SetInt("ITEM" + std::to_string(id), 0);
        for (int id : c.usedIds) Util::SetIsUsed(id);
        Util::SetLoginDays(c.loginDays);
        Reshow();
        // With 3 login days the highest unlocked role is 110. Once it is used the mark goes, even
        // though 105 was never used. With only 105 used, the mark stays.
        EXPECT_EQ(Shown(lobby->ImageNewRole), c.roleMark) << c.what;
        EXPECT_EQ(Shown(lobby->ImageNewPlatform), c.platformMark) << c.what;
    }
}

// ---- task tracks ----

TEST_F(LobbyFullTest, TheTwoTaskTracksShowTheirItemsProgressAndOpenTheBoxWhenMet) {
    // The green track follows role 102, which needs 3 plays, and the red one platform 202, which
    // needs a total score of 100. One play and a score of 40 leave both unmet.
    RoleForm::ReadFormText(catalogtest::CatalogText({{101, 1}, {102, 4, 3}, {113, 1}}));
    PlatformForm::ReadFormText(catalogtest::CatalogText({{201, 1}, {202, 6, 100}, {213, 1}}));
    Util::SetPlayTimes(1);
    Util::SetTotalScore(40);
    std::vector<UITask*> tracks;
    // The tracks may have hidden themselves, so inactive nodes are searched too.
    lobby->node().GetComponentsInChildren<UITask>(tracks, /*includeInactive=*/true);
    ASSERT_EQ(tracks.size(), 2u);
    // The colour flag tells the tracks apart, so their order in the tree does not matter.
    UITask* green = tracks[0]->mIsRed ? tracks[1] : tracks[0];
    UITask* red = tracks[0]->mIsRed ? tracks[0] : tracks[1];
    ASSERT_FALSE(green->mIsRed);
    ASSERT_TRUE(red->mIsRed);

    // The fixture built the lobby before these catalogs existed, so the tracks hid themselves as
    // past the catalog's end; a game starts with its catalogs read, so they start over here.
    for (UITask* track : tracks) {
        track->node().SetActive(false);
        track->node().SetActive(true);
    }
    Reshow();
    StepSeconds(0.6f);
    EXPECT_EQ(green->mTextDesc->text, "1/3");
    EXPECT_EQ(red->mTextDesc->text, "40/100");
    const float width = green->mImageProgress->node().GetComponent<eng::RectTransform>()->size().x;
    EXPECT_NEAR(green->mImageProgress->node().localPosition().x, (1.0f / 3.0f - 1.0f) * width,
                0.01f);
    // Uses the green bar's width, so both bars have to be equally wide: 40 of 100 leaves the red
    // one 0.6 of a width to the left.
    EXPECT_NEAR(red->mImageProgress->node().localPosition().x, (0.4f - 1.0f) * width, 0.01f);
    EXPECT_TRUE(Shown(green->BoxIcon));
    EXPECT_FALSE(IsShown<UIGiftBox>());

    // The third play meets the green target while the score stays at 40, so the box that opens by
    // itself must hold item 102 and not be the red one.
    Util::SetPlayTimes(3);
    Reshow();
    StepSeconds(0.5f);
    auto* box = UIManager::Instance().TryGetUI<UIGiftBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsAppear());
    EXPECT_EQ(box->m_CurrItem.id, 102);
    EXPECT_FALSE(box->m_IsRedBox);
}

}  // namespace
}  // namespace screentest
