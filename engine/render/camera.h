#pragma once
// A camera on a node: it looks along the node's forward (+Z) with the node's +Y up. Camera space
// is left-handed like the scene (x right, y up, z forward), so clip w is the forward distance.
// Conversions work headless: the game projects points and casts rays without a window.
//
// Point spaces:
//   screen    pixels, origin bottom-left of the screen; z = world distance along forward
//   viewport  0..1 over the camera's pixel rect, origin bottom-left; z as for screen
#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/ray.h"
#include "engine/scene/component.h"

namespace eng {

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees (perspective)
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units (orthographic)
    float depth = 0.0f;             // draw order: lower first
    int cullingMask = -1;           // layers drawn, one bit per layer
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    // Per layer: beyond this forward distance the layer is culled; 0 = use farClipPlane.
    std::array<float, 32> layerCullDistances{};

    // Pixel rect (x, y, width, height) on the screen; by default the whole of svc().screen.
    void SetPixelRect(glm::vec4 rect);
    void ResetPixelRect() { mPixelRect.reset(); }
    glm::vec4 pixelRect() const;
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;  // the view matrix; ignores the node's scale
    glm::mat4 projectionMatrix() const;     // clip z in -1..1 (GL convention)

    glm::vec3 WorldToViewportPoint(glm::vec3 world) const;
    glm::vec3 ViewportToWorldPoint(glm::vec3 viewport) const;
    glm::vec3 WorldToScreenPoint(glm::vec3 world) const;
    glm::vec3 ScreenToWorldPoint(glm::vec3 screen) const;
    // From the near plane through the screen point (x, y; z is ignored).
    Ray ScreenPointToRay(glm::vec3 screen) const;
    Ray ViewportPointToRay(glm::vec3 viewport) const;

    // True when a thing of `layer` at `world` lies nearer than the near plane or beyond the
    // layer's cull distance (the far plane when that is 0). Distances are along forward.
    bool IsCulled(glm::vec3 world, int layer) const;

    // The first enabled camera tagged "MainCamera", else the first enabled camera, else null.
    static Camera* main();
    // Enabled cameras in the order they were enabled.
    static const std::vector<Camera*>& allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 ViewportToCamera(glm::vec3 viewport) const;
    std::optional<glm::vec4> mPixelRect;
    mutable bool mWarnedNoScreen = false;
};

}  // namespace eng
