#pragma once
// Pool of role (ball) models, one parked model per key (template path of the role's model).
// Lives and dies with the scene; the parked model is an inactive child of its node. Also hosts
// routines that must outlive a hidden shop screen (StartDelay).
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

class ObjRoleManager : public eng::Component {
public:
    struct ObjRole {
        std::string Key;
        eng::NodeRef mObjRole;  // the parked model, or none
        eng::DateTime Time;     // when the entry was created
    };

    // The first manager awoken; null once it is destroyed.
    static inline ObjRoleManager* Instance = nullptr;

    // Entries older than this are destroyed by the next Get.
    static constexpr double kStaleSeconds = 10.0;

    void OnAwake() override;
    void OnDestroy() override;

    // The model parked under key, activated and taken out of the pool, or null. First destroys
    // stale entries and whatever a deferred Clean has not reached yet, unloading unused assets
    // after each.
    eng::Node* Get(std::string_view key);
    // Parks obj under key: deactivated and moved under this node. A different model already
    // parked under key is destroyed, since nothing could ever get it back.
    void Recovery(std::string_view key, eng::Node* obj);
    // Empties the pool; one model is destroyed per frame (unloading unused assets after each),
    // then a full garbage collection is requested.
    void Clean();
    // Runs routine on this manager's node, which stays active while screens come and go.
    eng::RoutineHandle StartDelay(eng::Routine routine);

    const std::map<std::string, ObjRole, std::less<>>& pool() const { return mDicPool; }
    std::size_t cleanPending() const { return mCleanList.size(); }

private:
    SceneInstance<ObjRoleManager> mSlot{Instance, this};
    eng::Routine DeferredClean();

    std::map<std::string, ObjRole, std::less<>> mDicPool;
    std::deque<ObjRole> mCleanList;
    eng::RoutineHandle mCleanRoutine;
};
