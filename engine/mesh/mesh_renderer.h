#pragma once
// Draws its node's MeshFilter mesh with a material. The node's layer decides which cameras
// draw it (Camera::cullingMask) and how far (Camera::layerCullDistances).
#include <memory>

#include "engine/mesh/material.h"
#include "engine/scene/component.h"

namespace eng {

class MeshRenderer : public Component {
public:
    // The material shared with other renderers (templates and pools share one).
    std::shared_ptr<Material> sharedMaterial;

    // This renderer's own material: copied from the shared one on first use, so changing it
    // (colour tweens) touches this renderer only. A renderer with no material gets a new Lit one.
    Material& material();
    bool hasOwnMaterial() const { return mOwn; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        sharedMaterial = std::move(m);
        mOwn = false;
    }

private:
    bool mOwn = false;
};

}  // namespace eng
