/*
 * Keeps a node's place in the tree, its active state and its transform consistent, and passes
 * component hooks to the scene. World-space setters convert through the parent and end in the
 * local setters, which zero the stamp so that the next World() call rebuilds the matrix. Activity
 * changes run in two passes: flags are refreshed through the subtree first, then hooks are
 * delivered, so a hook reads settled flags. References resolve through the scene held by the
 * services, not through a stored pointer.
 */
#include "engine/scene/node.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/core/portable_math.h"
#include "engine/core/services.h"
#include "engine/scene/scene.h"

namespace eng {

namespace {

// fmod keeps the sign, so -90 comes out as -90 and is lifted to 270. Values within 0.0005 of a
// full turn snap to 0, so rounding noise such as -0.0001 does not read as nearly 360.
float Wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    if (d < 0.0f) d += 360.0f;
    if (d >= 359.9995f) d = 0.0f;
    return d;
}

glm::quat EulerToQuat(glm::vec3 deg) {
    const glm::vec3 r = glm::radians(deg);
    return pm::AngleAxis(r.y, glm::vec3(0, 1, 0)) * pm::AngleAxis(r.x, glm::vec3(1, 0, 0)) *
           pm::AngleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(glm::quat q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // R = Ry * Rx * Rz; glm is column-major: m[col][row].
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = pm::Asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = pm::Atan2(m[2][0], m[2][2]);
        z = pm::Atan2(m[0][1], m[1][1]);
    } else {
        // Near x = ±90 degrees yaw and roll turn about the same axis and cannot be told apart.
        // Roll is set to 0 and yaw takes the combined turn: (90, 50, 20) reads back as (90, 30,
        // 0).
        z = 0.0f;
        y = pm::Atan2(-m[0][2], m[0][0]);
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

}  // namespace

Node::Node(Scene& scene, std::string name) : mScene(&scene), mName(std::move(name)) {}

Node::~Node() = default;

void Node::RefreshInHierarchy() {
    const bool now = mActive && (!mParent || mParent->mInHierarchy);
    if (now == mInHierarchy) return;  // the subtree below is unchanged too
    // Set before the recursion, since the children read this flag through mParent.
    mInHierarchy = now;
    for (auto& ch : mChildren) ch->RefreshInHierarchy();
}

void Node::SetActive(bool active) {
    if (mActive == active) return;
    const bool was = activeInHierarchy();
    mActive = active;
    RefreshInHierarchy();
    const bool now = activeInHierarchy();
    // Under an inactive parent both values are false: the node's own flag changes, but no hook
    // runs until the parent is activated.
    if (was != now) PropagateActive(now);
}

// `origin` marks the node that changed. SetActive(false) has already cleared its mActive, so
// without the exemption its own components would miss OnDisable.
void Node::PropagateActive(bool nowActive, bool origin) {
    // Below the node that changed, children whose own flag is off were inactive before and stay so.
    if (!origin && !mActive) return;
    if (nowActive) {
        // Indexed because a hook may add a component and reallocate the vector. One added that way
        // was already enabled by Attach; mEnabledCalled makes a second visit harmless.
        for (std::size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            if (!c->mDestroyed) mScene->AwakeAndEnable(*c);
        }
    } else {
        for (std::size_t i = 0; i < mComponents.size(); ++i) {
            Component* c = mComponents[i].get();
            if (!c->mDestroyed) mScene->DisableComponent(*c);
        }
        for (auto& fn : mScene->onNodeDeactivated) fn(*this);
    }
    for (std::size_t i = 0; i < mChildren.size(); ++i)
        mChildren[i]->PropagateActive(nowActive, false);
}

glm::vec3 Node::localEulerAngles() const { return QuatToEuler(mLocalRotation); }
void Node::SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(EulerToQuat(degrees)); }

glm::mat4 Node::LocalMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), mLocalPosition);
    m *= glm::mat4_cast(mLocalRotation);
    return glm::scale(m, mLocalScale);
}

const glm::mat4& Node::World() const {
    // The same products as multiplying down from the root each time, so the values are equal.
    if (mParent) {
        // Must come before the stamp comparison: a moved ancestor gets its new stamp in this call.
        // If the parent goes from stamp 3 to 9, a child that saw 3 rebuilds.
        const glm::mat4& parent = mParent->World();
        if (mWorldStamp != 0 && mParentStampSeen == mParent->mWorldStamp) return mWorld;
        mWorld = parent * LocalMatrix();
        mParentStampSeen = mParent->mWorldStamp;
    } else {
        if (mWorldStamp != 0) return mWorld;
        mWorld = LocalMatrix();
    }
    mInverseKnown = false;
    mWorldStamp = ++mScene->mTransformStamp;
    return mWorld;
}

glm::vec3 Node::position() const {
    return mParent ? mParent->TransformPoint(mLocalPosition) : mLocalPosition;
}

void Node::SetPosition(glm::vec3 world) {
    SetLocalPosition(mParent ? mParent->InverseTransformPoint(world) : world);
}

glm::quat Node::rotation() const {
    return mParent ? mParent->rotation() * mLocalRotation : mLocalRotation;
}

// From world = parent * local it follows that local = inverse(parent) * world.
void Node::SetRotation(glm::quat world) {
    SetLocalRotation(mParent ? glm::inverse(mParent->rotation()) * world : world);
}

