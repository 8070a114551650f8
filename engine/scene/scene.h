#pragma once
// The scene: root nodes, component lifecycle, deferred destruction, lookups by path and tag.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/node.h"

namespace eng {

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // New node, last child of `parent` (null: a root). Active.
    Node* CreateNode(std::string name, Node* parent = nullptr);
    // Deferred: the node (with its subtree) or component goes at the end of the frame.
    // Its OnDisable runs now; it no longer updates.
    void Destroy(Node* node);
    void Destroy(Component* component);
    // Runs OnDestroy and frees everything destroyed this frame. Called by the frame loop.
    void FlushDestroyed();

    // The component starts over as if just added: it moves to the end of the update order and
    // its OnStart runs again before its next update (pools reuse objects as new ones). During
    // an update pass this takes effect when the pass ends.
    void Renew(Component& component);

    // Marks a root node to survive Reload().
    void DontDestroyOnLoad(Node* node);
    // Destroys every root not marked persistent (the scene reload).
    void Reload();

    // "UICanvas/UIMain/StarInfo": first segment is a root name (active or not).
    Node* Find(std::string_view path) const;
    // Active nodes with this tag, in tree order.
    std::vector<Node*> FindWithTag(std::string_view tag) const;
    Node* FindFirstWithTag(std::string_view tag) const;
    std::size_t rootCount() const { return mRoots.size(); }
    Node* root(std::size_t i) const { return i < mRoots.size() ? mRoots[i].get() : nullptr; }

    // Frame steps, called by the frame loop (tests may call them directly).
    void Update();
    void LateUpdate();

    // Handle resolution (NodeRef and Ref<T> use these).
    Node* Resolve(Handle h) const { return mNodes.Get(h); }
    Component* ResolveComponent(Handle h) const { return mComponentTable.Get(h); }

    // Visits every node depth-first (inactive ones too).
    void ForEachNode(const std::function<void(Node&)>& fn) const;

    // Services that bind work to nodes (routines) listen here: called for each node that stops
    // being active in the hierarchy (deactivated or destroyed), and for each node freed.
    std::vector<std::function<void(Node&)>> onNodeDeactivated;
    std::vector<std::function<void(Node&)>> onNodeDestroyed;

    std::size_t nodeCount() const { return mNodeCount; }

private:
    friend class Node;
    friend class Component;
    void Register(Node& node);
    void Unregister(Node& node);
    void RegisterComponent(Component& c);
    void AwakeAndEnable(Component& c);
    void DisableComponent(Component& c);
    void MarkDestroyed(Node& node);
    void ReleaseNode(Node& node);
    std::vector<std::unique_ptr<Node>>& SiblingsOf(Node& node);
    // One update pass: `visit` sees, in creation order, every entry of mUpdateList that can be
    // active and enabled, and may skip the rest (the check stays with the caller).
    template <class Visit>
    void Walk(std::vector<std::size_t>& live, Visit&& visit);
    void RebuildLive(std::size_t count);
    // Brings the lists up to date for the entries noted since the last rebuild.
    void PatchLive();
    // Entry `index` may have to join or leave the lists (enabled, disabled, moved, found idle).
    void NoteLiveChange(std::size_t index);
    void ApplyRenewals();
    // Takes c's entry out of the update list in O(1), leaving a hole for Compact.
    void Unlist(Component& c);
    // Drops holes and destroyed entries, keeping the order.
    void Compact();

    HandleTable<Node> mNodes;
    HandleTable<Component> mComponentTable;
    std::vector<std::unique_ptr<Node>> mRoots;
    // Update list in creation order. Renewed and destroyed entries leave null holes, closed up
    // outside a pass once they are many (renewing a lane's rows must not cost a list walk each).
    std::vector<Component*> mUpdateList;
    std::size_t mHoles = 0;
    std::vector<Node*> mDestroyedNodes;
    std::vector<Component*> mDestroyedComponents;
    std::uint64_t mNextOrder = 1;
    std::uint64_t mTransformStamp = 0;  // hands out Node's world-cache stamps
    std::size_t mNodeCount = 0;
    bool mUpdating = false;
    // Indices into mUpdateList of the components enabled when they were built, one list per
    // pass: most components (hidden screens, pooled objects) sit disabled and most have no
    // update of their own, and a pass over them costs more than the few that do. Patched before
    // a pass for the entries enabled, disabled, moved or found idle since; rebuilt after a
    // compaction.
    std::vector<std::size_t> mLiveStart, mLiveUpdate, mLiveLate;
    bool mLiveDirty = true;  // rebuild the lists; else patch the entries in mLiveChanges
    std::vector<std::size_t> mLiveChanges;
    bool mEnabledInWalk = false;        // a component was enabled during the running pass
    std::vector<Component*> mRenewals;  // in the order asked, applied outside a pass
};

}  // namespace eng
