#pragma once
// Placement of a UI node inside its parent's rectangle, in the canvas's reference units.
// The anchors are fractions of the parent rect (equal = a point, apart = stretch); sizeDelta
// is what the rect adds to the anchor span; the pivot is the fraction of the own rect that
// sits at the anchor reference point plus anchoredPosition. anchoredPosition is the node's
// local x and y, so a tween of the node's local position moves the element. The node's local
// x/y scale scales the rect around its pivot and everything below it; rotation is left to
// drawing (hit tests use the unrotated rect). Nodes under the canvas without a RectTransform
// take their parent's rect unchanged.
#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Node;
class Canvas;

class RectTransform : public Component {
public:
    // Editor-set. Defaults: a 100x100 rect centred on the parent's centre.
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 sizeDelta{100.0f, 100.0f};

    glm::vec2 anchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 p);

    // Where a node's local space lies on screen: its pivot in pixels, pixels per local unit,
    // and its rect in local units around the pivot.
    struct Frame {
        glm::vec2 pivot{0.0f};
        glm::vec2 scale{1.0f};
        Rect local;
        Rect screen() const;
    };
    // The frame of any node: a canvas node covers the screen; a node outside any canvas is
    // placed on the whole screen at one pixel per unit.
    static Frame FrameOf(const Node& node);
    // The frame of `node` given its parent's: applies the node's RectTransform if it has one.
    static Frame ChildFrame(const Node& node, const Frame& parent);
    static Frame CanvasFrame(const Canvas& canvas);

    // The rect in screen pixels (origin bottom-left), through the parent chain to the canvas.
    Rect worldRect() const { return FrameOf(node()).screen(); }
    // The rect's size in local units (anchor span plus sizeDelta).
    glm::vec2 size() const { return FrameOf(node()).local.size(); }
    // The pivot on screen in pixels; the setter moves anchoredPosition to put it there.
    glm::vec2 screenPivot() const { return FrameOf(node()).pivot; }
    void SetScreenPivot(glm::vec2 pixels);

private:
    static Frame ParentFrame(const Node& node);
};

}  // namespace eng