glm::vec3 Node::eulerAngles() const { return QuatToEuler(rotation()); }
void Node::SetEulerAngles(glm::vec3 degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplies scales per axis and ignores rotation, so it is approximate under a rotated child of
// an unevenly scaled parent.
glm::vec3 Node::lossyScale() const {
    return mParent ? mParent->lossyScale() * mLocalScale : mLocalScale;
}

glm::vec3 Node::TransformPoint(glm::vec3 local) const {
    return glm::vec3(World() * glm::vec4(local, 1.0f));
}

glm::vec3 Node::InverseTransformPoint(glm::vec3 world) const {
    const glm::mat4& w = World();
    if (!mInverseKnown) {
        mWorldInverse = glm::inverse(w);
        mInverseKnown = true;
    }
    return glm::vec3(mWorldInverse * glm::vec4(world, 1.0f));
}

glm::vec3 Node::TransformDirection(glm::vec3 local) const { return rotation() * local; }

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == mParent) return;
    // The walk starts at `parent` itself, so parenting a node to itself is refused too.
    for (Node* p = parent; p; p = p->mParent) {
        if (p == this) {
            Log::Error(Cat("Node::SetParent: ", Path(),
                           " cannot become a child of its own descendant ", parent->Path()));
            return;
        }
    }
    const bool wasActive = activeInHierarchy();
    glm::vec3 worldPos{}, worldScale{};
    glm::quat worldRot{};
    // Read while mParent is still the old parent, because these getters go through it.
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    auto& from = mScene->SiblingsOf(*this);
    auto it = std::find_if(from.begin(), from.end(), [this](auto& p) { return p.get() == this; });
    // Ownership is taken out first; erasing a filled slot would delete this node.
    std::unique_ptr<Node> self = std::move(*it);
    from.erase(it);
    mParent = parent;
    // Descendants need no reset: they notice the new stamp this node gets.
    mWorldStamp = 0;
    (parent ? parent->mChildren : mScene->mRoots).push_back(std::move(self));
    RefreshInHierarchy();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0
        // instead of dividing by zero.
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0,
                                ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0));
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActive(nowActive);
}

int Node::siblingIndex() const {
    auto& sib = mScene->SiblingsOf(const_cast<Node&>(*this));
    for (std::size_t i = 0; i < sib.size(); ++i)
        if (sib[i].get() == this) return static_cast<int>(i);
    return -1;
}

void Node::SetSiblingIndex(int index) {
    auto& sib = mScene->SiblingsOf(*this);
    const int from = siblingIndex();
    if (from < 0) return;
    index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
    if (index == from) return;
    std::unique_ptr<Node> self = std::move(sib[from]);
    sib.erase(sib.begin() + from);
    // `index` is the final position, counted after removal: moving A to 2 in A B C D gives B C A
    // D.
    sib.insert(sib.begin() + index, std::move(self));
}

void Node::SetAsLastSibling() {
    auto& sib = mScene->SiblingsOf(*this);
    SetSiblingIndex(static_cast<int>(sib.size()) - 1);
}

// An empty path returns this node, and ".." above a root gives null. With duplicate names the
// first match is taken without backtracking, so "A/B" fails if the B is under a second A.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur) {
        const std::size_t slash = path.find('/');
        const std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            cur = cur->mParent;
            continue;
        }
        const Node* next = nullptr;
        for (auto& ch : cur->mChildren) {
            if (ch->mName == seg && !ch->mDestroyPending) {
                next = ch.get();
                break;
            }
        }
        cur = next;
    }
    return const_cast<Node*>(cur);
}

// A whole branch is searched before the next sibling, so a deep match in the first child wins over
// a direct second child.
Node* Node::FindDeep(std::string_view name) const {
    for (auto& ch : mChildren) {
        if (ch->mName == name && !ch->mDestroyPending) return ch.get();
        if (Node* n = ch->FindDeep(name)) return n;
    }
    return nullptr;
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = mParent; n; n = n->mParent)
        if (n == ancestor) return true;
    return false;
}

std::string Node::Path() const { return mParent ? mParent->Path() + "/" + mName : mName; }

Component* Node::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void Node::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->mNode = this;
    // typeid on the dereferenced object gives the most derived type, which ComponentCast uses as
    // its cache key.
    c->mType = &typeid(*c);
    mComponents.push_back(std::move(component));
    mScene->RegisterComponent(*c);
    // The component is already listed and registered, so its OnAwake can find it with
    // GetComponent. On an inactive node, waking waits for PropagateActive.
    if (activeInHierarchy()) mScene->AwakeAndEnable(*c);
}

// ---- handles ----

NodeRef::NodeRef(const Node* node) : mHandle(node ? node->handle() : Handle{}) {}

Node* NodeRef::get() const {
    Scene* s = svc().scene;
    return s ? s->Resolve(mHandle) : nullptr;
}

Component* ResolveComponent(Handle h) {
    Scene* s = svc().scene;
    return s ? s->ResolveComponent(h) : nullptr;
}

// Null maps to index 0, which is never a live slot, so it resolves back to null.
Handle ComponentHandleOf(const Component* c) { return c ? c->handle() : Handle{}; }

}  // namespace eng
