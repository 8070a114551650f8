#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_event.h"

namespace eng {

namespace {

// The nearest node from `n` up whose enabled components include a T.
template <class T>
Node* FindHandler(Node* n) {
    for (; n; n = n->parent())
        for (const auto& c : n->components())
            if (c->isActiveAndEnabled() && ComponentCast<T>(c.get())) return n;
    return nullptr;
}

template <class T, class Fn>
void Deliver(Node* n, Fn&& fn) {
    if (!n || !n->activeInHierarchy()) return;
    // By index: a handler may add components to its node.
    for (std::size_t i = 0; i < n->components().size(); ++i) {
        Component* c = n->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (auto* h = ComponentCast<T>(c)) fn(*h);
    }
}

}  // namespace

void EventSystem::ProcessInput() {
    const Input* input = svc().input;
    mOver.clear();
    if (!input || !svc().scene) {
        if (!mWarned) {
            mWarned = true;
            SKY_CHECK(
                false,
                "EventSystem::ProcessInput: no input or no scene in svc(); UI gets no pointers",
                "the Application sets both; a test installs an Input and its Scene");
        }
        return;
    }
    // Only presses and releases need to know what is under the pointer: a held or moving
    // finger hits nothing new, and "is it over the UI" is worked out if someone asks.
    mOver.push_back({Input::kMouseId, input->mousePosition(), false, false});
    for (const Touch& t : input->touches()) {
        if (t.fingerId != Input::kMouseId) mOver.push_back({t.fingerId, t.position, false, false});
        if (t.phase != TouchPhase::Began && t.phase != TouchPhase::Ended &&
            t.phase != TouchPhase::Canceled)
            continue;
        Graphic* g = Raycast(t.position);
        if (t.fingerId != Input::kMouseId)
            mOver.back() = {t.fingerId, t.position, true, g != nullptr};
        Node* hit = g ? &g->node() : nullptr;
        switch (t.phase) {
            case TouchPhase::Began:
                HandlePress(t, hit);
                break;
            case TouchPhase::Ended:
                HandleRelease(t, hit, true);
                break;
            default:
                HandleRelease(t, hit, false);
                break;
        }
    }
}

void EventSystem::HandlePress(const Touch& t, Node* hit) {
    Press p{t.fingerId, FindHandler<IPointerDownHandler>(hit), FindHandler<IPointerUpHandler>(hit),
            FindHandler<IPointerClickHandler>(hit), t.position};
    auto it = std::find_if(mPresses.begin(), mPresses.end(),
                           [&](const Press& q) { return q.id == t.fingerId; });
    if (it != mPresses.end())
        *it = p;
    else
        mPresses.push_back(p);
    PointerEvent e{t.fingerId, t.position, t.position, hit, p.down.get()};
    Deliver<IPointerDownHandler>(p.down.get(), [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
}

void EventSystem::HandleRelease(const Touch& t, Node* hit, bool click) {
    auto it = std::find_if(mPresses.begin(), mPresses.end(),
                           [&](const Press& q) { return q.id == t.fingerId; });
    if (it == mPresses.end()) return;
    const Press p = *it;
    mPresses.erase(it);
    PointerEvent e{t.fingerId, t.position, p.position, hit, p.up.get()};
    Deliver<IPointerUpHandler>(p.up.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    Node* clickNode = p.click.get();
    if (!click || !clickNode || FindHandler<IPointerClickHandler>(hit) != clickNode) return;
    e.pressed = clickNode;
    Deliver<IPointerClickHandler>(clickNode, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
}

Graphic* EventSystem::Raycast(glm::vec2 pos) const {
    const Scene* scene = svc().scene;
    if (!scene) return nullptr;
    mCanvases.clear();
    for (std::size_t i = 0; i < scene->rootCount(); ++i) {
        Node* root = scene->root(i);
        if (!root->activeSelf() || root->destroyPending()) continue;
        if (auto* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled())
            mCanvases.push_back(c);
    }
    // Stable by sorting order, in place: std::stable_sort takes a heap buffer on every call,
    // and this runs every frame for a handful of canvases.
    for (std::size_t i = 1; i < mCanvases.size(); ++i)
        for (std::size_t j = i;
             j > 0 && mCanvases[j]->sortingOrder < mCanvases[j - 1]->sortingOrder; --j)
            std::swap(mCanvases[j], mCanvases[j - 1]);
    for (auto it = mCanvases.rbegin(); it != mCanvases.rend(); ++it)
        if (Graphic* g = HitNode((*it)->node(), RectTransform::CanvasFrame(**it), pos)) return g;
    return nullptr;
}

// Reverse draw order: last child first, each node's children before the node itself.
Graphic* EventSystem::HitNode(Node& node, const RectTransform::Frame& frame, glm::vec2 pos) const {
    for (std::size_t i = node.childCount(); i-- > 0;) {
        Node* child = node.child(i);
        if (!child->activeSelf()) continue;
        if (Graphic* g = HitNode(*child, RectTransform::ChildFrame(*child, frame), pos)) return g;
    }
    // The rect test first: it is cheaper than looking for the node's graphic.
    if (!frame.screen().Contains(pos)) return nullptr;
    const auto& comps = node.components();
    for (std::size_t i = comps.size(); i-- > 0;) {
        auto* g = ComponentCast<Graphic>(comps[i].get());
        if (g && g->raycastTarget && g->isActiveAndEnabled()) return g;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    for (Over& o : mOver) {
        if (o.id != pointerId) continue;
        if (!o.known) {
            o.known = true;
            o.over = Raycast(o.position) != nullptr;
        }
        return o.over;
    }
    return false;
}

}  // namespace eng
