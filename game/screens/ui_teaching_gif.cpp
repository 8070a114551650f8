/*
 * Holds back the OK button on each showing, then passes control to the opener's action once the
 * screen hides.
 */
#include "game/screens/ui_teaching_gif.h"

#include <utility>

#include "engine/scene/node.h"

void UITeachingGif::OnAwake() {
    if (eng::Button* button = BtnOK.get()) {
        mOkListener = button->onClick.Add([this] { OnClickOK(); });
        // Remembers which button took the listener, so OnDestroy removes the id from that same
        // list even if BtnOK changes.
        mBoundButton = button;
    }
}

void UITeachingGif::OnDestroy() {
    if (eng::Button* button = mBoundButton.get(); button && mOkListener)
        button->onClick.Remove(mOkListener);
    mOkListener = 0;
}

void UITeachingGif::OnAppear() {
    UIBase::OnAppear();
    if (eng::Button* button = BtnOK.get()) button->node().SetActive(false);
    StartRoutine(ShowOkLater());
}

eng::Routine UITeachingGif::ShowOkLater() {
    co_await eng::WaitSeconds{kOkDelaySeconds};
    if (eng::Button* button = BtnOK.get()) button->node().SetActive(true);
}

void UITeachingGif::OnDisAppear() {
    UIBase::OnDisAppear();
    if (mCloseCallback) {
        // Emptied before the call, so the action can register a successor without having it wiped
        // afterwards.
        auto action = std::move(mCloseCallback);
        mCloseCallback = nullptr;
        action();
    }
}

void UITeachingGif::OnClickOK() { DisAppear(); }

void UITeachingGif::LanguageChangeShow() { SetLocalized(TxtOK.get(), "OK"); }
