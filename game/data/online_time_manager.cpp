/*
 * Counts play time in a once-a-second routine and keeps the result in the online record of
 * PlayerLocalData. Starting the component loads the record, resets it on a new day and launches
 * the routine, unless both of the day's rewards are already collected. Each tick may turn a reward
 * ready, saves the record and announces the change.
 */
#include "game/data/online_time_manager.h"

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/routine/routine_scheduler.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/player_local_data.h"

namespace {

eng::DateTime Now() {
    const eng::Clock* clock = eng::svc().clock;
    return clock ? clock->Now() : PlayerLocalData::BaseDateTime;
}

}  // namespace

OnlineTimeManager::~OnlineTimeManager() {
    if (Instance == this) Instance = nullptr;
}

void OnlineTimeManager::OnAwake() {
    if (!Instance) Instance = this;
}

void OnlineTimeManager::OnDestroy() {
    // The comparison keeps a second manager from clearing the slot of the first when it goes away.
    if (Instance == this) Instance = nullptr;
    StopRoutine(mAddTimeRoutine);
}

// Loading replaces the record in memory, so it happens once per component. Both OnStart and the
// reward query call it, as either may come first.
void OnlineTimeManager::LoadIfNeeded() {
    if (mLoaded) return;
    mLoaded = true;
    PlayerLocalData::Instance().LoadOnlineTimeLocalInfo();
}

void OnlineTimeManager::OnStart() {
    // Without this, a repeated start would leave two routines running and count two seconds per
    // second.
    StopRoutine(mAddTimeRoutine);
    LoadIfNeeded();
    PlayerLocalData& local = PlayerLocalData::Instance();
    OnlineTimeLocalInfo& data = local.OnlineTimeData;
    const eng::DateTime now = Now();
    if (local.IsNewOnlineDay(now)) {
        data.OpenTime = now;
        data.OnlineTime = 0;
        data.RewardState_6 = -1;
        data.RewardState_10 = -1;
        local.SaveOnlineLocalInfo();
    } else if (data.RewardState_6 == 1 && data.RewardState_10 == 1) {
        return;
    }
    mAddTimeRoutine = StartRoutine(AddTime());
}

eng::Routine OnlineTimeManager::AddTime() {
    for (;;) {
        co_await eng::WaitSeconds{1.0f};
        OnlineTimeLocalInfo& data = PlayerLocalData::Instance().OnlineTimeData;
        ++data.OnlineTime;
        // At most one reward turns ready per second.
        if (data.OnlineTime >= mRewardTime_6 && data.RewardState_6 == -1) {
            data.RewardState_6 = 0;
        } else if (data.OnlineTime >= mRewardTime_10 && data.RewardState_10 == -1) {
            data.RewardState_10 = 0;
        }
        PlayerLocalData::Instance().SaveOnlineLocalInfo();
        XSingleton<EventManager>::Instance().SendListening(EventEnum::RefreshOnlineTime);
    }
}

bool OnlineTimeManager::IsGetAllRewardToday() {
    LoadIfNeeded();
    const OnlineTimeLocalInfo& data = PlayerLocalData::Instance().OnlineTimeData;
    // The day is compared first, since states of 1 left from an earlier day say nothing about
    // today.
    if (PlayerLocalData::DayNumber(Now()) != PlayerLocalData::DayNumber(data.OpenTime)) return false;
    if (data.RewardState_6 != 1 || data.RewardState_10 != 1) return false;
    StopRoutine(mAddTimeRoutine);
    return true;
}

bool OnlineTimeManager::counting() const {
    const eng::RoutineScheduler* routines = eng::svc().routines;
    return routines && routines->IsRunning(mAddTimeRoutine);
}
