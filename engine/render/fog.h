#pragma once
// Distance fog of the scene, measured from the camera in scene units.
#include "engine/render/color.h"

namespace eng {

enum class FogMode { Linear, Exponential, ExponentialSquared };

struct Fog {
    bool enabled = false;
    Color color{0.5f, 0.5f, 0.5f, 1.0f};
    FogMode mode = FogMode::Linear;
    float start = 0.0f;     // linear: fog begins here
    float end = 300.0f;     // linear: fully fogged from here
    float density = 0.01f;  // exponential modes

    // Share of a surface's own colour left at `distance`: 1 = clear, 0 = all fog colour.
    // Always 1 while fog is off. A linear band with end <= start is a hard edge at `end`.
    float Visibility(float distance) const;
};

}  // namespace eng
