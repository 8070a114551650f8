#pragma once
// Ray casts against the box colliders that are active right now. Colliders add themselves when
// enabled and leave when disabled, so a cast walks one flat list and touches nothing else.
#include <cstdint>
#include <glm/mat4x4.hpp>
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

    // A collider as one cast sees it: its world matrix and bounding sphere.
    struct Placed {
        BoxCollider* collider = nullptr;
        glm::mat4 world{1.0f};
        glm::vec3 mid{0.0f};
        float radius = 0.0f;
    };

private:
    friend class BoxCollider;
    friend class RaySnapshot;
    // The cast against one placed collider: updates `best` and the hit when it is nearer.
    static void CastOne(const Placed& p, glm::vec3 origin, glm::vec3 wdir, float& best,
                        BoxCollider*& bestCollider, glm::vec3& bestNormal);
    static bool LayerCounts(BoxCollider& c, int layerMask);
    static bool Finish(glm::vec3 origin, glm::vec3 wdir, float best, BoxCollider* bestCollider,
                       glm::vec3 bestNormal, RaycastHit& hit);
    static bool CheckRay(glm::vec3 origin, glm::vec3 dir, float maxDistance, glm::vec3& wdir);
    void Register(BoxCollider& c);
    void Unregister(BoxCollider& c);

    std::vector<BoxCollider*> mColliders;
};

// Many casts against a scene that holds still between them (a look across a row): each
// collider's world matrix is made once here instead of once per cast. Casts give exactly what
// Physics::Raycast gives on the scene as it was; make a new one after anything moves.
class RaySnapshot {
public:
    explicit RaySnapshot(const Physics& physics);
    bool Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 int layerMask = kDefaultRaycastLayers) const;

private:
    std::vector<Physics::Placed> mPlaced;
};

}  // namespace eng
