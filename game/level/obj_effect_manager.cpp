#include "game/level/obj_effect_manager.h"

#include <utility>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

eng::DateTime Now() {
    if (const eng::Clock* clock = eng::svc().clock) return clock->Now();
    eng::Log::Warning("ObjEffectManager: no clock in svc(); entries are stamped 1970-01-01");
    return {};
}

void DestroyObjects(ObjEffectManager::ObjEffect& entry) {
    for (const eng::NodeRef& ref : entry.mPool)
        if (eng::Node* obj = ref.get()) obj->scene().Destroy(obj);
    entry.mPool.clear();
    if (eng::Resources* res = eng::svc().resources) res->CollectGarbage();
}

}  // namespace

void ObjEffectManager::OnAwake() { mSlot.Claim(); }

void ObjEffectManager::OnDestroy() {
    mSlot.Release();
    StopRoutine(mCleanRoutine);
    // The parked effects are children of this node and go with it.
    mDicPool.clear();
    mCleanList.clear();
}

eng::Node* ObjEffectManager::Get(std::string_view key) {
    auto it = mDicPool.find(key);
    if (it == mDicPool.end()) return nullptr;
    ObjEffect& entry = it->second;
    entry.Time = Now();
    eng::Node* obj = nullptr;
    while (!obj && !entry.mPool.empty()) {
        obj = entry.mPool.front().get();
        entry.mPool.pop_front();
        if (obj && obj->destroyPending()) obj = nullptr;
        if (!obj)
            eng::Log::Warning(eng::Cat("ObjEffectManager: an effect parked under \"", key,
                                       "\" was destroyed while parked; skipped"));
    }
    if (obj) obj->SetActive(true);
    if (entry.mPool.empty()) mDicPool.erase(it);
    return obj;
}

void ObjEffectManager::Recovery(std::string_view key, eng::Node* obj) {
    if (!obj) {
        eng::Log::Warning(
            eng::Cat("ObjEffectManager.Recovery(\"", key, "\"): null object; nothing parked"));
        return;
    }
    if (obj == &node() || node().IsChildOf(obj)) {
        eng::Log::Warning(eng::Cat("ObjEffectManager.Recovery(\"", key,
                                   "\"): cannot park the manager's own node or an ancestor"));
        return;
    }
    auto [it, added] = mDicPool.try_emplace(std::string(key));
    if (added) {
        it->second.Key = key;
        it->second.Time = Now();
    }
    it->second.mPool.push_back(obj);
    obj->SetActive(false);
    obj->SetParent(&node(), true);
}

void ObjEffectManager::Clean() {
    for (auto& [key, entry] : mDicPool) mCleanList.push_back(std::move(entry));
    mDicPool.clear();
    if (mCleanList.empty()) return;
    // One routine at a time: a running one also takes the entries just added.
    const eng::RoutineScheduler* routines = eng::svc().routines;
    if (routines && routines->IsRunning(mCleanRoutine)) return;
    mCleanRoutine = StartRoutine(DeferredClean());
    if (!mCleanRoutine && !mCleanList.empty()) {
        // No scheduler or an inactive node (logged by StartRoutine): clean at once instead.
        for (ObjEffect& entry : mCleanList) DestroyObjects(entry);
        mCleanList.clear();
    }
}

eng::Routine ObjEffectManager::DeferredClean() {
    while (!mCleanList.empty()) {
        DestroyObjects(mCleanList.front());
        mCleanList.pop_front();
        co_await eng::NextFrame();
    }
}
