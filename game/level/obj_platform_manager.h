#pragma once
// Keyed pool of platform skin models, keyed by template path ("Prefab/Platform/" + model).
// Lives on a scene node that survives scene reloads; parked models are inactive children of it.
// Also hosts routines that must outlive a hidden shop screen (StartDelay).
#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

class ObjPlatformManager : public eng::Component {
public:
    struct ObjPlatform {
        std::string Key;
        std::deque<eng::NodeRef> mPool;  // oldest first
        eng::DateTime Time;              // created or last handed out an object
        glm::vec3 BaseScale{0.0f};       // local scale of the model most recently parked
    };

    // The first manager awoken; null once it is destroyed.
    static inline ObjPlatformManager* Instance = nullptr;

    // Entries untouched for longer than this are destroyed by the next Get.
    static constexpr double kStaleSeconds = 10.0;

    void OnAwake() override;
    void OnDestroy() override;

    // Oldest model parked under key, activated, or null (the caller instantiates one).
    // baseScale gets the local scale to restore, (0,0,0) when null. First destroys stale entries
    // and whatever a deferred Clean has not reached yet.
    eng::Node* Get(std::string_view key, glm::vec3& baseScale);
    // Parks obj under key: deactivated and moved under this node, world position kept.
    void Recovery(std::string_view key, eng::Node* obj);
    // Empties the pool; the models are destroyed one entry per frame.
    void Clean();
    // Runs routine on this manager's node, which stays active while screens come and go.
    eng::RoutineHandle StartDelay(eng::Routine routine);

    const std::map<std::string, ObjPlatform, std::less<>>& pool() const { return mDicPool; }
    std::size_t cleanPending() const { return mCleanList.size(); }

private:
    SceneInstance<ObjPlatformManager> mSlot{Instance, this};
    eng::Routine DeferredClean();

    std::map<std::string, ObjPlatform, std::less<>> mDicPool;
    std::deque<ObjPlatform> mCleanList;
    eng::RoutineHandle mCleanRoutine;
};
