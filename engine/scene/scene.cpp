#include "engine/scene/scene.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/services.h"

namespace eng {

namespace {
// Past this many changes between two passes a rebuild is the cheaper way.
constexpr std::size_t kMostLiveChanges = 256;
}  // namespace

Scene::Scene() { mLiveChanges.reserve(kMostLiveChanges); }

Scene::~Scene() {
    // Tear down without running hooks into half-destroyed neighbours: disable, destroy, free.
    for (auto& r : mRoots)
        if (!r->mDestroyPending) Destroy(r.get());
    FlushDestroyed();
}

Node* Scene::CreateNode(std::string name, Node* parent) {
    auto owned = std::unique_ptr<Node>(new Node(*this, std::move(name)));
    Node* node = owned.get();
    node->mParent = parent;
    node->mInHierarchy = !parent || parent->mInHierarchy;
    (parent ? parent->mChildren : mRoots).push_back(std::move(owned));
    Register(*node);
    return node;
}

void Scene::Register(Node& node) {
    node.mHandle = mNodes.Add(&node);
    ++mNodeCount;
}

void Scene::Unregister(Node& node) {
    mNodes.Remove(node.mHandle);
    --mNodeCount;
}

void Scene::RegisterComponent(Component& c) {
    c.mHandle = mComponentTable.Add(&c);
    c.mOrder = mNextOrder++;
    c.mListIndex = mUpdateList.size();
    mUpdateList.push_back(&c);
}

void Scene::Unlist(Component& c) {
    if (c.mListIndex == Component::kNotListed) return;
    NoteLiveChange(c.mListIndex);
    mUpdateList[c.mListIndex] = nullptr;
    c.mListIndex = Component::kNotListed;
    ++mHoles;
}

void Scene::Compact() {
    std::size_t kept = 0;
    for (Component* u : mUpdateList) {
        if (!u) continue;
        if (u->mDestroyed) {
            u->mListIndex = Component::kNotListed;
            continue;
        }
        u->mListIndex = kept;
        mUpdateList[kept++] = u;
    }
    mUpdateList.resize(kept);
    mHoles = 0;
    mLiveDirty = true;
    mLiveChanges.clear();
}

void Scene::NoteLiveChange(std::size_t index) {
    if (mLiveDirty || index == Component::kNotListed) return;
    if (mLiveChanges.size() == kMostLiveChanges) {
        mLiveDirty = true;
        mLiveChanges.clear();
        return;
    }
    mLiveChanges.push_back(index);
}

void Scene::AwakeAndEnable(Component& c) {
    if (c.mDestroyed) return;
    if (!c.mAwoken) {
        c.mAwoken = true;
        c.OnAwake();
    }
    // OnAwake may have deactivated the node, disabled the component or destroyed it.
    if (c.mDestroyed || !c.mEnabled || c.mEnabledCalled || !c.mNode->activeInHierarchy()) return;
    c.mEnabledCalled = true;
    NoteLiveChange(c.mListIndex);
    if (mUpdating) mEnabledInWalk = true;
    c.OnEnable();
}

void Scene::DisableComponent(Component& c) {
    if (!c.mEnabledCalled) return;
    c.mEnabledCalled = false;
    NoteLiveChange(c.mListIndex);
    c.OnDisable();
}

void Component::SetEnabled(bool enabled) {
    if (mEnabled == enabled) return;
    mEnabled = enabled;
    if (!mNode || mDestroyed) return;
    if (enabled) {
        if (mNode->activeInHierarchy()) mNode->scene().AwakeAndEnable(*this);
    } else {
        mNode->scene().DisableComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const {
    return mNode && !mDestroyed && mEnabled && mAwoken && mNode->activeInHierarchy();
}

void Scene::Renew(Component& c) {
    if (c.mDestroyed || c.mRenewing || c.mNode->mScene != this) return;
    c.mRenewing = true;
    mRenewals.push_back(&c);
    if (!mUpdating) ApplyRenewals();
}

void Scene::ApplyRenewals() {
    if (mRenewals.empty()) return;
    for (Component* c : mRenewals) {
        c->mRenewing = false;
        Unlist(*c);
        if (c->mDestroyed) continue;
        c->mStarted = false;
        c->mOrder = mNextOrder++;
        c->mListIndex = mUpdateList.size();
        mUpdateList.push_back(c);
        NoteLiveChange(c->mListIndex);
    }
    mRenewals.clear();
    // Amortised: a compaction every size/2 holes keeps a renewal O(1).
    if (mHoles > 64 && mHoles * 2 > mUpdateList.size()) Compact();
}

void Scene::Destroy(Component* c) {
    if (!c || c->mDestroyed) return;
    DisableComponent(*c);
    c->mDestroyed = true;
    mDestroyedComponents.push_back(c);
}

void Scene::MarkDestroyed(Node& node) {
    node.mDestroyPending = true;
    for (auto& c : node.mComponents) {
        if (c->mDestroyed) continue;
        DisableComponent(*c);
        c->mDestroyed = true;
    }
    for (auto& ch : node.mChildren)
        if (!ch->mDestroyPending) MarkDestroyed(*ch);
}

void Scene::Destroy(Node* node) {
    if (!node || node->mDestroyPending) return;
    const bool wasActive = node->activeInHierarchy();
    MarkDestroyed(*node);
    if (wasActive && !onNodeDeactivated.empty()) {
        // Routines and tweens bound to the subtree stop now, not at the end of the frame.
        std::function<void(Node&)> visit = [&](Node& n) {
            for (auto& fn : onNodeDeactivated) fn(n);
            for (auto& ch : n.mChildren) visit(*ch);
        };
        visit(*node);
    }
    mDestroyedNodes.push_back(node);
}

void Scene::ReleaseNode(Node& node) {
    for (auto& ch : node.mChildren) ReleaseNode(*ch);
    for (auto& c : node.mComponents) {
        c->OnDestroy();
        mComponentTable.Remove(c->mHandle);
    }
    for (auto& fn : onNodeDestroyed) fn(node);
    Unregister(node);
}

void Scene::FlushDestroyed() {
    if (mUpdating) return;  // the frame loop calls this after the update walk
    // OnDestroy may destroy more; loop until quiet.
    while (!mDestroyedNodes.empty() || !mDestroyedComponents.empty()) {
        std::vector<Component*> comps;
        comps.swap(mDestroyedComponents);
        for (Component* c : comps) {
            // Components of nodes being destroyed are handled with their node.
            if (c->mNode->mDestroyPending) continue;
            c->OnDestroy();
            mComponentTable.Remove(c->mHandle);
            auto& list = c->mNode->mComponents;
            Unlist(*c);
            list.erase(
                std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }),
                list.end());
        }
        std::vector<Node*> nodes;
        nodes.swap(mDestroyedNodes);
        // A node whose ancestor is also destroyed is freed with the ancestor. Sets keep this
        // linear: a level tear-down destroys thousands of nodes at once.
        const std::unordered_set<Node*> batch(nodes.begin(), nodes.end());
        auto ancestorGoing = [&batch](const Node* n) {
            for (Node* p = n->mParent; p; p = p->mParent)
                if (p->mDestroyPending && batch.contains(p)) return true;
            return false;
        };
        std::vector<Node*> tops;
        for (Node* n : nodes)
            if (!ancestorGoing(n)) tops.push_back(n);
        for (Node* n : tops) ReleaseNode(*n);
        // Drop the update entries of every destroyed component before memory goes.
        if (!tops.empty()) Compact();
        std::unordered_set<std::vector<std::unique_ptr<Node>>*> lists;
        for (Node* n : tops) lists.insert(&SiblingsOf(*n));
        const std::unordered_set<Node*> topSet(tops.begin(), tops.end());
        for (auto* sib : lists)
            std::erase_if(*sib, [&topSet](const std::unique_ptr<Node>& p) {
                return topSet.contains(p.get());
            });
    }
}

std::vector<std::unique_ptr<Node>>& Scene::SiblingsOf(Node& node) {
    return node.mParent ? node.mParent->mChildren : mRoots;
}

void Scene::DontDestroyOnLoad(Node* node) {
    if (!node) return;
    if (node->mParent) node->SetParent(nullptr, true);
    node->mPersistent = true;
}

void Scene::Reload() {
    for (auto& r : mRoots)
        if (!r->mPersistent) Destroy(r.get());
    FlushDestroyed();
}

Node* Scene::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& r : mRoots) {
        if (r->mName == first && !r->mDestroyPending) {
            if (slash == std::string_view::npos) return r.get();
            if (Node* n = r->Find(path.substr(slash + 1))) return n;
        }
    }
    return nullptr;
}

