#pragma once
// The one-line tip that closes itself about one second after the last Show:
//   if (auto* tip = UIManager::Instance().GetUI<UITip>()) {
//       tip->Appear(true);
//       tip->Show("Not enough diamonds", TipType::Top);
//   }
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

// Where the message sits (local y of m_Text; x and z are 0).
enum class TipType { Top = 0, Middle = 1, Buttom = 2 };

class UITip : public UIBase {
public:
    static constexpr std::string_view kName = "UITip";
    static constexpr float kShowSeconds = 1.0f;

    // Editor-set: the message.
    eng::Ref<eng::Text> m_Text;
    // Editor-set, may be absent: the background the message sits in. When set it is the node
    // placed by TipType and it carries m_Text; otherwise m_Text's own node is placed.
    eng::NodeRef m_Panel;
    // Seconds left before the tip closes.
    float m_time = 0.0f;

    // Shows the localised text of key `info` at `type` and restarts the one-second timer.
    void Show(std::string_view info, TipType type = TipType::Top);
    // As Show, but `info` is shown as written, in the default language's font.
    void ShowDefaultLanguage(std::string_view info, TipType type = TipType::Top);

    // Local y of the message for each placement.
    static float LocalY(TipType type);

    void OnAppear() override;

private:
    void Place(TipType type);
    void StartClosing();
    eng::Routine Closing();

    eng::RoutineHandle mClosing;
};
