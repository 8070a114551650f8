#pragma once
// Keyed pool of platform skin models, keyed by template path ("Prefab/Platform/" + model).
// Lives on a scene node that survives scene reloads. Also hosts routines that must outlive a
// hidden shop screen (StartDelay).
#include "game/core/scene_instance.h"
#include "game/level/keyed_pool.h"

class ObjPlatformManager : public KeyedPool {
public:
    using ObjPlatform = Entry;

    // The first manager awoken; null once it is destroyed.
    static inline ObjPlatformManager* Instance = nullptr;

    // Entries untouched for longer than this are destroyed by the next Get.
    static constexpr double kStaleSeconds = 10.0;

    ObjPlatformManager()
        : KeyedPool({.name = "ObjPlatformManager", .staleSeconds = kStaleSeconds}) {}
    void OnAwake() override;
    void OnDestroy() override;

    // Oldest model parked under key, activated, or null (the caller instantiates one);
    // baseScale gets the local scale to restore, (0,0,0) when null.
    eng::Node* Get(std::string_view key, glm::vec3& baseScale) {
        return KeyedPool::Get(key, &baseScale);
    }

private:
    SceneInstance<ObjPlatformManager> mSlot{Instance, this};
};