std::vector<Node*> Scene::FindWithTag(std::string_view tag) const {
    std::vector<Node*> out;
    std::function<void(Node&)> visit = [&](Node& n) {
        if (!n.mActive || n.mDestroyPending) return;
        if (n.mTag == tag) out.push_back(&n);
        for (auto& ch : n.mChildren) visit(*ch);
    };
    for (auto& r : mRoots) visit(*r);
    return out;
}

Node* Scene::FindFirstWithTag(std::string_view tag) const {
    auto all = FindWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

void Scene::ForEachNode(const std::function<void(Node&)>& fn) const {
    std::function<void(Node&)> visit = [&](Node& n) {
        fn(n);
        for (std::size_t i = 0; i < n.mChildren.size(); ++i) visit(*n.mChildren[i]);
    };
    for (std::size_t i = 0; i < mRoots.size(); ++i) visit(*mRoots[i]);
}

void Scene::RebuildLive(std::size_t count) {
    mLiveStart.clear();
    mLiveUpdate.clear();
    mLiveLate.clear();
    // Room for every entry at once: the lists then grow only when the update list does, not
    // whenever more of its entries happen to be waiting to start.
    for (auto* live : {&mLiveStart, &mLiveUpdate, &mLiveLate}) live->reserve(count);
    mLiveChanges.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const Component* c = mUpdateList[i];
        if (!c || !c->mEnabledCalled) continue;
        if (!c->mStarted) mLiveStart.push_back(i);
        if (!c->mSkipsUpdate) mLiveUpdate.push_back(i);
        if (!c->mSkipsLateUpdate) mLiveLate.push_back(i);
    }
    mLiveDirty = false;
}

