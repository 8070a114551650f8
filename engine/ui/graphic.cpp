/*
 * Resolves the node's frame on each call; nothing is stored.
 */
#include "engine/ui/graphic.h"

#include "engine/ui/rect_transform.h"

namespace eng {

Rect Graphic::screenRect() const { return RectTransform::FrameOf(node()).screen(); }

}  // namespace eng
