#include "game/level/obj_role_manager.h"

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
    eng::Log::Warning("ObjRoleManager: no clock in svc(); entries are stamped 1970-01-01");
    return {};
}

void DestroyObject(ObjRoleManager::ObjRole& entry) {
    if (eng::Node* obj = entry.mObjRole.get()) obj->scene().Destroy(obj);
    entry.mObjRole = {};
    if (eng::Resources* res = eng::svc().resources) res->UnloadUnused();
}

}  // namespace

void ObjRoleManager::OnAwake() { mSlot.Claim(); }

void ObjRoleManager::OnDestroy() {
    mSlot.Release();
    StopRoutine(mCleanRoutine);
}

eng::Node* ObjRoleManager::Get(std::string_view key) {
    const eng::DateTime now = Now();
    for (auto it = mDicPool.begin(); it != mDicPool.end();) {
        if (now.SecondsSince(it->second.Time) > kStaleSeconds) {
            mCleanList.push_back(std::move(it->second));
            it = mDicPool.erase(it);
        } else {
            ++it;
        }
    }
    for (ObjRole& entry : mCleanList) DestroyObject(entry);
    mCleanList.clear();

    auto it = mDicPool.find(key);
    if (it == mDicPool.end()) return nullptr;
    eng::Node* obj = it->second.mObjRole.get();
    mDicPool.erase(it);
    if (!obj || obj->destroyPending()) {
        eng::Log::Warning(eng::Cat("ObjRoleManager: the model parked under \"", key,
                                   "\" was destroyed while parked; returning none"));
        return nullptr;
    }
    obj->SetActive(true);
    return obj;
}

void ObjRoleManager::Recovery(std::string_view key, eng::Node* obj) {
    if (!obj) {
        eng::Log::Warning(
            eng::Cat("ObjRoleManager.Recovery(\"", key, "\"): null object; nothing parked"));
        return;
    }
    if (obj == &node() || node().IsChildOf(obj)) {
        eng::Log::Warning(eng::Cat("ObjRoleManager.Recovery(\"", key,
                                   "\"): cannot park the manager's own node or an ancestor"));
        return;
    }
    obj->SetActive(false);
    auto [it, added] = mDicPool.try_emplace(std::string(key));
    if (added) {
        it->second.Key = key;
        it->second.Time = Now();
    }
    eng::Node* held = it->second.mObjRole.get();
    if (held && held != obj) held->scene().Destroy(held);
    it->second.mObjRole = obj;
    obj->SetParent(&node(), true);
}

void ObjRoleManager::Clean() {
    for (auto& [key, entry] : mDicPool) mCleanList.push_back(std::move(entry));
    mDicPool.clear();
    if (mCleanList.empty()) return;
    // One routine at a time: a running one also takes the entries just added.
    const eng::RoutineScheduler* routines = eng::svc().routines;
    if (routines && routines->IsRunning(mCleanRoutine)) return;
    mCleanRoutine = StartRoutine(DeferredClean());
    if (!mCleanRoutine && !mCleanList.empty()) {
        // No scheduler or an inactive node (logged by StartRoutine): clean at once instead.
        for (ObjRole& entry : mCleanList) DestroyObject(entry);
        mCleanList.clear();
        if (eng::Resources* res = eng::svc().resources) res->CollectGarbage();
    }
}

eng::RoutineHandle ObjRoleManager::StartDelay(eng::Routine routine) {
    return StartRoutine(std::move(routine));
}

eng::Routine ObjRoleManager::DeferredClean() {
    while (!mCleanList.empty()) {
        DestroyObject(mCleanList.front());
        mCleanList.pop_front();
        co_await eng::NextFrame();
    }
    if (eng::Resources* res = eng::svc().resources) res->CollectGarbage();
}
