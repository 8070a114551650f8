#pragma once
// The language panel: a list of LanguageItem entries under a title. Opened from the lobby's
// settings menu and on the very first start; closing it lets the lobby offer the daily gift.
#include <functional>
#include <string_view>

#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UILanguagePanel : public UIBase {
public:
    static constexpr std::string_view kName = "UILanguagePanel";

    // Editor-set.
    eng::Ref<eng::Text> TxtTitle;

    ~UILanguagePanel() override;
    // Listens to LanguageChange (LanguageChangeShow) and binds "BtnClose".
    void OnAwake() override;
    void OnDestroy() override;

    // The screen's appearing, then LanguageSelected with the current language, so that exactly
    // its entry shows the mark.
    void Appear(bool isTop) override;
    // Hides the panel, then the lobby checks whether to show the daily gift.
    void BtnClose();
    // The title in the current language.
    void LanguageChangeShow() override;

    // What closing runs after the panel is hidden: the lobby's daily-gift check. The lobby
    // installs it (the panel does not know the lobby); none installed: nothing more happens.
    static inline std::function<void()> OnClosed;

private:
    bool mListening = false;
};
