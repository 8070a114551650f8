#pragma once
// Scene-wide drawing settings: fog and ambient light. One per running game, reached through
// RenderSettings::current(); the scene loader fills it from the scene file's "renderSettings"
// block and gameplay changes the fog at run time. eng::ResetProcessState resets it.
#include <nlohmann/json_fwd.hpp>
#include <string_view>

#include "engine/render/color.h"
#include "engine/render/fog.h"

namespace eng {

class RenderSettings {
public:
    Fog fog;
    Color ambientLight{0.6f, 0.6f, 0.6f, 1.0f};

    static RenderSettings& current();
    void Reset() { *this = RenderSettings{}; }

    // Reads {"fog": {"enabled", "color", "mode": "Linear"|"Exponential"|"ExponentialSquared",
    // "start", "end", "density"}, "ambientLight": "#RRGGBB"}. Missing members keep their value;
    // bad ones are logged naming `what` and keep their value too.
    void Load(const nlohmann::json& obj, std::string_view what);
};

}  // namespace eng
