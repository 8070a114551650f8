/*
 * Keeps a flat list of box colliders and finds the nearest one a ray enters. Each listed collider
 * stores its service and its slot, and both must match the list, since removal goes straight to
 * that slot. Raycast drops colliders by layer, then by bounding sphere, and takes the ray into the
 * box's local space for an exact slab test. The best distance shrinks as hits are found, and the
 * caller's hit is written only when there is one.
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
    // The interval starts as the whole line and shrinks to the overlap of the three slabs. With
    // o.x = -3, d.x = 1 and x faces at -0.5 and 0.5, it becomes 2.5 to 3.5 with side -1.
    s = {-std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0, -1.0f};
    for (int a = 0; a < 3; ++a) {
        // A ray parallel to this slab never crosses its faces, so it is either between them for
        // good or misses. Dividing by zero here could give NaN and spoil the comparisons below.
        if (d[a] == 0.0f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return false;
            continue;
        }
        const float inv = 1.0f / d[a];
        float t0 = (lo[a] - o[a]) * inv;
        float t1 = (hi[a] - o[a]) * inv;
        float side = -1.0f;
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
    // Colliders may outlive the service; clearing their pointer keeps their own destructors from
    // calling into it.
    for (BoxCollider* c : mColliders) c->mPhysics = nullptr;
}

void Physics::Register(BoxCollider& c) {
    if (c.mPhysics == this) return;
    // A collider has room for one slot only, so it must leave its old service before mIndex is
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
    // With [A, B, C], removing A gives [C, B] and C's index becomes 0. If c is itself the last
    // entry, these writes change nothing and pop_back drops it.
    mColliders[c.mIndex] = last;
    last->mIndex = c.mIndex;
    mColliders.pop_back();
    c.mPhysics = nullptr;
}

bool Physics::Raycast(glm::vec3 origin, glm::vec3 dir, RaycastHit& hit, float maxDistance,
                      int layerMask) const {
    const float len = glm::length(dir);
    // The negated test also refuses a NaN length. A NaN or infinity in one origin coordinate
    // carries into the sum, so one check covers all three.
    if (!(len > 0.0f) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) {
        Log::Warning(Cat("Physics::Raycast: bad ray (origin ", origin.x, ",", origin.y, ",",
                         origin.z, " dir ", dir.x, ",", dir.y, ",", dir.z, ") — no hit"));
        return false;
    }
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        Log::Warning(Cat("Physics::Raycast: maxDistance ", maxDistance, " is negative — no hit"));
        return false;
    }
    const glm::vec3 wdir = dir / len;
    float best = maxDistance;
    BoxCollider* bestCollider = nullptr;
    glm::vec3 bestNormal{0.0f};

    for (BoxCollider* c : mColliders) {
        const int layer = c->node().layer();
        if (layer < 0 || layer > 31) {
            if (!c->mWarnedLayer) {
                c->mWarnedLayer = true;
                Log::Warning(Cat("BoxCollider on '", c->node().Path(), "': layer ", layer,
                                 " is outside 0..31 — ray casts skip it"));
            }
            continue;
        }
        if (!(layerMask & (1 << layer))) continue;

        const glm::mat4 world = c->node().WorldMatrix();
        const glm::vec3 half = glm::abs(c->size) * 0.5f;
        // Most boxes of a lane are nowhere near the ray: a bounding-sphere test spares them
        // the inverse.
        const glm::vec3 mid = glm::vec3(world * glm::vec4(c->center, 1.0f));
        // The lengths of the three world half axes add up to at least the distance from centre to
        // corner, even under rotation and uneven scale. An unscaled unit cube gives 1.5, where its
        // corners lie at about 0.87.
        const float radius = glm::length(glm::vec3(world[0]) * half.x) +
                             glm::length(glm::vec3(world[1]) * half.y) +
                             glm::length(glm::vec3(world[2]) * half.z);
        const float along = glm::dot(mid - origin, wdir);
        if (along + radius < 0.0f || along - radius > best) continue;
        const glm::vec3 offAxis = mid - origin - wdir * along;
        if (glm::dot(offAxis, offAxis) > radius * radius) continue;
        // A flattened matrix has no inverse, so this must come before affineInverse.
        if (std::fabs(glm::determinant(glm::mat3(world))) < 1e-12f ||
            half.x * half.y * half.z == 0.0f)
            continue;
        const glm::mat4 inv = glm::affineInverse(world);
        // The local direction is not renormalised, so the ray parameter stays in world units.
        const glm::vec3 lo = glm::vec3(inv * glm::vec4(origin, 1.0f));
        const glm::vec3 ld = glm::vec3(inv * glm::vec4(wdir, 0.0f));
        Slab s;
        if (!IntersectSlabs(lo, ld, c->center - half, c->center + half, s)) continue;
        if (s.enter < 0.0f) continue;  // origin inside (or box behind the origin)
        // A box exactly at maxDistance still counts, because equality is refused only once some
        // box is held. Between two boxes at the same distance, the earlier in the list wins.
        if (s.enter > best || (bestCollider && s.enter == best)) continue;
        best = s.enter;
        bestCollider = c;
        glm::vec3 n{0.0f};
        n[s.axis] = s.side;
        // The inverse transpose keeps the normal perpendicular to the face under uneven scale;
        // normalising removes the length that scale leaves in it.
        bestNormal = glm::normalize(glm::transpose(glm::mat3(inv)) * n);
    }
    if (!bestCollider) return false;
    hit.distance = best;
    hit.point = origin + wdir * best;
    hit.normal = bestNormal;
    hit.collider = bestCollider;
    hit.node = &bestCollider->node();
    return true;
}

}  // namespace eng
