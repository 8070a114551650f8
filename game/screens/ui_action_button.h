#pragma once
// One button of the lobby's settings menu. It slides down out of its resting place when the
// menu opens and back (then hides) when it closes; its mark shows while its setting is off.
// The press itself is bound in the template to the lobby's handler for that setting.
//
// Lifecycle: OnStart — takes its node, refreshes its mark, listens to OpenSetMenu,
// CloseSetMenu and RefreshSetMenu, hides itself. OnDestroy — stops listening.
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"

enum class ActionButtonType : std::int32_t { Shake = 0, Voice = 1, Exit = 3, Language = 4 };

class UIActionButton : public eng::Component {
public:
    // Template.
    ActionButtonType Type = ActionButtonType::Shake;
    eng::NodeRef StartPos;            // resting place, a sibling of this button
    eng::Ref<eng::Image> ImageState;  // shown while the setting is off
    float YMoveDis = 0.0f;            // how far down the button slides when the menu opens

    eng::NodeRef mThisTransform;

    static constexpr float kSlideSeconds = 0.5f;

    void OnStart() override;
    void OnDestroy() override;

    void OnOpenSetMenu();
    void OnCloseSetMenu();
    void OnRefreshState();
};
