#pragma once
// Opens one screen over the lobby once the lobby has shown for a moment (screenshots, trying a
// screen by hand): "NAME[:ID][:open]", "UIStart", or "start[:ACTION]" to press start and then
// hold the run at a moment (countdown, run, autojump, fail, pass). The programs add it through
// GameBoot::OpenScreen.
#include <string>

#include "engine/scene/component.h"

class UITip;

class ScreenOpener : public eng::Component {
public:
    std::string screen;
    void OnUpdate() override;

private:
    void RunAction();

    std::string action;
    float inRun = 0.0f;
    float holdAfter = 0.0f;
    float waited = 0.0f;
    bool done = false;
    UITip* tip = nullptr;
    bool starting = false;
};