void Scene::PatchLive() {
    // Each changed entry is taken out of the lists and put back where it now belongs, so the
    // lists end as a rebuild would make them.
    for (const std::size_t i : mLiveChanges) {
        const Component* c = i < mUpdateList.size() ? mUpdateList[i] : nullptr;
        const bool on = c && c->mEnabledCalled;
        auto place = [i](std::vector<std::size_t>& live, bool want) {
            const auto at = std::lower_bound(live.begin(), live.end(), i);
            const bool there = at != live.end() && *at == i;
            if (there && !want)
                live.erase(at);
            else if (!there && want)
                live.insert(at, i);
        };
        place(mLiveStart, on && !c->mStarted);
        place(mLiveUpdate, on && !c->mSkipsUpdate);
        place(mLiveLate, on && !c->mSkipsLateUpdate);
    }
    mLiveChanges.clear();
}

template <class Visit>
void Scene::Walk(std::vector<std::size_t>& live, Visit&& visit) {
    mUpdating = true;
    // Components added during the pass wait for the next frame; index-based so appends are safe.
    const std::size_t count = mUpdateList.size();
    if (mLiveDirty)
        RebuildLive(count);
    else if (!mLiveChanges.empty())
        PatchLive();
    mEnabledInWalk = false;
    std::size_t next = 0;  // first entry of mUpdateList the pass has not reached
    for (std::size_t k = 0; k < live.size() && !mEnabledInWalk; ++k) {
        const std::size_t i = live[k];
        if (i >= count) break;
        next = i + 1;
        visit(mUpdateList[i]);
    }
    // Something was enabled mid-pass and the list does not know it: the rest of the pass visits
    // every entry, so a component enabled ahead of the walk still runs this frame.
    if (mEnabledInWalk)
        for (std::size_t i = next; i < count && i < mUpdateList.size(); ++i) visit(mUpdateList[i]);
    mUpdating = false;
    ApplyRenewals();
}

void Scene::Update() {
    // Every pending OnStart of the frame runs before any OnUpdate, so a Start may prepare what
    // another component's first Update reads.
    Walk(mLiveStart, [](Component* c) {
        if (c && !c->mStarted && c->mEnabledCalled && c->isActiveAndEnabled()) {
            c->mStarted = true;
            c->OnStart();
        }
    });
    if (!mLiveDirty)
        std::erase_if(mLiveStart, [this](std::size_t i) {
            return i >= mUpdateList.size() || !mUpdateList[i] || mUpdateList[i]->mStarted;
        });
    Walk(mLiveUpdate, [this](Component* c) {
        if (c && !c->mSkipsUpdate && c->mStarted && c->mEnabledCalled && c->isActiveAndEnabled()) {
            c->OnUpdate();
            if (c->mSkipsUpdate) NoteLiveChange(c->mListIndex);
        }
    });
}

void Scene::LateUpdate() {
    Walk(mLiveLate, [this](Component* c) {
        if (c && !c->mSkipsLateUpdate && c->mStarted && c->mEnabledCalled &&
            c->isActiveAndEnabled()) {
            c->OnLateUpdate();
            if (c->mSkipsLateUpdate) NoteLiveChange(c->mListIndex);
        }
    });
}

}  // namespace eng
