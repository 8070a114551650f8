#pragma once
// The diagnostics overlay the controller opens in debug mode: the frame rate ("FPS: 59.87", red
// below 30) and the host's memory figures, refreshed every 2 s.
#include <string>
#include <string_view>

#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UIDebug : public UIBase {
public:
    static constexpr std::string_view kName = "UIDebug";
    static constexpr float kFpsWindow = 0.5f;  // seconds averaged per readout
    static constexpr float kMemorySeconds = 2.0f;
    static constexpr float kSlowFps = 30.0f;

    eng::Ref<eng::Text> mTextFps;     // editor-set
    eng::Ref<eng::Text> mTextMemory;  // editor-set

    void OnAppear() override;
    void OnUpdate() override;

    // "FPS: 59.87" with the colour tag that marks a slow rate.
    static std::string FpsText(float fps);

private:
    void RefreshMemory();

    float mWindow = 0.0f;
    int mFrames = 0;
    float mMemoryLeft = 0.0f;
};
