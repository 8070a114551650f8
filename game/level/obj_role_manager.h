#pragma once
// Pool of role (ball) models, one parked model per key (template path of the role's model).
// Lives and dies with the scene. Entries older than kStaleSeconds since they were made go at
// the next Get; a clean unloads unused assets after each model, then requests a full garbage
// collection. Also hosts routines that must outlive a hidden shop screen (StartDelay).
#include "game/core/scene_instance.h"
#include "game/level/keyed_pool.h"

class ObjRoleManager : public KeyedPool {
public:
    using ObjRole = Entry;

    // The first manager awoken; null once it is destroyed.
    static inline ObjRoleManager* Instance = nullptr;

    static constexpr double kStaleSeconds = 10.0;

    ObjRoleManager()
        : KeyedPool({.name = "ObjRoleManager",
                     .staleSeconds = kStaleSeconds,
                     .onePerKey = true,
                     .stampOnHandOut = false,
                     .afterEachEntry = Release::UnloadUnused,
                     .afterClean = Release::CollectGarbage}) {}
    void OnAwake() override;
    void OnDestroy() override;

private:
    SceneInstance<ObjRoleManager> mSlot{Instance, this};
};
