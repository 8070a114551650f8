#pragma once
// Fires its action on the press itself instead of on release. Outside a run only: the check
// of the run in progress joins when the gameplay controller exists.
#include "engine/scene/component.h"
#include "engine/ui/listener_list.h"
#include "engine/ui/pointer_event.h"

class RepeatPressButton : public eng::Component, public eng::IPointerDownHandler {
public:
    eng::ListenerList m_OnLongpress;

    void OnPointerDown(const eng::PointerEvent& eventData) override;
};
