#pragma once
// The showcase: one still-life of everything the renderer draws, built in code so it needs
// no scene file — sky, fog, a lane of twenty platforms, the ball, a particle burst, items,
// a floating score and a panel of text in five languages. `skyhop --scene Showcase`.
#include <string_view>

namespace eng {
class Scene;
}

// Where the showcase puts things on a 9:16 screen, as fractions of the screen (0 = left /
// top). The screenshot check reads these.
struct ShowcaseLayout {
    // The language panel.
    static constexpr float kPanelLeft = 40.0f / 720.0f;
    static constexpr float kPanelRight = 680.0f / 720.0f;
    static constexpr float kPanelTop = 1.0f - 470.0f / 1280.0f;
    static constexpr float kPanelBottom = 1.0f - 40.0f / 1280.0f;
    static constexpr int kPanelLines = 5;
    // Rows the lane crosses near the camera (the third platform) and far off, where the
    // platforms are deep in the fog; a row of open sky just above the lane's far end.
    // Measured on the 450x800 picture; the lane runs through the middle 35..65% of the width.
    static constexpr float kNearLaneTop = 0.39f;
    static constexpr float kNearLaneBottom = 0.45f;
    static constexpr float kFarLaneTop = 0.200f;
    static constexpr float kFarLaneBottom = 0.215f;
    static constexpr float kHorizonRow = 0.165f;
    static constexpr float kLaneLeft = 0.35f;
    static constexpr float kLaneRight = 0.65f;
    // Fog colour (the horizon), 0..255.
    static constexpr int kFogRgb[3] = {0xB4, 0xE4, 0xFF};
};

inline bool IsShowcaseName(std::string_view scene) {
    return scene == "Showcase" || scene == "Scene/Showcase";
}

// Fills the scene and the render settings. Needs the Application's services (svc()).
void BuildShowcase(eng::Scene& scene);
