#pragma once
// A press area that starts the run countdown as soon as a pointer goes down on it (not on
// release). Needs a raycast-target graphic on its node or below. Used for the continue button
// shown after a revive.
#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"

class UIStartButton : public eng::Component, public eng::IPointerDownHandler {
public:
    void OnPointerDown(const eng::PointerEvent& eventData) override;
};
