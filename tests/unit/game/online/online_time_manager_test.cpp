/*
 * Runs OnlineTimeManager on simulated frames, with a settable clock and an in-memory store, to
 * check how play seconds, the day's record and two timed rewards develop. Game time moves in
 * Frames and the date only through the clock, so a test can change the day without playing. Launch
 * and Stored both discard the cached records, so what is seen afterwards has gone through the
 * store; a reference into OnlineTimeData taken earlier is invalid from then on.
 */
#include "game/data/online_time_manager.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/prefs/memory_pref_store.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/player_local_data.h"

namespace {

using eng::DateTime;

class OnlineTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::svc() = {};
        eng::svc().time = &time;
        eng::svc().clock = &clock;
        eng::svc().scene = &scene;
        eng::svc().routines = &routines;
        eng::svc().prefs = &store;
        routines.Attach(scene);
        XSingleton<EventManager>::Destroy();
        XSingleton<PlayerLocalData>::Destroy();
        XSingleton<EventManager>::Instance().AddListening(
            EventEnum::RefreshOnlineTime, this, [this](const EventParams*) { ++refreshes; });
    }
    void TearDown() override {
        // Routines stop while the scene and the services they may use are still in place; the
        // service table is emptied last.
        routines.StopEverything();
        XSingleton<EventManager>::Destroy();
        XSingleton<PlayerLocalData>::Destroy();
        eng::svc() = {};
    }

    // Starts the game: a fresh scene object and fresh records read from the store.
    OnlineTimeManager* Launch() {
        XSingleton<PlayerLocalData>::Destroy();
        // The old manager goes first and is flushed at once, otherwise two of them would count the
        // same seconds.
        if (manager) scene.Destroy(&manager->node());
        scene.FlushDestroyed();
        manager = scene.CreateNode("Online")->AddComponent<OnlineTimeManager>();
        Frames(1);  // its first frame
        return manager;
    }
    void Seconds(int seconds) { Frames(seconds * 60); }
    void Frames(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Time advances first so that the scene and the routines see this frame's delta;
            // destroyed nodes leave at the end.
            time.Advance(1.0 / 60);
            scene.Update();
            routines.Update(time.deltaTime(), time.unscaledDeltaTime());
            scene.FlushDestroyed();
        }
    }
    OnlineTimeLocalInfo Stored() {
        XSingleton<PlayerLocalData>::Destroy();
        PlayerLocalData::Instance().LoadOnlineTimeLocalInfo();
        return PlayerLocalData::Instance().OnlineTimeData;
    }
    void Collect() {
        auto& data = PlayerLocalData::Instance().OnlineTimeData;
        // A reward state is -1 before its time is reached, 0 when ready and 1 once collected.
        data.RewardState_6 = data.RewardState_10 = 1;
        PlayerLocalData::Instance().SaveOnlineLocalInfo();
    }

    eng::Time time;
    eng::FixedClock clock{DateTime(2025, 6, 10, 9, 0, 0)};
    eng::Scene scene;
    eng::RoutineScheduler routines;
    eng::MemoryPrefStore store;
    OnlineTimeManager* manager = nullptr;
    int refreshes = 0;
};

TEST_F(OnlineTimeTest, FirstStartOpensTodayAndCountsEverySecond) {
    Launch();
    Seconds(3);
    const OnlineTimeLocalInfo stored = Stored();
    EXPECT_EQ(stored.OpenTime, DateTime(2025, 6, 10, 9, 0, 0));
    EXPECT_EQ(stored.OnlineTime, 3);
    EXPECT_EQ(stored.RewardState_6, -1);
    EXPECT_EQ(refreshes, 3);
}

TEST_F(OnlineTimeTest, RewardsTurnReadyAtSixAndTenMinutesAndCountingGoesOn) {
    Launch();
    // One second short of 6 * 60 = 360; the next second makes the first reward ready, and 240 more
    // reach 10 * 60 = 600.
    Seconds(359);
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_6, -1);
    Seconds(1);
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_6, 0);
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_10, -1);
    Seconds(240);
    EXPECT_EQ(PlayerLocalData::Instance().OnlineTimeData.RewardState_10, 0);
    Seconds(5);
    EXPECT_EQ(Stored().OnlineTime, 605);
}

TEST_F(OnlineTimeTest, OneStateChangesPerSecondWhenBothAreDue) {
    Launch();
    auto& data = PlayerLocalData::Instance().OnlineTimeData;
    data.OnlineTime = 700;  // both thresholds passed, neither marked yet
    // The next count is past both thresholds, but one tick changes one state, with the six-minute
    // reward first.
    Seconds(1);
    EXPECT_EQ(data.RewardState_6, 0);
    EXPECT_EQ(data.RewardState_10, -1);
    Seconds(1);
    EXPECT_EQ(data.RewardState_10, 0);
}

TEST_F(OnlineTimeTest, SameDayWithEverythingCollectedDoesNotCount) {
    Launch();
    Seconds(2);
    Collect();
    EXPECT_TRUE(manager->IsGetAllRewardToday());
    // No frame has run since the collection, so counting ends as soon as both states are 1.
    EXPECT_FALSE(manager->counting());

    clock.Advance(3600);
    Launch();
    Seconds(2);
    EXPECT_FALSE(manager->counting());
    EXPECT_EQ(Stored().OnlineTime, 2);
    EXPECT_TRUE(manager->IsGetAllRewardToday());
}

TEST_F(OnlineTimeTest, NextDayStartsOverWhateverWasCollected) {
    Launch();
    Seconds(4);
    Collect();
    // Little more than 15 hours have gone by, but the calendar date differs, and that is what
    // starts a new record.
    clock.Set(DateTime(2025, 6, 11, 0, 0, 5));
    EXPECT_FALSE(manager->IsGetAllRewardToday()) << "yesterday's collection is not today's";
    Launch();
    const OnlineTimeLocalInfo fresh = Stored();
    EXPECT_EQ(fresh.OpenTime, DateTime(2025, 6, 11, 0, 0, 5));
    EXPECT_EQ(fresh.OnlineTime, 0);
    EXPECT_EQ(fresh.RewardState_6, -1);
    EXPECT_EQ(fresh.RewardState_10, -1);
}

TEST_F(OnlineTimeTest, ClockMovedBackKeepsTheDayAndGrantsNothingTwice) {
    Launch();
    Seconds(360);
    auto& data = PlayerLocalData::Instance().OnlineTimeData;
    data.RewardState_6 = 1;  // collected
    PlayerLocalData::Instance().SaveOnlineLocalInfo();
    // The clock now stands before OpenTime. The record is kept and counting resumes, 360 + 2 =
    // 362, and being past 360 again must not turn the collected 1 back to 0.
    clock.Set(DateTime(2025, 6, 9, 23, 0, 0));
    Launch();
    Seconds(2);
    const OnlineTimeLocalInfo stored = Stored();
    EXPECT_EQ(stored.OpenTime, DateTime(2025, 6, 10, 9, 0, 0));
    EXPECT_EQ(stored.OnlineTime, 362);
    EXPECT_EQ(stored.RewardState_6, 1);
}

}  // namespace
