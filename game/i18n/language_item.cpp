/*
 * Runs one selectable entry of a language list. A press does not change the language directly: it
 * broadcasts the entry's type, and each listening item, the sender included, compares that type
 * with its own. The matching item shows its mark and asks the manager to switch, while the others
 * hide theirs, so the marks stay in step without the items knowing each other.
 */
#include "game/i18n/language_item.h"

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/i18n/language_manager.h"

LanguageItem::~LanguageItem() {
    // A node freed without its OnDestroy (a scene torn down whole) must not leave a dangling
    // listener behind on the process-wide bus.
    if (mListening)
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageSelected, this);
}

void LanguageItem::OnAwake() {
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageSelected, this, [this](const EventParams* p) { OnLanguageSelected(p); });
    mListening = true;
    mBtnLanguage = node().GetComponent<eng::Button>();
    if (eng::Button* button = mBtnLanguage.get()) {
        button->onClick.Add([this] { BtnSelectLanguage(); });
    } else {
        eng::Log::Error(eng::Cat("LanguageItem on ", node().Path(),
                                 ": no Button on its node; the entry cannot be pressed"));
    }
    eng::Node* label = node().Find("Label");
    mTxtLanguageName = label ? label->GetComponent<eng::Text>() : nullptr;
    if (!mTxtLanguageName) {
        eng::Log::Warning(eng::Cat("LanguageItem on ", node().Path(),
                                   ": no child \"Label\" with a Text; the entry shows no name"));
    }
}

void LanguageItem::OnStart() {
    eng::Text* label = mTxtLanguageName.get();
    // The shaped text replaces the label's own text, so this belongs in a step that runs once; a
    // second pass would shape text that is already shaped.
    if (label && IsRightToLeft(CurType)) label->text = LanguageManager::Shape(CurType, label->text);
}

void LanguageItem::OnDestroy() {
    if (mListening) {
        XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageSelected, this);
        // Cleared so that the destructor does not remove the listener a second time.
        mListening = false;
    }
    // The click handler captures this item and must not outlive it. Clear empties the button's
    // whole list, including handlers added elsewhere.
    if (eng::Button* button = mBtnLanguage.get()) button->onClick.Clear();
}

void LanguageItem::BtnSelectLanguage() {
    EventParams param;
    // The type must be the first parameter, since OnLanguageSelected reads index 0 as a
    // LanguageType.
    param.Add(CurType);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::LanguageSelected, param);
}

void LanguageItem::OnLanguageSelected(const EventParams* param) {
    if (!param || param->GetCount() == 0) {
        eng::Log::Error("LanguageItem: LanguageSelected sent without a language; ignored");
        return;
    }
    const auto selected = param->Get<LanguageType>(0);
    eng::Node* mark = ImgSelectedPoint.get();
    // Pressing the entry of the current language also comes through here and calls ChangeLanguage
    // again. A missing mark does not prevent the switch.
    if (selected == CurType) {
        if (mark) mark->SetActive(true);
        if (LanguageManager* manager = LanguageManager::Instance) {
            manager->ChangeLanguage(CurType);
        } else {
            eng::Log::Error("LanguageItem: no LanguageManager in the scene; the language stays");
        }
    } else if (mark && mark->activeSelf()) {
        mark->SetActive(false);
    }
}
