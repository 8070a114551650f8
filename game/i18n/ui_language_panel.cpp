/*
 * Connects the language panel to the event bus: LanguageChange rewrites the title, and appearing
 * sends LanguageSelected so the entries can update their marks. mListening pairs each subscription
 * with one removal, done by OnDestroy or, if that did not run, by the destructor.
 */
#include "game/i18n/ui_language_panel.h"

#include "engine/core/log.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/i18n/language_manager.h"

UILanguagePanel::~UILanguagePanel() {
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
}

void UILanguagePanel::OnAwake() {
    UIBase::OnAwake();
    // The callback captures `this`, so the subscription must be removed before the panel's memory
    // goes.
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageChange, this, [this](const EventParams*) { LanguageChangeShow(); });
    mListening = true;
    Handler("BtnClose", [this] { BtnClose(); });
}

void UILanguagePanel::OnDestroy() {
    if (mListening) {
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
        mListening = false;
    }
    UIBase::OnDestroy();
}

void UILanguagePanel::Appear(bool isTop) {
    UIBase::Appear(isTop);
    const LanguageManager* manager = LanguageManager::Instance;
    if (!manager) {
        eng::Log::Error("UILanguagePanel: no LanguageManager in the scene; no entry is marked");
        return;
    }
    EventParams param;
    param.Add(manager->CurLanguageType);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::LanguageSelected, param);
}

void UILanguagePanel::BtnClose() {
    DisAppear();
    // OnClosed is shared by all panels and may be unset; calling an empty std::function throws.
    if (OnClosed) OnClosed();
}

void UILanguagePanel::LanguageChangeShow() {
    eng::Text* title = TxtTitle.get();
    if (!title) return;
    if (const LanguageManager* manager = LanguageManager::Instance) {
        // Passing the title in also switches its font, so shaped Arabic text is not drawn with the
        // previous language's font.
        title->text = manager->GetTextLanguage(title, "Language");
    } else {
        SetLocalized(title, "Language");
    }
}
