#pragma once
// An oriented box in its node's local space (center, size), seen by Physics::Raycast while the
// component is active and enabled. Its layer is its node's layer. Scale comes from the node.
#include <cstddef>
#include <glm/vec3.hpp>

#include "engine/scene/component.h"

namespace eng {

class Physics;

class BoxCollider : public Component {
public:
    ~BoxCollider() override;

    // Local-space box; a negative size component counts as its absolute value.
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void OnEnable() override;
    void OnDisable() override;

    // True while the collider is in a Physics service's list.
    bool registered() const { return mPhysics != nullptr; }

private:
    friend class Physics;
    Physics* mPhysics = nullptr;  // the service it registered with (svc() may change later)
    std::size_t mIndex = 0;       // slot in that service's flat list
    bool mWarnedLayer = false;
};

}  // namespace eng
