#pragma once
// Keyed pool of short-lived effects and the flying pickup image, keyed by template path
// ("Prefab/" + effect name, "Prefab/Img_Pickup"). Lives and dies with the scene; parked
// effects are inactive children of its node.
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

class ObjEffectManager : public eng::Component {
public:
    struct ObjEffect {
        std::string Key;
        std::deque<eng::NodeRef> mPool;  // oldest first
        eng::DateTime Time;              // created or last handed out an object
    };

    // The first manager awoken; null once it is destroyed.
    static inline ObjEffectManager* Instance = nullptr;

    void OnAwake() override;
    void OnDestroy() override;

    // Oldest effect parked under key, activated, or null (the caller instantiates one).
    eng::Node* Get(std::string_view key);
    // Parks obj under key: deactivated and moved under this node, world position kept.
    void Recovery(std::string_view key, eng::Node* obj);
    // Empties the pool; the effects are destroyed one entry per frame, each entry followed by a
    // full garbage collection request.
    void Clean();

    const std::map<std::string, ObjEffect, std::less<>>& pool() const { return mDicPool; }
    std::size_t cleanPending() const { return mCleanList.size(); }

private:
    SceneInstance<ObjEffectManager> mSlot{Instance, this};
    eng::Routine DeferredClean();

    std::map<std::string, ObjEffect, std::less<>> mDicPool;
    std::deque<ObjEffect> mCleanList;
    eng::RoutineHandle mCleanRoutine;
};
