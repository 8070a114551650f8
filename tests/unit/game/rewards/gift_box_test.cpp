/*
 * Drives the gift box, the two lobby task tracks and the seven-day calendar through real screens,
 * using small catalogs, a fixed clock and stored preferences. A test sets the clock and
 * preferences first, opens a screen, then presses buttons and steps frames, because openings,
 * reveals and bar fills take time. TASKGREEN and TASKRED hold the id of each track's current task,
 * and closing a task's box moves that id on. The calendar and the tracks share one gift box, so
 * the later tests check the order in which they take turns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/data/platform_form.h"
#include "game/data/player_local_data.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/rewards/reward_registration.h"
#include "game/rewards/ui_gift_box.h"
#include "game/rewards/ui_seven_day_login.h"
#include "game/rewards/ui_task.h"
#include "unit/game/ui/ui_test_support.h"

namespace {

using eng::DateTime;

// Two short catalogs: the green track is login days then games played, the red one total score.
constexpr const char* kRoles = R"({
  "a": {"id": 101, "icon": "Ball01", "getCondition": 1},
  "b": {"id": 102, "icon": "Ball02", "getCondition": 2, "parameter": 3},
  "c": {"id": 103, "icon": "Ball03", "getCondition": 4, "parameter": 5},
  "m": {"id": 113, "icon": "Ball04", "getCondition": 2, "parameter": 20},
  "s1": {"id": 139, "icon": "Ball05", "getCondition": 8}, "s2": {"id": 140, "icon": "Ball06", "getCondition": 8},
  "s3": {"id": 141, "icon": "Ball07", "getCondition": 8}, "s4": {"id": 142, "icon": "Ball08", "getCondition": 8},
  "s5": {"id": 144, "icon": "Ball09", "getCondition": 8}, "s6": {"id": 147, "icon": "Ball10", "getCondition": 8},
  "s7": {"id": 148, "icon": "Ball11", "getCondition": 8}})";
// The red track runs 202, 203 and then 213, the marker row. Its parameter is the largest 32-bit
// int, so a total score can't go past it. Rows with getCondition 1 or 8 are not tasks.
constexpr const char* kPlatforms = R"({
  "a": {"id": 201, "icon": "Platform01", "getCondition": 1, "size_x": 1},
  "b": {"id": 202, "icon": "Platform02", "getCondition": 6, "parameter": 500, "size_x": 1},
  "c": {"id": 203, "icon": "Platform03", "getCondition": 6, "parameter": 800, "size_x": 1},
  "m": {"id": 213, "icon": "Platform04", "getCondition": 6, "parameter": 2147483647, "size_x": 1},
  "s": {"id": 235, "icon": "Platform05", "getCondition": 8, "size_x": 1}})";

class RewardScreenTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override { RegisterRewardTypes(); }
    void SetUp() override {
        uitest::ScreenTest::SetUp();
        // Set after the base SetUp, so this fixed clock is the one left in the service table when
        // the test body runs.
        eng::svc().clock = &clock;
        RoleForm::ReadFormText(kRoles);
        PlatformForm::ReadFormText(kPlatforms);
        // Records every role selection in order, with -1 for an event that arrives without
        // parameters, so a test can compare the whole list.
        XSingleton<EventManager>::Instance().AddListening(
            EventEnum::SelectRole, this,
            [this](const EventParams* p) { selected.push_back(p ? p->Get<int>(0) : -1); });
    }
    eng::PrefStore& prefs() { return *eng::svc().prefs; }

    UIGiftBox* OpenBox(bool platform, int id, bool noNext = false) {
        auto* box = UIManager::Instance().GetUI<UIGiftBox>();
        if (!box) return nullptr;
        UIParams params(platform, id);
        box->Init(&params);
        // Has to come between Init and Appear: the box needs its item first, and the mode must be
        // set before it shows.
        if (noNext) box->NoNext();
        box->Appear(true);
        StepSeconds(0.4f);
        return box;
    }
    // Taps the box open and waits for the result stage.
    bool Reveal(UIGiftBox* box) {
        if (!Press(box, "OnBtnOpenBox")) return false;
        // One frame after the tap the result must still be hidden; this catches a box that skips
        // its reveal.
        Step();
        if (box->m_RootShowResult.get()->activeSelf()) {
            ADD_FAILURE() << "the result shows only after the reveal";
            return false;
        }
        StepSeconds(UIGiftBox::kRevealSeconds + 0.05f);
        return box->m_RootShowResult.get()->activeSelf();
    }

    // A lobby task track, listening from its first frame.
    UITask* Track(bool red) {
        eng::Node* n = scene().CreateNode(red ? "TaskRed" : "TaskGreen", canvas);
        // The node stays inactive until every field is assigned, so UITask doesn't start with a
        // null bar, box icon or text.
        n->SetActive(false);
        n->AddComponent<eng::RectTransform>()->sizeDelta = {300, 40};
        eng::Node* bar = scene().CreateNode("Bar", n);
        bar->AddComponent<eng::RectTransform>()->sizeDelta = {300, 40};
        auto* image = bar->AddComponent<eng::Image>();
        eng::Node* box = scene().CreateNode("Box", n);
        box->AddComponent<eng::RectTransform>();
        eng::Node* desc = scene().CreateNode("Desc", n);
        desc->AddComponent<eng::RectTransform>();
        auto* text = desc->AddComponent<eng::Text>();
        auto* task = n->AddComponent<UITask>();
        task->mIsRed = red;
        task->mImageProgress = image;
        task->BoxIcon = box;
        task->mTextDesc = text;
        n->SetActive(true);
        return task;
    }

    eng::FixedClock clock{DateTime(2025, 7, 1, 10, 0, 0)};
    std::vector<int> selected;
};

// Paying takes the task's 500 from the total score and stops at zero: 650 leaves 150, while 420
// leaves 0 and not -80.
TEST_F(RewardScreenTest, PlatformTaskPaysOutOfTheTotalScoreAndAdvances) {
    struct Case {
        int total;
        int left;
    };
    for (const Case c : {Case{650, 150}, Case{420, 0}}) {
        prefs().SetInt("_TOTALSCORE", c.total);
        // The previous round moved the track on to 203, so it is put back for each case.
        prefs().SetInt("TASKRED", 202);
        UIGiftBox* box = OpenBox(true, 202);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(Reveal(box));
        ASSERT_TRUE(Press(box, "OnBtnThanks"));
        Step(2);
        EXPECT_FALSE(box->IsAppear());
        EXPECT_EQ(prefs().GetInt("_TOTALSCORE"), c.left) << "total " << c.total;
        EXPECT_EQ(prefs().GetInt("TASKRED"), 203);
    }
}

TEST_F(RewardScreenTest, EquipSelectsTheRoleAndMarksItUsed) {
    UIGiftBox* box = OpenBox(false, 102);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(Reveal(box));
    ASSERT_TRUE(Press(box, "OnBtnEquip"));
    Step(2);
    // Exactly one event is expected, carrying the role's id. Equipping also moves the green track
    // on to 103, just as thanking would.
    EXPECT_EQ(selected, (std::vector<int>{102}));
    EXPECT_EQ(prefs().GetInt("_ROLEIDX"), 102);
    EXPECT_EQ(prefs().GetInt("ITEM102"), 1);
    EXPECT_EQ(prefs().GetInt("TASKGREEN"), 103);
}

TEST_F(RewardScreenTest, NoNextBoxLeavesBothTracksWhicheverButtonClosesIt) {
    for (const char* button : {"OnBtnEquip", "OnBtnThanks"}) {
        // Role 140 has getCondition 8, which puts it outside the green track. Closing its box must
        // not create either track key, which is why HasKey is checked and not a value.
        UIGiftBox* box = OpenBox(false, 140, true);
        ASSERT_NE(box, nullptr);
        int closed = 0;
        // Counts the calls, since a close callback that fires twice would make its owner continue
        // twice.
        box->RegisterCloseCallback([&closed] { ++closed; });
        ASSERT_TRUE(Reveal(box));
        ASSERT_TRUE(Press(box, button));
        Step(2);
        EXPECT_EQ(closed, 1) << button;
        EXPECT_FALSE(prefs().HasKey("TASKGREEN")) << button;
        EXPECT_FALSE(prefs().HasKey("TASKRED")) << button;
    }
}

class TaskTrackTest : public RewardScreenTest {};

// With nothing stored, each track starts at its first real task: 102 and 202. Rows 101 and 201
// come earlier in the catalogs but are not tasks.
TEST_F(TaskTrackTest, FreshInstallShowsTheFirstTaskOfEachTrack) {
    UITask* green = Track(false);
    UITask* red = Track(true);
    StepSeconds(0.6f);
    ASSERT_NE(green->mCurrTaskInfo, nullptr);
    EXPECT_EQ(green->mCurrTaskInfo->id, 102);
    EXPECT_EQ(green->mTextDesc->text, "1/3") << "login days start at 1";
    ASSERT_NE(red->mCurrTaskInfo, nullptr);
    EXPECT_EQ(red->mCurrTaskInfo->id, 202);
    EXPECT_EQ(red->mTextDesc->text, "0/500");
    // The bar is slid, not scaled: x is (progress - 1) * width, so 1/3 of 300 gives -200 and a
    // full bar gives 0.
    EXPECT_NEAR(green->mImageProgress->node().localPosition().x, (1.0f / 3 - 1) * 300, 0.5f);
    EXPECT_EQ(UIManager::Instance().TryGetUI<UIGiftBox>(), nullptr);
}

// Both tasks are met at once, with 3 of 3 login days and 900 of 500 points, but there is only one
// box to show them in.
TEST_F(TaskTrackTest, TwoCompleteTracksOpenOneBoxAtATime) {
    prefs().SetInt("_LOGINDAYS", 3);
    prefs().SetInt("_TOTALSCORE", 900);
    Track(false);
    Track(true);
    StepSeconds(0.6f);
    UIGiftBox* box = UIManager::Instance().TryGetUI<UIGiftBox>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->IsAppear());
    // Which track wins is left open; the test only needs the second box to belong to the other
    // one.
    const bool firstRed = box->m_IsRedBox;
    ASSERT_TRUE(Reveal(box));
    ASSERT_TRUE(Press(box, "OnBtnThanks"));
    StepSeconds(0.7f);  // the close refreshes both tracks; the other one's bar fills and opens
    ASSERT_TRUE(box->IsAppear()) << "the second track opens its box after the first closed";
    EXPECT_NE(box->m_IsRedBox, firstRed);
}

TEST_F(TaskTrackTest, AStoredIdPastTheEndMarkerShowsTheFinishedLook) {
    // 120 lies beyond the marker 113 and isn't in the catalog, so no row can be found for it. The
    // track then shows the bare login days, a full bar and no box, and never counts as complete.
    prefs().SetInt("TASKGREEN", 120);
    prefs().SetInt("_LOGINDAYS", 9);
    UITask* green = Track(false);
    Step(2);
    EXPECT_FALSE(green->CheckTaskIsComplete());
    EXPECT_EQ(green->mTextDesc->text, "9");
    EXPECT_FALSE(green->BoxIcon.get()->activeSelf());
    EXPECT_EQ(green->mImageProgress->node().localPosition().x, 0.0f);
}

TEST_F(TaskTrackTest, AFinishedTrackShowsItsProgressAlone) {
    // The marker's huge parameter must not be treated as a target: the text is 640 with no slash,
    // and the bar is full instead of almost empty.
    prefs().SetInt("TASKRED", 213);
    prefs().SetInt("_TOTALSCORE", 640);
    UITask* red = Track(true);
    Step(2);
    EXPECT_EQ(red->mTextDesc->text, "640") << "the total score, as the marker row measures it";
    EXPECT_EQ(red->mImageProgress->node().localPosition().x, 0.0f);
    EXPECT_FALSE(red->BoxIcon.get()->activeSelf());
}

TEST_F(TaskTrackTest, AFillPastItsTargetStaysInItsTrack) {
    prefs().SetInt("_TOTALSCORE", 900);  // task 202 wants 500
    UITask* red = Track(true);
    StepSeconds(0.6f);
    EXPECT_EQ(red->mTextDesc->text, "900/500");
    // 900 / 500 is 1.8, which without a cap would slide the bar to (1.8 - 1) * 300 = 240, out of
    // its track.
    EXPECT_FLOAT_EQ(red->mImageProgress->node().localPosition().x, 0.0f);
}

// Day 0 is 1 July, the date stored as the first opening. A test picks its day by moving the clock:
// 3 July is index 2 and 7 July is index 6.
class SevenDayTest : public RewardScreenTest {
protected:
    void SetUp() override {
        RewardScreenTest::SetUp();
        PlayerLocalData::Instance().FirstOpenAppTime = DateTime(2025, 7, 1);
    }
    UISevenDayLogin* Open() {
        auto* ui = UIManager::Instance().ShowUI<UISevenDayLogin>();
        StepSeconds(0.4f);
        return ui;
    }
    // The screen shows whether a claim is possible through its button, so this is the state a
    // player would see.
    bool CanClaim(UISevenDayLogin* ui) { return ui->BtnGet->interactable(); }
    std::vector<DailyRewardState> Rewards() {
        std::vector<DailyRewardState> out;
        for (const auto& d : PlayerLocalData::Instance().SevenDayLocalInfo.DailyInfoList)
            out.push_back(d.CurDailyRewardState);
        return out;
    }
    // Claims today's gift and closes every gift box that follows; answers the boxes seen.
    std::vector<int> ClaimAndTakeAll(UISevenDayLogin* ui) {
        std::vector<int> shown;
        if (!Press(ui, "OnClickGet")) return shown;
        Step();
        // Looks for the next box only two frames after the last one closed, so a box that opens
        // later is missed. The limit keeps a box that reopens endlessly from hanging the test.
        for (int guard = 0; guard < 3; ++guard) {
            UIGiftBox* box = UIManager::Instance().TryGetUI<UIGiftBox>();
            if (!box || !box->IsAppear()) break;
            shown.push_back(box->m_CurrItem.id);
            StepSeconds(0.4f);
            if (!Reveal(box) || !Press(box, "OnBtnThanks")) break;
            Step(2);
        }
        return shown;
    }
    // Takes every gift box that opens within a second of the last one; answers the boxes seen.
    std::vector<int> TakeBoxesAsTheyCome() {
        std::vector<int> shown;
        for (int guard = 0; guard < 6; ++guard) {
            UIGiftBox* box = UIManager::Instance().TryGetUI<UIGiftBox>();
            // The box is looked up again on every frame because it may not exist until something
            // first opens it.
            for (int i = 0; i < 60 && !(box && box->IsAppear()); ++i) {
                Step();
                box = UIManager::Instance().TryGetUI<UIGiftBox>();
            }
            if (!box || !box->IsAppear()) break;
            shown.push_back(box->m_CurrItem.id);
            if (!Reveal(box) || !Press(box, "OnBtnThanks")) break;
            Step(2);
        }
        return shown;
    }
};

TEST_F(SevenDayTest, FirstDayGivesItsRoleOnceAndRecordsIt) {
    UISevenDayLogin* ui = Open();
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->mCurDayIndex, 0);
    const auto& days = PlayerLocalData::Instance().SevenDayLocalInfo.DailyInfoList;
    // Only today is Now; the last day is still to come.
    EXPECT_EQ(days[0].CurDailyState, DailyState::Now);
    EXPECT_EQ(days[6].CurDailyState, DailyState::Next);
    ASSERT_TRUE(CanClaim(ui));
    EXPECT_EQ(ClaimAndTakeAll(ui), (std::vector<int>{140}));
    EXPECT_FALSE(ui->IsAppear()) << "no ad manager: closes after the box";
    EXPECT_EQ(prefs().GetInt("RoleMoney140"), 1);
    ASSERT_EQ(PlayerLocalData::Instance().ItemData.InfoList.size(), 1u);
    // The grant is recorded in two places, under a RoleMoney key and in the item list, and both
    // have to agree.
    EXPECT_EQ(PlayerLocalData::Instance().ItemData.InfoList[0], (ItemLocalInfo{140, true}));

    // Opening the screen again on the same day must not offer the gift again; the screen then
    // closes by its return button.
    ui = Open();  // same day again
    EXPECT_FALSE(CanClaim(ui));
    ASSERT_TRUE(Press(ui, "OnClickReturn"));
    Step(2);
    EXPECT_FALSE(ui->IsAppear());
}

TEST_F(SevenDayTest, MissedDaysAreLostAndOnlyTodayCanBeClaimed) {
    clock.Set(DateTime(2025, 7, 3, 9, 0, 0));
    UISevenDayLogin* ui = Open();
    EXPECT_EQ(ClaimAndTakeAll(ui), (std::vector<int>{142}));
    using R = DailyRewardState;
    // Days 0 and 1 passed without a claim and become NotGet, day 2 was just claimed, and the rest
    // stay None because their dates are ahead.
    EXPECT_EQ(Rewards(),
              (std::vector<R>{R::NotGet, R::NotGet, R::Get, R::None, R::None, R::None, R::None}));
}

TEST_F(SevenDayTest, SeventhDayGivesARoleThenAPlatformSkin) {
    clock.Set(DateTime(2025, 7, 7, 21, 0, 0));
    UISevenDayLogin* ui = Open();
    // Day seven opens two boxes in a fixed order, the role first. The calendar closes only after
    // the second.
    EXPECT_EQ(ClaimAndTakeAll(ui), (std::vector<int>{141, 235}));
    EXPECT_EQ(prefs().GetInt("PlatformMoney235"), 1);
    EXPECT_FALSE(ui->IsAppear());
}

TEST_F(SevenDayTest, ATaskCompletingDuringTheDaySevenBoxesWaitsItsTurn) {
    clock.Set(DateTime(2025, 7, 7, 21, 0, 0));
    prefs().SetInt("_LOGINDAYS", 3);  // the green task 102 is met
    UISevenDayLogin* ui = Open();
    Track(false);  // its bar ends 0.5 s from now, while the calendar's first box is up
    ASSERT_TRUE(Press(ui, "OnClickGet"));
    // The task's bar fills while the role's box is up, but its box must come after both calendar
    // gifts, not between them.
    EXPECT_EQ(TakeBoxesAsTheyCome(), (std::vector<int>{141, 235, 102}));
    EXPECT_EQ(prefs().GetInt("PlatformMoney235"), 1);
    EXPECT_EQ(prefs().GetInt("TASKGREEN"), 103) << "the task box moved its track on";
    EXPECT_FALSE(ui->IsAppear());
    // The shared flag has to be down once the queue is empty, or later boxes would keep waiting.
    EXPECT_FALSE(UIManager::IsOpenGiftBox);
}

TEST_F(SevenDayTest, TheCalendarWaitsForATaskBoxAlreadyUp) {
    clock.Set(DateTime(2025, 7, 2, 9, 0, 0));
    prefs().SetInt("_LOGINDAYS", 3);
    UISevenDayLogin* ui = Open();
    Track(false);
    StepSeconds(0.6f);  // the task box is up over the calendar
    // Called directly because the task box lies over the button. The claim must wait: 102 is shown
    // first, then 144, the role of the second day.
    ui->OnClickGet();
    EXPECT_EQ(TakeBoxesAsTheyCome(), (std::vector<int>{102, 144}));
    EXPECT_EQ(prefs().GetInt("TASKGREEN"), 103);
    EXPECT_FALSE(ui->IsAppear());
}

TEST_F(SevenDayTest, BothDaySevenGiftsAreStoredBeforeTheFirstBoxShows) {
    clock.Set(DateTime(2025, 7, 7, 21, 0, 0));
    UISevenDayLogin* ui = Open();
    ASSERT_TRUE(Press(ui, "OnClickGet"));
    Step();
    // The game may be closed now, during the role's box: read the records back as a relaunch.
    XSingleton<PlayerLocalData>::Destroy();
    PlayerLocalData::Instance().InitLocalData();
    EXPECT_EQ(prefs().GetInt("RoleMoney141"), 1);
    EXPECT_EQ(prefs().GetInt("PlatformMoney235"), 1);
    EXPECT_EQ(PlayerLocalData::Instance().ItemData.InfoList,
              (std::vector<ItemLocalInfo>{{141, true}, {235, true}}));
    // The boxes still appear in order after the reload, yet the list stays at two items: showing a
    // box must not grant its gift again.
    EXPECT_EQ(TakeBoxesAsTheyCome(), (std::vector<int>{141, 235}));
    EXPECT_EQ(PlayerLocalData::Instance().ItemData.InfoList.size(), 2u) << "granted once";
}

TEST_F(SevenDayTest, OutsideTheSevenDaysNothingCanBeClaimed) {
    // One day past the last index and three days before the first. The order matters: the July
    // round marks the entries as missed, and the June round that follows leaves those marks in
    // place.
    for (const DateTime when : {DateTime(2025, 7, 8, 9, 0, 0), DateTime(2025, 6, 28, 9, 0, 0)}) {
        clock.Set(when);
        UISevenDayLogin* ui = Open();
        EXPECT_EQ(ui->mCurDayIndex, -1) << when.ToStoredText();
        EXPECT_FALSE(CanClaim(ui));
        // Skips the disabled button on purpose, so OnClickGet itself has to refuse when the day
        // index is -1.
        ui->OnClickGet();
        EXPECT_EQ(UIManager::Instance().TryGetUI<UIGiftBox>(), nullptr);
        ui->DisAppear();
    }
    // After the eighth day every unclaimed entry is missed; before the first, all are to come.
    using R = DailyRewardState;
    // Read after both rounds: the rewards still carry the misses from July, while each day's state
    // below reflects the June date.
    EXPECT_EQ(Rewards(), std::vector<R>(7, R::NotGet));
    for (const auto& d : PlayerLocalData::Instance().SevenDayLocalInfo.DailyInfoList)
        EXPECT_EQ(d.CurDailyState, DailyState::Next);
}

}  // namespace
