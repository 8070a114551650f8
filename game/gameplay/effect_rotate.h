#pragma once
// On an effect node: turns it in its own space at a fixed rate on unscaled time, so it keeps
// turning at full speed while the game is slowed down.
//
// Lifecycle: OnAwake remembers the node; OnUpdate turns it every frame.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"

class EffectRotate : public eng::Component {
public:
    // Degrees per second about the node's own x, y and z axes (template-set).
    float SpeedX = 0.0f;
    float SpeedY = 0.0f;
    float SpeedZ = 0.0f;

    void OnAwake() override;
    void OnUpdate() override;

private:
    eng::NodeRef mTrans;
};
