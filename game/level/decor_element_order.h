#pragma once
// Marks a decor node with the camera depth it is viewed from; the upgrade scene moves the
// camera to this z when the decor is shown. Set in the scene template.
#include "engine/scene/component.h"

class DecorElementOrder : public eng::Component {
public:
    float cameraPositionZ = 0.0f;  // world z of the camera, editor-set
};
