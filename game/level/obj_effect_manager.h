#pragma once
// Keyed pool of short-lived effects and the flying pickup image, keyed by template path
// ("Prefab/" + effect name, "Prefab/Img_Pickup"). Lives and dies with the scene; no stale
// sweep; a clean requests a full garbage collection after each entry.
#include "game/core/scene_instance.h"
#include "game/level/keyed_pool.h"

class ObjEffectManager : public KeyedPool {
public:
    using ObjEffect = Entry;

    // The first manager awoken; null once it is destroyed.
    static inline ObjEffectManager* Instance = nullptr;

    ObjEffectManager()
        : KeyedPool({.name = "ObjEffectManager", .afterEachEntry = Release::CollectGarbage}) {}
    void OnAwake() override;
    void OnDestroy() override;

private:
    SceneInstance<ObjEffectManager> mSlot{Instance, this};
};
