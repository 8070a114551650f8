#include "game/level/smooth_camera_2d.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "game/level/lane_controller.h"

void SmoothCamera2D::OnAwake() {
    mSlot.Claim();
    cam = node().GetComponent<eng::Camera>();
    const glm::vec3 p = node().position();
    y = p.y;
    z = p.z;
}

void SmoothCamera2D::OnDestroy() { mSlot.Release(); }

void SmoothCamera2D::OnLateUpdate() {
    const eng::Time* time = eng::svc().time;
    Follow(time ? time->deltaTime() : 0.0f);
}

void SmoothCamera2D::Follow(float dt) {
    const eng::Node* t = target.get();
    if (!t) return;
    const glm::vec3 tp = t->position();
    glm::vec3 p = node().position();

    // Aim at the target's offset from the view centre at the target's depth, not from the
    // camera's own x, so a tilted or turned camera still centres the ball.
    float cx = p.x;
    if (cam) {
        const float depth = cam->WorldToViewportPoint(tp).z;
        cx = cam->ViewportToWorldPoint({0.5f, 0.5f, depth}).x;
    }
    const float k = std::clamp(speed * dt, 0.0f, 1.0f);
    const float c = p.x + (tp.x - cx) * k;

    LaneController* lane = LaneController::current;
    if (lane && lane->jumpMode == JumpMode::AutoJump && lane->cameraMode == CameraMode::Normal) {
        const glm::vec3 aim{c, y + 1.0f, tp.z + z - 2.0f};
        p += (aim - p) * 0.2f;  // the auto-jump chase lags behind the faster ball
    } else if (lane && lane->cameraMode == CameraMode::End) {
        p = {c, y, tp.z + z};
        LaneController::Run().mAutoJumpSteps = 0;  // no auto-jump on the final approach
    } else {
        p = {c, y, tp.z + z};
    }
    node().SetPosition(p);

    if (lane && glm::distance(p, tp) < kHandBackDistance) lane->AutoCamera = true;
}
