#pragma once
// A screen-space overlay: every UI node lives under a root node with a Canvas. Sizes and
// positions below it are in reference units; the canvas maps them to screen pixels.
// Scale: the log-average of width and height ratios to the reference resolution, blended by
// matchWidthOrHeight (0 = match width, 1 = match height, 0.5 = both), so a 9:16 screen of any
// size shows the reference layout exactly and other shapes split the difference. With
// `expand`, the smaller of the two ratios instead: the whole reference rect always fits, and
// a taller or wider screen gets more room than it (a tall phone: more height; a tablet: width).
// The first Canvas awoken becomes svc().canvas, the main one. The EventSystem hit-tests
// canvases on root nodes only.
#include <glm/vec2.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect.h"

namespace eng {

class Canvas : public Component {
public:
    // Editor-set; a non-positive reference resolution falls back to 720x1280 (logged once).
    glm::vec2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.5f;
    bool expand = false;  // editor-set; true ignores matchWidthOrHeight
    // Sprite pixels per unit that map to one reference unit (SetNativeSize).
    float referencePixelsPerUnit = 100.0f;
    // Canvases with a higher order are drawn and hit on top.
    int sortingOrder = 0;

    void OnAwake() override;
    void OnDestroy() override;

    // Screen pixels per reference unit. Typical: 0.625 on 450x800, 1.5 on 1080x1920.
    float scaleFactor() const;
    // The canvas in reference units (the screen divided by scaleFactor).
    glm::vec2 size() const { return screenSize() / scaleFactor(); }
    // svc().screen in pixels, or the reference resolution when there is no screen.
    glm::vec2 screenSize() const;
    Rect screenRect() const { return {glm::vec2(0.0f), screenSize()}; }

private:
    glm::vec2 ValidReference() const;
    mutable bool mWarned = false;
};

}  // namespace eng
