#pragma once
// Celebrates a new best score at the end of a run: the score under a popping, flashing title.
// The continue button (shown after 1.5 s) returns to the lobby; the wobbling shop button, which
// shows a random role or platform-skin icon, returns to the lobby and opens the random pick
// for that kind. The controller opens it before it stores the new best.
//
// Init: [0] the new score (int).
// Lifecycle: OnAwake — registers OnCloseNewRecordUI and OnClickBuy. OnAppear — restarts every
// animation from its start values. OnDisAppear — stops them and drops the icon.
#include <cstdint>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UINewRecord : public UIBase {
public:
    static constexpr std::string_view kName = "UINewRecord";
    static constexpr std::string_view kIconPrefix = "Texture2D/UIIcon/item";
    static constexpr int kRoleIconFirst = 121, kRoleIconLast = 132;
    static constexpr int kPlatformIconFirst = 221, kPlatformIconLast = 232;
    static constexpr float kCloseDelaySeconds = 1.5f;

    // Template.
    eng::Ref<eng::Text> mTextScore;
    eng::NodeRef TransBtnBuy;        // the shop button; wobbles (may be absent)
    eng::Ref<eng::Image> ImgBtnBuy;  // its item icon
    eng::NodeRef TransBtnClose;      // continue button
    eng::NodeRef TransTitle;
    eng::NodeRef TransTitleEffect;  // the title's flash copy
    eng::NodeRef TransFinger;
    eng::Ref<eng::Text> TxtContinue;
    eng::Ref<eng::Image> ImgNewRecord;
    eng::Ref<eng::Image> ImgNewRecordEffect;

    // The offered kind: 1 role, 0 platform skin; -1 before the first Init.
    std::int32_t mRandomType = -1;
    // The icon number drawn by the last Init (121..132 or 221..232); 0 before.
    int mIconNumber = 0;

    void Init(const UIParams* params) override;
    void OnAwake() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    void OnCloseNewRecordUI() { CloseUI(); }
    void OnClickBuy();
    // Closes this screen and opens the lobby on top.
    void CloseUI();

private:
    eng::Routine BuyButtonIn();
    eng::Routine CloseButtonIn();
    void FlashTitle();

    eng::RoutineHandle mBuyRoutine;
    eng::RoutineHandle mCloseRoutine;
};
