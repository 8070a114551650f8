#pragma once
// One live particle, in world space.
#include <glm/vec3.hpp>

#include "engine/render/color.h"

namespace eng {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    float size = 1.0f;  // current, after size over life
    Color color;        // current, after colour over life
    float age = 0.0f;   // seconds since emission
    float lifetime = 1.0f;
    float startSize = 1.0f;  // at emission; over-life multipliers apply to these
    Color startColor;
};

}  // namespace eng
