#pragma once
// On the main camera: layer 9 is culled beyond 150 units, and the frame rate is capped at 32
// a second with vertical sync off, to spare weak phones.
#include "engine/render/camera.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

class LayerCullDistances : public eng::Component {
public:
    static constexpr int kLayer = 9;
    static constexpr float kDistance = 150.0f;
    static constexpr int kFrameRate = 32;

    eng::Ref<eng::Camera> mCamera;  // the camera of this node

    // Sets the camera's 32 cull distances (0 = its far plane) with layer 9 at 150.
    void OnAwake() override;
    // Frame pacing: 32 frames a second, vertical sync off.
    void OnStart() override;
};
