/*
 * Keeps used scene objects for reuse instead of destroying them. Recovery files an object under
 * its key and Get takes the oldest usable one out again; an entry emptied that way leaves the map,
 * and its map node waits in mSpareNodes until EntryFor needs one for a new key. Clean moves the
 * entries to mCleanList, which DeferredClean works off over several frames, while SweepStale uses
 * the same list but empties it at once.
 */
#include "game/level/keyed_pool.h"

#include <utility>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

void KeyedPool::OnDestroy() {
    StopRoutine(mCleanRoutine);  // it runs on the node, which may outlive this component
    mDicPool.clear();
    mCleanList.clear();
}

void KeyedPool::Free(Release what) {
    eng::Resources* res = eng::svc().resources;
    if (!res) return;
    if (what == Release::CollectGarbage) res->CollectGarbage();
    if (what == Release::UnloadUnused) res->UnloadUnused();
}

void KeyedPool::DestroyEntry(Entry& entry) {
    for (const eng::NodeRef& ref : entry.mPool)
        if (eng::Node* obj = ref.get()) obj->scene().Destroy(obj);
    entry.mPool.clear();
    Free(mRules.afterEachEntry);
}

// The successor is taken before extract, which invalidates it for further iteration over the map.
// Callers must be done with the entry by then or have moved its contents out.
KeyedPool::Map::iterator KeyedPool::Retire(Map::iterator it) {
    auto next = std::next(it);
    mSpareNodes.push_back(mDicPool.extract(it));
    return next;
}

KeyedPool::Entry& KeyedPool::EntryFor(std::string_view key) {
    if (auto it = mDicPool.find(key); it != mDicPool.end()) return it->second;
    Map::iterator it;
    if (mSpareNodes.empty()) {
        it = mDicPool.try_emplace(std::string(key)).first;
    } else {
        // A map key can be changed only while its node is outside the map. Assigning into the old
        // string reuses its buffer, and the insert cannot collide because the find above missed
        // this key.
        Map::node_type spare = std::move(mSpareNodes.back());
        mSpareNodes.pop_back();
        spare.key().assign(key);
        it = mDicPool.insert(std::move(spare)).position;
    }
    Entry& entry = it->second;
    // A reused node still carries the data of its previous key, so each field is set anew; clear
    // keeps the capacity the list has.
    entry.Key.assign(key);
    entry.mPool.clear();
    entry.BaseScale = glm::vec3(0.0f);
    entry.Time = eng::Now();
    return entry;
}

void KeyedPool::SweepStale(const eng::DateTime& now) {
    for (auto it = mDicPool.begin(); it != mDicPool.end();) {
        // Strictly greater: with staleSeconds 60, an entry 60 s old stays and one 61 s old goes.
        if (now.SecondsSince(it->second.Time) > mRules.staleSeconds) {
            mCleanList.push_back(std::move(it->second));
            it = Retire(it);
        } else {
            ++it;
        }
    }
    // A deferred clean still running finds the list empty at its next step and ends.
    for (Entry& entry : mCleanList) DestroyEntry(entry);
    mCleanList.clear();
}

eng::Node* KeyedPool::Get(std::string_view key, glm::vec3* baseScale) {
    if (baseScale) *baseScale = glm::vec3(0.0f);
    const bool sweeps = mRules.staleSeconds > 0.0;
    // The clock is read only when a rule needs it.
    const eng::DateTime now = sweeps || mRules.stampOnHandOut ? eng::Now() : eng::DateTime{};
    // Runs before the lookup, so the requested key's own entry can be swept too and Get then
    // returns null.
    if (sweeps) SweepStale(now);

    auto it = mDicPool.find(key);
    if (it == mDicPool.end()) return nullptr;
    Entry& entry = it->second;
    if (mRules.stampOnHandOut) entry.Time = now;
    eng::Node* obj = nullptr;
    std::size_t taken = 0;
    // Dead objects are counted in taken as well, so the erase below drops them with the one handed
    // out: from [dead, A, B] taken ends at 2, A is returned and [B] remains.
    while (!obj && taken < entry.mPool.size()) {
        obj = entry.mPool[taken++].get();
        if (obj && obj->destroyPending()) obj = nullptr;
        if (!obj)
            eng::Log::Warning(eng::Cat(mRules.name, ": an object parked under \"", key,
                                       "\" was destroyed while parked; skipped"));
    }
    // The lists are a few objects long: shifting beats a ring that must also grow.
    entry.mPool.erase(entry.mPool.begin(),
                      entry.mPool.begin() + static_cast<std::ptrdiff_t>(taken));
    if (obj) {
        if (baseScale) *baseScale = entry.BaseScale;
        obj->SetActive(true);
    }
    // Comes last because entry refers into the node that Retire takes away. It also applies when
    // the parked objects all proved dead and obj is null.
    if (entry.mPool.empty()) Retire(it);
    return obj;
}

void KeyedPool::Recovery(std::string_view key, eng::Node* obj) {
    if (!obj) {
        eng::Log::Warning(
            eng::Cat(mRules.name, ".Recovery(\"", key, "\"): null object; nothing parked"));
        return;
    }
    // Either case would make the node its own ancestor when obj is moved under it.
    if (obj == &node() || node().IsChildOf(obj)) {
        eng::Log::Warning(eng::Cat(mRules.name, ".Recovery(\"", key,
                                   "\"): cannot park the manager's own node or an ancestor"));
        return;
    }
    // An entry that already exists keeps its Time, so parking another object does not make it
    // younger.
    Entry& entry = EntryFor(key);
    if (mRules.onePerKey) {
        // Nothing could ever get a replaced object back.
        for (const eng::NodeRef& ref : entry.mPool)
            if (eng::Node* held = ref.get(); held && held != obj) held->scene().Destroy(held);
        entry.mPool.clear();
    }
    entry.mPool.push_back(obj);
    obj->SetActive(false);
    // Read before the move, since keeping the world placement under a new parent may rewrite the
    // local scale.
    entry.BaseScale = obj->localScale();
    obj->SetParent(&node(), true);
}

void KeyedPool::Clean() {
    // The map is empty after this loop, so a Get right after Clean finds nothing even though the
    // objects are still waiting to be destroyed.
    for (auto it = mDicPool.begin(); it != mDicPool.end();) {
        mCleanList.push_back(std::move(it->second));
        it = Retire(it);
    }
    if (mCleanList.empty()) return;
    // One routine at a time: a running one also takes the entries just added.
    const eng::RoutineScheduler* routines = eng::svc().routines;
    if (routines && routines->IsRunning(mCleanRoutine)) return;
    mCleanRoutine = StartRoutine(DeferredClean());
    if (!mCleanRoutine && !mCleanList.empty()) {
        // No scheduler or an inactive node (logged by StartRoutine): clean at once instead.
        for (Entry& entry : mCleanList) DestroyEntry(entry);
        mCleanList.clear();
        Free(mRules.afterClean);
    }
}

eng::RoutineHandle KeyedPool::StartDelay(eng::Routine routine) {
    return StartRoutine(std::move(routine));
}

eng::Routine KeyedPool::DeferredClean() {
    // The list is tested again after each frame because Clean may have added entries and
    // SweepStale may have emptied it. Three entries take three steps, and the final release
    // follows on the fourth.
    while (!mCleanList.empty()) {
        DestroyEntry(mCleanList.front());
        mCleanList.pop_front();
        co_await eng::NextFrame();
    }
    Free(mRules.afterClean);
}
