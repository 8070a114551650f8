#pragma once
// Counts the seconds played on a calendar day toward the two online rewards and tells the lobby
// every second. The date is looked at only on the component's first frame, so a game left running
// across midnight keeps counting into the old day until it is started again.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "game/core/scene_instance.h"

class OnlineTimeManager : public eng::Component {
public:
    // The first manager awoken; null once it is destroyed.
    static inline OnlineTimeManager* Instance = nullptr;

    static constexpr int mRewardTime_6 = 360;
    static constexpr int mRewardTime_10 = 600;
    static int RewardTime_6() { return mRewardTime_6; }
    static int RewardTime_10() { return mRewardTime_10; }

    void OnAwake() override;
    void OnStart() override;
    void OnDestroy() override;

    // Both of today's rewards collected; stops the counting then.
    bool IsGetAllRewardToday();
    bool counting() const;

private:
    SceneInstance<OnlineTimeManager> mSlot{Instance, this};
    void LoadIfNeeded();
    eng::Routine AddTime();

    // The records are read through PlayerLocalData::Instance() each time (it can be replaced).
    bool mLoaded = false;
    eng::RoutineHandle mAddTimeRoutine;
};
