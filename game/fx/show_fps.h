#pragma once
// Writes the frame rate, averaged over half a second, into a text as a whole number.
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"

class ShowFPS : public eng::Component {
public:
    float fps = 0.0f;
    float accum = 0.0f;     // sum of time scale / time step over the current half second
    float timeleft = 0.5f;  // seconds left in it
    int frames = 0;
    eng::Ref<eng::Text> mTextFps;  // editor-set

    void OnUpdate() override;
};
