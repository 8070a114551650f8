#pragma once
// Spare child platforms, first in first out, parked inactive under this component's node
// (a scene node). A child platform goes back here when its row recycles.
#include <deque>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

namespace eng {
class Node;
}
class Platform;

class SmallPool : public eng::Component {
public:
    // The first pool awoken; null once it is destroyed.
    static inline SmallPool* Instance = nullptr;

    std::deque<eng::Ref<Platform>> platforms;  // spare platforms, oldest first

    void OnAwake() override;
    void OnDestroy() override;

    // The oldest spare platform, activated and detached, or, when none is parked, a new copy
    // of `transform`'s platform (same template and skin, no links, no tweens, no routine yet).
    // Null (logged) when transform carries no Platform or its template cannot be made.
    Platform* GivePlatform(eng::Node* transform);
    // Parks a child platform: deactivated, unlinked from its main platform, under this node,
    // items cleared.
    void ReturnPool(Platform* platform);

private:
    SceneInstance<SmallPool> mSlot{Instance, this};
};
