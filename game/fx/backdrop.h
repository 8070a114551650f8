#pragma once
// On a camera: a flat picture behind the scene, a textured rectangle `distance` in front of the
// camera that exactly covers the screen. While a banner advert shows, the host bridge enlarges
// it about the screen centre so the picture keeps its proportions; it returns when it closes.
#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/render/camera.h"
#include "engine/resources/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

class Backdrop : public eng::Component {
public:
    // The banner's design size; its height on screen is W × BANNER_Y / BANNER_X.
    static constexpr float BANNER_X = 320.0f;
    static constexpr float BANNER_Y = 50.0f;

    std::shared_ptr<eng::Texture> image;  // the picture, editor-set
    float distance = 400.0f;              // world units in front of the camera, editor-set
    eng::Ref<eng::Camera> cam;            // the camera of this node
    eng::NodeRef backdrop;                // the rectangle node "Backdrop", a child of the camera
    std::shared_ptr<eng::Mesh> mesh;      // 4 vertices, 2 triangles

    void OnAwake() override;
    // Builds the rectangle once; without a camera on the node, logs and does nothing.
    void OnStart() override;

    // Rectangle = the exact screen. At creation and when the banner closes.
    void RefreshInitScreenBg();
    // Rectangle = the screen scaled up by about H / (H - banner height), when a banner opens.
    void OpenBannerRefreshScreen();

private:
    // Corners in screen pixels: (-dx, -dy) bottom left to (W + dx, H + dy) top right.
    void Place(float dx, float dy);
};
