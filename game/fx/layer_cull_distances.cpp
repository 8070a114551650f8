/*
 * Gives one layer its own cull distance and sets the frame pacing; OnStart does not depend on
 * OnAwake, so a node without a Camera still gets the frame rate.
 */
#include "game/fx/layer_cull_distances.h"

#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"

void LayerCullDistances::OnAwake() {
    mCamera = node().GetComponent<eng::Camera>();
    eng::Camera* camera = mCamera.get();
    if (!camera) {
        eng::Log::Error(eng::Cat("LayerCullDistances on ", node().Path(),
                                 ": no Camera on the node — put it on the camera"));
        return;
    }
    // Zeroing the whole array first drops distances set earlier, so layer 9 ends up the one layer
    // with its own limit.
    camera->layerCullDistances.fill(0.0f);
    camera->layerCullDistances[kLayer] = kDistance;
}

void LayerCullDistances::OnStart() {
    eng::Screen* screen = eng::svc().screen;
    if (!SKY_CHECK(screen, "LayerCullDistances: no screen in svc(); frame rate left as it was",
                   "the Application sets svc().screen; a test installs a Screen"))
        return;
    screen->targetFrameRate = kFrameRate;
    screen->vSyncCount = 0;
}
