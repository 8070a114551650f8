#pragma once
// Spare child platforms, first in first out, parked inactive under this component's node
// (a scene node). A child platform goes back here when its row recycles. The platforms of a
// lane that is reset wait here too, to be given out as new ones (Platform::Renew) instead of
// being destroyed and made again from their template.
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/templates.h"
#include "game/core/scene_instance.h"

namespace eng {
class Node;
}
class Platform;

class SmallPool : public eng::Component {
public:
    // The first pool awoken; null once it is destroyed.
    static inline SmallPool* Instance = nullptr;

    // Vectors, not deques: a deque cycled first in first out allocates a block every few
    // platforms. The lists are a few dozen long, so taking from the front costs little.
    std::vector<eng::Ref<Platform>> platforms;  // spare platforms, oldest first
    std::vector<eng::Ref<Platform>> retired;    // platforms of reset lanes, oldest first
    std::vector<eng::Ref<Platform>> ahead;      // made by KeepSpares and never used yet

    void OnAwake() override;
    void OnDestroy() override;

    // The oldest spare platform, activated and detached, or, when none is parked, a new copy
    // of `transform`'s platform (same template and skin, no links, no tweens, no routine yet).
    // Null (logged) when transform carries no Platform or its template cannot be made.
    Platform* GivePlatform(eng::Node* transform);
    // Parks a platform of a lane being reset; it comes back from TakeNew as a new one.
    void Retire(Platform* platform);
    // The oldest retired platform made from templatePath, renewed, active and a scene root;
    // else one made ahead, else a new instance of the template (null, logged, when it cannot
    // be made).
    eng::Node* TakeNew(std::string_view templatePath);
    // Parks a child platform: deactivated, unlinked from its main platform, under this node,
    // items cleared.
    void ReturnPool(Platform* platform);
    // Makes up to `most` platforms of templatePath ahead, wearing the chosen skin, while fewer
    // than `count` wait here (parked, retired or made ahead), so that play takes its children
    // from the pool instead of building them. TakeNew hands them out where it would make a new
    // one. Returns how many it made.
    int KeepSpares(std::string_view templatePath, int count, int most);

private:
    eng::HeldTemplates mTemplates;
    SceneInstance<SmallPool> mSlot{Instance, this};
};
