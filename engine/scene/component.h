#pragma once
// Base of everything that lives on a node.
//
// Hook order (one place, enforced by Scene):
//   OnAwake   once, when the component first finds its node active in the hierarchy
//             (at AddComponent time if the node is active; else at its first activation).
//   OnEnable  after OnAwake, and each time node+component become active-and-enabled again.
//   OnStart   once, before the component's first OnUpdate (deferred to the next update pass).
//   OnUpdate / OnLateUpdate  each frame while active and enabled, in creation order.
//   OnDisable when node or component stops being active-and-enabled (also before destroy).
//   OnDestroy once, at the end of the frame the component or its node was destroyed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <typeinfo>

#include "engine/scene/handle.h"

namespace eng {

class Node;
class Routine;
struct RoutineHandle;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual void OnAwake() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // A component that does not override these is left out of the passes after its first call.
    virtual void OnUpdate() { mSkipsUpdate = true; }
    virtual void OnLateUpdate() { mSkipsLateUpdate = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    Node& node() const { return *mNode; }
    bool enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;

    // Registered type name (set by the registry or AddComponent); empty for unregistered types.
    const std::string& typeName() const { return mTypeName; }
    Handle handle() const { return mHandle; }
    // The component's own (most derived) type; null until it is attached to a node.
    const std::type_info* dynamicType() const { return mType; }

    // Delayed routines run on this component's node; they stop when the node is deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class Node;
    friend class Scene;
    friend class TypeRegistry;
    Node* mNode = nullptr;
    Handle mHandle;
    const std::type_info* mType = nullptr;
    std::string mTypeName;
    std::uint64_t mOrder = 0;             // creation order, for update order
    std::size_t mListIndex = kNotListed;  // where it sits in Scene's update list
    static constexpr std::size_t kNotListed = static_cast<std::size_t>(-1);
    bool mEnabled = true;
    bool mAwoken = false;
    bool mStarted = false;
    bool mEnabledCalled = false;  // OnEnable delivered and OnDisable not yet
    bool mDestroyed = false;
    bool mRenewing = false;  // waits in Scene::mRenewals
    bool mSkipsUpdate = false, mSkipsLateUpdate = false;
};

}  // namespace eng
