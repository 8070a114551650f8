#pragma once
// A looping teaching animation whose OK button appears only after 7 seconds of each showing.
// The opener may register an action that runs once, the next time the screen is hidden.
//
// Lifecycle: OnAwake — binds OnClickOK to BtnOK. OnAppear — hides BtnOK and starts the 7 s wait
// (it stops when the screen hides, so a quick close never shows the button). OnDisAppear — runs
// and clears the close action. OnDestroy — unbinds the button.
#include <functional>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/ui/button.h"
#include "engine/ui/listener_list.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UITeachingGif : public UIBase {
public:
    static constexpr std::string_view kName = "UITeachingGif";
    static constexpr float kOkDelaySeconds = 7.0f;

    // Template.
    eng::Ref<eng::Button> BtnOK;
    eng::Ref<eng::Text> TxtOK;

    std::function<void()> mCloseCallback;

    void RegisterCloseCallback(std::function<void()> action) { mCloseCallback = std::move(action); }
    void OnClickOK();

    void OnAwake() override;
    void OnDestroy() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

private:
    eng::Routine ShowOkLater();

    eng::ListenerList::Id mOkListener = 0;
    eng::Ref<eng::Button> mBoundButton;
};
