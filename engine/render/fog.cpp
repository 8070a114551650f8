/*
 * Computes how much of a surface's own colour survives fog at a distance, by a linear ramp or an
 * exponential curve.
 */
#include "engine/render/fog.h"

#include <algorithm>
#include <cmath>

namespace eng {

float Fog::Visibility(float distance) const {
    if (!enabled) return 1.0f;
    switch (mode) {
        case FogMode::Linear:
            if (end <= start) return distance < end ? 1.0f : 0.0f;
            // With a band of 100 to 300, distance 150 gives 150 / 200 = 0.75.
            return std::clamp((end - distance) / (end - start), 0.0f, 1.0f);
        case FogMode::Exponential:
            return std::clamp(std::exp(-density * distance), 0.0f, 1.0f);
        case FogMode::ExponentialSquared: {
            const float k = density * distance;
            return std::clamp(std::exp(-k * k), 0.0f, 1.0f);
        }
    }
    return 1.0f;
}

}  // namespace eng
