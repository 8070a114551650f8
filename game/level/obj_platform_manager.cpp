#include "game/level/obj_platform_manager.h"

#include <utility>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace {

eng::DateTime Now() {
    if (const eng::Clock* clock = eng::svc().clock) return clock->Now();
    eng::Log::Warning("ObjPlatformManager: no clock in svc(); entries are stamped 1970-01-01");
    return {};
}

void DestroyObjects(ObjPlatformManager::ObjPlatform& entry) {
    for (const eng::NodeRef& ref : entry.mPool)
        if (eng::Node* obj = ref.get()) obj->scene().Destroy(obj);
    entry.mPool.clear();
}

}  // namespace

void ObjPlatformManager::OnAwake() {
    if (!mSlot.Claim()) return;
    // Parked models are children of this node, so they survive a reload with it.
    node().scene().DontDestroyOnLoad(&node());
}

void ObjPlatformManager::OnDestroy() {
    mSlot.Release();
    StopRoutine(mCleanRoutine);  // it runs on the node, which may outlive this component
}

eng::Node* ObjPlatformManager::Get(std::string_view key, glm::vec3& baseScale) {
    baseScale = glm::vec3(0.0f);
    const eng::DateTime now = Now();
    for (auto it = mDicPool.begin(); it != mDicPool.end();) {
        if (now.SecondsSince(it->second.Time) > kStaleSeconds) {
            mCleanList.push_back(std::move(it->second));
            it = mDicPool.erase(it);
        } else {
            ++it;
        }
    }
    // A deferred clean still running finds the list empty at its next step and ends.
    for (ObjPlatform& entry : mCleanList) DestroyObjects(entry);
    mCleanList.clear();

    auto it = mDicPool.find(key);
    if (it == mDicPool.end()) return nullptr;
    ObjPlatform& entry = it->second;
    entry.Time = now;
    eng::Node* obj = nullptr;
    while (!obj && !entry.mPool.empty()) {
        obj = entry.mPool.front().get();
        entry.mPool.pop_front();
        if (obj && obj->destroyPending()) obj = nullptr;
        if (!obj)
            eng::Log::Warning(eng::Cat("ObjPlatformManager: a model parked under \"", key,
                                       "\" was destroyed while parked; skipped"));
    }
    if (obj) {
        baseScale = entry.BaseScale;
        obj->SetActive(true);
    }
    if (entry.mPool.empty()) mDicPool.erase(it);
    return obj;
}

void ObjPlatformManager::Recovery(std::string_view key, eng::Node* obj) {
    if (!obj) {
        eng::Log::Warning(
            eng::Cat("ObjPlatformManager.Recovery(\"", key, "\"): null object; nothing parked"));
        return;
    }
    if (obj == &node() || node().IsChildOf(obj)) {
        eng::Log::Warning(eng::Cat("ObjPlatformManager.Recovery(\"", key,
                                   "\"): cannot park the manager's own node or an ancestor"));
        return;
    }
    auto [it, added] = mDicPool.try_emplace(std::string(key));
    if (added) {
        it->second.Key = key;
        it->second.Time = Now();
    }
    ObjPlatform& entry = it->second;
    entry.mPool.push_back(obj);
    obj->SetActive(false);
    entry.BaseScale = obj->localScale();
    obj->SetParent(&node(), true);
}

void ObjPlatformManager::Clean() {
    for (auto& [key, entry] : mDicPool) mCleanList.push_back(std::move(entry));
    mDicPool.clear();
    if (mCleanList.empty()) return;
    // One routine at a time: a running one also takes the entries just added.
    const eng::RoutineScheduler* routines = eng::svc().routines;
    if (routines && routines->IsRunning(mCleanRoutine)) return;
    mCleanRoutine = StartRoutine(DeferredClean());
    if (!mCleanRoutine && !mCleanList.empty()) {
        // No scheduler or an inactive node (logged by StartRoutine): clean at once instead.
        for (ObjPlatform& entry : mCleanList) DestroyObjects(entry);
        mCleanList.clear();
    }
}

eng::RoutineHandle ObjPlatformManager::StartDelay(eng::Routine routine) {
    return StartRoutine(std::move(routine));
}

eng::Routine ObjPlatformManager::DeferredClean() {
    while (!mCleanList.empty()) {
        DestroyObjects(mCleanList.front());
        mCleanList.pop_front();
        co_await eng::NextFrame();
    }
}
