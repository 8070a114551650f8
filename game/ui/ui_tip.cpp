#include "game/ui/ui_tip.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/scene/node.h"

float UITip::LocalY(TipType type) {
    switch (type) {
        case TipType::Top:
            return 355.0f;
        case TipType::Middle:
            return -35.0f;
        case TipType::Buttom:
            return -490.0f;
    }
    return 355.0f;
}

void UITip::Place(TipType type) {
    eng::Text* text = m_Text.get();
    if (!text) {
        eng::Log::Error("UITip: m_Text is not set; wire it to the message text in Prefab/UI/UITip");
        return;
    }
    eng::Node* placed = m_Panel ? m_Panel.get() : &text->node();
    placed->SetLocalPosition({0.0f, LocalY(type), 0.0f});
}

void UITip::Show(std::string_view info, TipType type) {
    Place(type);
    if (eng::Text* text = m_Text.get()) SetLocalized(text, info);
    m_time = kShowSeconds;
    StartClosing();
}

void UITip::ShowDefaultLanguage(std::string_view info, TipType type) {
    Place(type);
    if (eng::Text* text = m_Text.get()) {
        UseDefaultFont(text);
        text->text = std::string(info);
    }
    m_time = kShowSeconds;
    StartClosing();
}

void UITip::OnAppear() {
    UIBase::OnAppear();
    // Shown after its text was set: the timer starts now (a hidden node runs no routines).
    if (m_time > 0.0f) StartClosing();
}

void UITip::StartClosing() {
    if (!node().activeInHierarchy()) return;  // OnAppear starts it
    // One timer only: a second closing routine would count the same m_time down twice as fast
    // and close a refreshed tip after half a second.
    StopRoutine(mClosing);
    mClosing = StartRoutine(Closing());
}

eng::Routine UITip::Closing() {
    for (;;) {
        if (!(m_time > 0.0f)) {
            mClosing = {};
            DisAppear();
            co_return;
        }
        const eng::Time* time = eng::svc().time;
        m_time -= time ? time->deltaTime() : 0.0f;
        co_await eng::NextFrame();
    }
}
