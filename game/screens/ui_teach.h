#pragma once
// The tutorial screen shown once, before the very first run: a hand slides left and right
// under "HOLD AND DRAG TO MOVE"; OK marks the tutorial finished and starts the countdown.
//
// Lifecycle: OnAwake — takes the hand's resting x, registers OnBtnOK. OnAppear — starts the
// hand. OnDisAppear — stops it.
#include <string_view>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UITeach : public UIBase {
public:
    static constexpr std::string_view kName = "UITeach";
    static constexpr float kHandTravel = 358.0f;
    static constexpr float kHandSeconds = 1.5f;

    // Template.
    eng::Ref<eng::Image> ImageHand;
    eng::Ref<eng::Text> TxtHold;
    eng::Ref<eng::Text> TxtLeft;
    eng::Ref<eng::Text> TxtRight;
    eng::Ref<eng::Text> TxtOk;
    eng::Ref<eng::Image> ImgLeftRight;
    eng::Ref<eng::Image> ImgBtnOk;

    float mHandPosX = 0.0f;  // resting local x of the hand

    void OnAwake() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    // Stores the tutorial as finished (saved at once), hides the screen, starts the countdown.
    void OnBtnOK();
};
