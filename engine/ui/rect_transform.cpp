/*
 * Resolves a node's place on screen by walking up to the nearest canvas, or to the root, and
 * applying each RectTransform on the way back down. A Frame carries the result from parent to
 * child: a pivot in pixels, a scale, and a rect in local units. Nothing is cached, so each query
 * repeats the walk and sees current values.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/ui/canvas.h"

namespace eng {

Rect RectTransform::Frame::screen() const {
    const glm::vec2 a = pivot + scale * local.min;
    const glm::vec2 b = pivot + scale * local.max;
    return {glm::min(a, b), glm::max(a, b)};  // a negative scale mirrors the rect
}

glm::vec2 RectTransform::anchoredPosition() const {
    const glm::vec3 p = node().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(glm::vec2 p) {
    node().SetLocalPosition({p.x, p.y, node().localPosition().z});
}

RectTransform::Frame RectTransform::CanvasFrame(const Canvas& canvas) {
    const float s = canvas.scaleFactor();
    const glm::vec2 half = canvas.size() * 0.5f;
    return {canvas.screenSize() * 0.5f, glm::vec2(s), Rect{-half, half}};
}

RectTransform::Frame RectTransform::ChildFrame(const Node& node, const Frame& parent) {
    if (const auto* canvas = node.GetComponent<Canvas>()) return CanvasFrame(*canvas);
    const auto* rt = node.GetComponent<RectTransform>();
    if (!rt) return parent;
    const Rect& pr = parent.local;
    // With a parent rect from -100 to 100, anchors 0 and 1 and sizeDelta -20, the span is 200 and
    // the size 180. A pivot of 0.5 then gives a local rect from -90 to 90.
    const glm::vec2 aMin = pr.min + rt->anchorMin * pr.size();
    const glm::vec2 aMax = pr.min + rt->anchorMax * pr.size();
    const glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
    const glm::vec2 pivotInParent = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition();
    const glm::vec3 ls = node.localScale();
    Frame f;
    f.pivot = parent.pivot + parent.scale * pivotInParent;
    f.scale = parent.scale * glm::vec2(ls.x, ls.y);
    f.local = {-size * rt->pivot, size * (glm::vec2(1.0f) - rt->pivot)};
    return f;
}

RectTransform::Frame RectTransform::ParentFrame(const Node& node) {
    if (node.parent()) return FrameOf(*node.parent());
    glm::vec2 screen{720.0f, 1280.0f};
    if (const Screen* s = svc().screen) screen = {float(s->width()), float(s->height())};
    return {screen * 0.5f, glm::vec2(1.0f), Rect{-screen * 0.5f, screen * 0.5f}};
}

RectTransform::Frame RectTransform::FrameOf(const Node& node) {
    // Tested before ParentFrame is called, so the walk ends at the nearest canvas.
    if (const auto* canvas = node.GetComponent<Canvas>()) return CanvasFrame(*canvas);
    return ChildFrame(node, ParentFrame(node));
}

void RectTransform::SetScreenPivot(glm::vec2 pixels) {
    // anchoredPosition is in the parent's units, so the pixel offset is divided by the parent's
    // scale, not the node's own.
    const glm::vec2 parentScale = ParentFrame(node()).scale;
    // A zero scale up the chain has no inverse; stay put.
    if (parentScale.x == 0.0f || parentScale.y == 0.0f) return;
    SetAnchoredPosition(anchoredPosition() + (pixels - screenPivot()) / parentScale);
}

}  // namespace eng
