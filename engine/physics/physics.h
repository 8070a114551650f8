#pragma once
// Ray casts against the box colliders that are active right now. Colliders add themselves when
// enabled and leave when disabled, so a cast walks one flat list and touches nothing else.
#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>
#include <vector>

#include "engine/physics/raycast_hit.h"

namespace eng {

class BoxCollider;

// Layers are node layers 0..31; a mask has one bit per layer.
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kAllLayers = -1;
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

class Physics {
public:
    Physics() = default;
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // Nearest box along the ray within maxDistance whose node layer is in layerMask. `dir` need
    // not be unit length (a zero one is refused). A box that contains the origin is not hit, so
    // a ray cast from inside a trigger volume finds what lies beyond it. Boxes of zero volume
    // (a scale or size of 0 on some axis) are skipped. Cost: a world matrix per collider, and an
    // inverse only for those whose bounding sphere meets the ray.
    bool Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = kDefaultRaycastLayers) const;

    std::size_t colliderCount() const { return mColliders.size(); }

private:
    friend class BoxCollider;
    void Register(BoxCollider& c);
    void Unregister(BoxCollider& c);

    std::vector<BoxCollider*> mColliders;
};

}  // namespace eng
