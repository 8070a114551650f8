/*
 * Copies the shared material on first use, then returns that copy until SetSharedMaterial clears
 * mOwn.
 */
#include "engine/mesh/mesh_renderer.h"

namespace eng {

Material& MeshRenderer::material() {
    if (!mOwn) {
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                        : std::make_shared<Material>();
        mOwn = true;
    }
    return *sharedMaterial;
}

}  // namespace eng
