/*
 * Keeps a flat list of registered colliders and finds the nearest box a ray enters. A cast checks
 * its arguments, filters colliders by layer, places each as a world matrix with a bounding sphere,
 * and hands it to CastOne, which lowers a shared best distance whenever a nearer box turns up;
 * Finish then turns the winner into a hit. RaySnapshot runs the same steps over placements made
 * once in its constructor, so both kinds of cast share one set of rules.
 */
#include "engine/physics/physics.h"

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/scene/node.h"

namespace eng {

namespace {

struct Slab {
    float enter;
    float exit;
    int axis;    // axis of the face entered
    float side;  // -1: entered through the min face, +1: through the max face
};

// Ray against the axis-aligned box [lo, hi]; false when the line misses it entirely.
bool IntersectSlabs(glm::vec3 o, glm::vec3 d, glm::vec3 lo, glm::vec3 hi, Slab& s) {
    // The interval starts as the whole line and each axis narrows it. Along z with origin -5,
    // direction 1 and box -1..1, the ray enters at 4 and exits at 6 with side -1.
    s = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0, -1.0f};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this pair of faces never crosses them, so it only has to start between
        // them. Dividing by zero here could give 0 * infinity, a NaN that breaks the comparisons
        // below.
        if (d[a] == 0.0f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        const float inv = 1.0f / d[a];
        float t0 = (lo[a] - o[a]) * inv;
        float t1 = (hi[a] - o[a]) * inv;
        float side = -1.0f;
        // Travelling towards the negative side meets the max face first: origin 5, direction -1,
        // box -1..1 gives t0 = 6 and t1 = 4, swapped so the entry is 4 with side +1.
        if (t0 > t1) {
            std::swap(t0, t1);
            side = 1.0f;
        }
        if (t0 > s.enter) {
            s.enter = t0;
            s.axis = a;
            s.side = side;
        }
        if (t1 < s.exit) s.exit = t1;
        if (s.enter > s.exit) return false;
    }
    return true;
}

}  // namespace

Physics::~Physics() {
    // Colliders that outlive the service must not keep a pointer to it; clearing it also makes
    // registered() false.
    for (BoxCollider* c : mColliders) c->mPhysics = nullptr;
}

void Physics::Register(BoxCollider& c) {
    if (c.mPhysics == this) return;
    // A collider has room for one slot index, so it must leave its former service before mIndex is
    // overwritten.
    if (c.mPhysics) c.mPhysics->Unregister(c);
    c.mPhysics = this;
    c.mIndex = mColliders.size();
    mColliders.push_back(&c);
}

void Physics::Unregister(BoxCollider& c) {
    if (c.mPhysics != this) return;
    // Swap-remove keeps the list flat; the order of colliders carries no meaning.
    BoxCollider* last = mColliders.back();
    // Removing A from [A, B, C] puts C in slot 0 and gives it index 0 before the tail is dropped.
    // If c is itself the last entry, it is written onto itself and then popped.
    mColliders[c.mIndex] = last;
    last->mIndex = c.mIndex;
    mColliders.pop_back();
    c.mPhysics = nullptr;
}

bool Physics::CheckRay(glm::vec3 origin, glm::vec3 dir, float maxDistance, glm::vec3& wdir) {
    const float len = glm::length(dir);
    // Written as !(len > 0) so that a NaN length is refused as well; a NaN or infinite origin
    // component makes the sum non-finite.
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) {
        Log::Warning(Cat("Physics::Raycast: bad ray (origin ", origin.x, ",", origin.y, ",",
                         origin.z, " dir ", dir.x, ",", dir.y, ",", dir.z, ") — no hit"));
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Warning(Cat("Physics::Raycast: maxDistance ", maxDistance, " is negative — no hit"));
        return false;
    }
    wdir = dir / len;
    return true;
}

bool Physics::LayerCounts(BoxCollider& c, int layerMask) {
    const int layer = c.node().layer();
    // The range check must precede the shift below, since shifting an int by a negative count or
    // by 32 and more is undefined.
    if (layer < 0 || layer > 31) {
        if (!c.mWarnedLayer) {
            c.mWarnedLayer = true;
            Log::Warning(Cat("BoxCollider on '", c.node().Path(), "': layer ", layer,
                             " is outside 0..31 — ray casts skip it"));
        }
        return false;
    }
    return (layerMask & (1 << layer)) != 0;
}

