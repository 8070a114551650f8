#pragma once
// The per-frame UI raycast and pointer delivery. The app loop calls ProcessInput() once per
// frame after reading input; it reads svc().input and the canvases on svc().scene's roots.
//  - press (touch Began): down goes to the nearest down-handler from the hit graphic up;
//  - release (Ended): up goes to the node that took the press, and click to the node that
//    took the press if the pointer is now over it again; Canceled sends up without a click.
// Touches are the Input's list, so the mouse counts as the first touch when there is none.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/input/input.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/rect_transform.h"

namespace eng {

class Canvas;
class Graphic;
struct Touch;

class EventSystem {
public:
    void ProcessInput();

    // The top-most raycast-target graphic under a screen point (pixels), or null. Canvases
    // with a higher sortingOrder (then later roots) are on top; inside one, later in tree
    // order is on top. Inactive nodes and disabled graphics are skipped.
    Graphic* Raycast(glm::vec2 screenPos) const;

    // Is this pointer, where the last ProcessInput saw it, over a UI graphic? The mouse is
    // tested even with no button held; a finger only while it touches (its Ended frame
    // included). A finger's press or release frame answers with the UI its press met; otherwise
    // the first ask tests the UI as it is then.
    bool IsPointerOverUI(int pointerId = Input::kMouseId) const;

private:
    struct Press {
        int id;
        NodeRef down, up, click;
        glm::vec2 position;
    };
    struct Over {
        int id;
        glm::vec2 position;
        bool known;  // `over` holds the answer
        bool over;
    };
    void HandlePress(const Touch& t, Node* hit);
    void HandleRelease(const Touch& t, Node* hit, bool click);
    Graphic* HitNode(Node& node, const RectTransform::Frame& frame, glm::vec2 pos) const;

    std::vector<Press> mPresses;
    mutable std::vector<Over> mOver;
    mutable std::vector<Canvas*> mCanvases;  // scratch, kept to avoid allocating per frame
    bool mWarned = false;
};

}  // namespace eng
