#pragma once
// A node of the scene tree: name, tag, layer, active flag, local transform, ordered children
// and components. A parent owns its children and a node owns its components.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/node_ref.h"

namespace eng {

class Scene;

class Node {
public:
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    const std::string& name() const { return mName; }
    void SetName(std::string name) { mName = std::move(name); }
    const std::string& tag() const { return mTag; }
    void SetTag(std::string tag) { mTag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return mTag == tag; }
    int layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }

    // --- activity ---
    bool activeSelf() const { return mActive; }
    // This node and every ancestor active; kept up to date by SetActive and SetParent (O(1)).
    bool activeInHierarchy() const { return mInHierarchy; }
    void SetActive(bool active);
    // Destroy requested; the node is removed at the end of the frame.
    bool destroyPending() const { return mDestroyPending; }

    // --- transform (local values are the truth; world values are derived) ---
    glm::vec3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(glm::vec3 p) {
        mLocalPosition = p;
        mWorldStamp = 0;
    }
    glm::quat localRotation() const { return mLocalRotation; }
    void SetLocalRotation(glm::quat q) {
        mLocalRotation = q;
        mWorldStamp = 0;
    }
    glm::vec3 localScale() const { return mLocalScale; }
    void SetLocalScale(glm::vec3 s) {
        mLocalScale = s;
        mWorldStamp = 0;
    }
    // Euler angles in degrees, applied Z then X then Y (yaw last), as scene editors show them.
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);

    glm::vec3 position() const;
    void SetPosition(glm::vec3 world);
    glm::quat rotation() const;
    void SetRotation(glm::quat world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;

    glm::mat4 LocalMatrix() const;
    // Kept between calls until this node or one above it moves (checks cost a compare a level).
    glm::mat4 WorldMatrix() const { return World(); }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 forward() const { return TransformDirection({0, 0, 1}); }
    glm::vec3 right() const { return TransformDirection({1, 0, 0}); }
    glm::vec3 up() const { return TransformDirection({0, 1, 0}); }

    // --- hierarchy ---
    Node* parent() const { return mParent; }
    std::size_t childCount() const { return mChildren.size(); }
    Node* child(std::size_t i) const { return i < mChildren.size() ? mChildren[i].get() : nullptr; }
    // Room for `count` children, for a node that takes children in and out in play.
    void ReserveChildren(std::size_t count) { mChildren.reserve(count); }
    // Moves this node under `parent` (null: to the scene root), as the last child.
    void SetParent(Node* parent, bool worldPositionStays = true);
    int siblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Path relative to this node: "A/B/C". Finds inactive nodes too.
    Node* Find(std::string_view path) const;
    // Depth-first search for a descendant (not this node) named `name`.
    Node* FindDeep(std::string_view name) const;
    bool IsChildOf(const Node* ancestor) const;
    std::string Path() const;

    // --- components ---
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds an already constructed component (used by the type registry).
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : mComponents)
            if (!c->mDestroyed)
                if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : mChildren)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : mComponents)
            if (!c->mDestroyed)
                if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (auto& ch : mChildren) ch->GetComponentsInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->mParent)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    NodeRef ref() const { return NodeRef(this); }
    Handle handle() const { return mHandle; }
    Scene& scene() const { return *mScene; }

private:
    friend class Scene;
    Node(Scene& scene, std::string name);
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool nowActive, bool origin = true);
    // Recomputes mInHierarchy here and below, before any hook can look at it.
    void RefreshInHierarchy();
    const glm::mat4& World() const;

    Scene* mScene;
    Handle mHandle;
    std::string mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActive = true;
    bool mInHierarchy = true;  // mActive of this node and all its ancestors
    bool mDestroyPending = false;
    bool mPersistent = false;  // survives Scene::Reload
    glm::vec3 mLocalPosition{0.0f};
    glm::quat mLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 mLocalScale{1.0f};
    Node* mParent = nullptr;
    // The world matrix as last worked out, and its inverse once asked for. Valid while the local
    // values are unchanged (mWorldStamp != 0) and the parent's is the one it was made from;
    // stamps are the scene's, one per computation, so a moved ancestor shows as a new stamp.
    mutable glm::mat4 mWorld{1.0f};
    mutable glm::mat4 mWorldInverse{1.0f};
    mutable std::uint64_t mWorldStamp = 0;
    mutable std::uint64_t mParentStampSeen = 0;
    mutable bool mInverseKnown = false;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
};

}  // namespace eng
