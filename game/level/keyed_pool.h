#pragma once
// Parked scene objects by key (a template path), handed out oldest first. Parked objects are
// inactive children of this component's node. ObjEffectManager, ObjPlatformManager and
// ObjRoleManager are this pool with their own rules (KeyedPool::Rules).
//
// Cost: after warm-up, Get and Recovery allocate nothing — emptied entries keep their map
// node and their list's capacity for the next key parked.
#include <deque>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

class KeyedPool : public eng::Component {
public:
    struct Entry {
        std::string Key;
        std::vector<eng::NodeRef> mPool;  // oldest first
        eng::DateTime Time;               // see Rules::stampOnHandOut
        glm::vec3 BaseScale{0.0f};        // local scale of the object most recently parked
    };
    using Map = std::map<std::string, Entry, std::less<>>;

    // What a cleaned entry leaves behind, after each entry and after the whole clean.
    enum class Release { Nothing, CollectGarbage, UnloadUnused };

    struct Rules {
        const char* name = "KeyedPool";  // for log lines
        // Entries older than this (see stampOnHandOut) are destroyed by the next Get; 0: never.
        double staleSeconds = 0.0;
        bool onePerKey = false;      // parking another object under a held key destroys the old
        bool stampOnHandOut = true;  // Time is also set when Get hands out an object
        Release afterEachEntry = Release::Nothing;
        Release afterClean = Release::Nothing;
    };

    explicit KeyedPool(Rules rules) : mRules(rules) {}

    // Stops a deferred clean and forgets the parked objects (they are children of this node).
    void OnDestroy() override;

    // Oldest object parked under key, activated and taken out, or null (the caller makes one).
    // baseScale, when given, gets the local scale to restore ((0,0,0) when null). With stale
    // entries, first destroys those and whatever a deferred Clean has not reached yet.
    eng::Node* Get(std::string_view key, glm::vec3* baseScale = nullptr);
    // Parks obj under key: deactivated and moved under this node, world position kept.
    void Recovery(std::string_view key, eng::Node* obj);
    // Empties the pool; the objects are destroyed one entry per frame.
    void Clean();
    // Runs routine on this pool's node, which stays active while screens come and go.
    eng::RoutineHandle StartDelay(eng::Routine routine);

    const Map& pool() const { return mDicPool; }
    std::size_t cleanPending() const { return mCleanList.size(); }

private:
    eng::Routine DeferredClean();
    void DestroyEntry(Entry& entry);
    static void Free(Release what);
    void SweepStale(const eng::DateTime& now);
    // Takes the entry out of the map, keeping its node for the next key.
    Map::iterator Retire(Map::iterator it);
    Entry& EntryFor(std::string_view key);

    Rules mRules;
    Map mDicPool;
    std::vector<Map::node_type> mSpareNodes;
    std::deque<Entry> mCleanList;
    eng::RoutineHandle mCleanRoutine;
};
