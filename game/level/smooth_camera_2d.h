#pragma once
// On the main camera: eases the camera's x toward the followed node every late update and
// places its height and depth by the controller's modes (normal play, auto-jump chase, end
// approach). Hands the z follow back to the bounce (AutoCamera) once within 9.8 units of the
// target. The upgrade show switches it off (SetEnabled) while it moves the camera itself.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "game/core/scene_instance.h"

namespace eng {
class Camera;
}

class SmoothCamera2D : public eng::Component {
public:
    static inline SmoothCamera2D* instance = nullptr;
    // Distance under which the bounce's own z follow takes over again.
    static constexpr float kHandBackDistance = 9.8f;

    eng::NodeRef target;  // editor-set: the ball carrier
    float speed = 5.0f;   // x follow rate, per second
    float y = 0.0f;       // the camera's world y at creation: its normal height
    float z = 0.0f;       // the camera's world z at creation: its depth offset behind target
    eng::Camera* cam = nullptr;

    void OnAwake() override;
    void OnDestroy() override;
    void OnLateUpdate() override;

    // One follow step with time step dt (OnLateUpdate uses the frame's scaled delta).
    void Follow(float dt);

private:
    SceneInstance<SmoothCamera2D> mSlot{instance, this};
};