namespace {

Physics::Placed Place(BoxCollider& c) {
    Physics::Placed p;
    p.collider = &c;
    p.world = c.node().WorldMatrix();
    const glm::vec3 half = glm::abs(c.size) * 0.5f;
    p.mid = glm::vec3(p.world * glm::vec4(c.center, 1.0f));
    // Adding the three scaled half axes bounds every corner even under shear, but generously: a
    // unit cube gets 1.5 where its corners lie at about 0.87.
    p.radius = glm::length(glm::vec3(p.world[0]) * half.x) +
               glm::length(glm::vec3(p.world[1]) * half.y) +
               glm::length(glm::vec3(p.world[2]) * half.z);
    return p;
}

}  // namespace

void Physics::CastOne(const Placed& p, glm::vec3 origin, glm::vec3 wdir, float& best,
                      BoxCollider*& bestCollider, glm::vec3& bestNormal) {
    const BoxCollider* c = p.collider;
    const glm::vec3 half = glm::abs(c->size) * 0.5f;
    // Most boxes of a lane are nowhere near the ray: a bounding-sphere test spares them
    // the inverse.
    const float along = glm::dot(p.mid - origin, wdir);
    // Skips a sphere wholly behind the origin or starting beyond the best distance so far. Both
    // tests need wdir to be unit length.
    if (along + p.radius < 0.0f || along - p.radius > best) return;
    const glm::vec3 offAxis = p.mid - origin - wdir * along;
    if (glm::dot(offAxis, offAxis) > p.radius * p.radius) return;
    if (std::fabs(glm::determinant(glm::mat3(p.world))) < 1e-12f ||
        half.x * half.y * half.z == 0.0f)
        return;
    const glm::mat4 inv = glm::affineInverse(p.world);
    // The local direction is not renormalised, so the ray parameter stays in world units.
    const glm::vec3 lo = glm::vec3(inv * glm::vec4(origin, 1.0f));
    // With w = 0 the node's translation leaves the direction alone. Under a scale of 2 the local
    // direction has length 0.5, so a face 4 world units away is 2 local units away and still gives
    // 4.
    const glm::vec3 ld = glm::vec3(inv * glm::vec4(wdir, 0.0f));
    Slab s;
    if (!IntersectSlabs(lo, ld, c->center - half, c->center + half, s)) return;
    if (s.enter < 0.0f) return;  // origin inside (or box behind the origin)
    // A box exactly at maxDistance still counts while nothing has been hit; after that, a tie
    // keeps the collider found earlier in the list.
    if (s.enter > best || (bestCollider && s.enter == best)) return;
    best = s.enter;
    bestCollider = p.collider;
    glm::vec3 n{0.0f};
    n[s.axis] = s.side;
    // Normals go through the inverse transpose, which keeps them perpendicular to the face under
    // uneven scale.
    bestNormal = glm::normalize(glm::transpose(glm::mat3(inv)) * n);
}

bool Physics::Finish(glm::vec3 origin, glm::vec3 wdir, float best, BoxCollider* bestCollider,
                     glm::vec3 bestNormal, RaycastHit& hit) {
    // On a miss the caller's hit is left as it was.
    if (!bestCollider) return false;
    hit.distance = best;
    hit.point = origin + wdir * best;
    hit.normal = bestNormal;
    hit.collider = bestCollider;
    hit.node = &bestCollider->node();
    return true;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance,
                      int layerMask) const {
    glm::vec3 wdir;
    if (!CheckRay(origin, dir, maxDistance, wdir)) return false;
    float best = maxDistance;
    BoxCollider* bestCollider = nullptr;
    glm::vec3 bestNormal{0.0f};
    for (BoxCollider* c : mColliders)
        if (LayerCounts(*c, layerMask))
            CastOne(Place(*c), origin, wdir, best, bestCollider, bestNormal);
    return Finish(origin, wdir, best, bestCollider, bestNormal, hit);
}

RaySnapshot::RaySnapshot(const Physics& physics) {
    mPlaced.reserve(physics.mColliders.size());
    // Matrices and spheres are copied, but size, center and layer are still read through the
    // collider pointer at each cast, so the colliders must outlive the snapshot.
    for (BoxCollider* c : physics.mColliders) mPlaced.push_back(Place(*c));
}

bool RaySnapshot::Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance,
                          int layerMask) const {
    glm::vec3 wdir;
    if (!Physics::CheckRay(origin, dir, maxDistance, wdir)) return false;
    float best = maxDistance;
    BoxCollider* bestCollider = nullptr;
    glm::vec3 bestNormal{0.0f};
    for (const Physics::Placed& p : mPlaced)
        if (Physics::LayerCounts(*p.collider, layerMask))
            Physics::CastOne(p, origin, wdir, best, bestCollider, bestNormal);
    return Physics::Finish(origin, wdir, best, bestCollider, bestNormal, hit);
}

}  // namespace eng
