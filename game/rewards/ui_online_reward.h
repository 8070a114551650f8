#pragma once
// The online reward: 10 diamonds after 6 minutes and 30 more after 10 minutes in the app today.
#include <string_view>

#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

class UIOnlineReward : public UIBase {
public:
    static constexpr std::string_view kName = "UIOnlineReward";

    eng::Ref<eng::Button> BtnGet;  // editor-set: the claim button (its UIClick calls OnClickGet)
    eng::Ref<eng::Text> TxtCoinCount;  // editor-set: "×10" / "×30"
    eng::Ref<eng::Text> TxtGet;        // editor-set: the claim button's label
    eng::Ref<eng::Text> Title;         // editor-set

    static constexpr int kFirstGift = 10;
    static constexpr int kSecondGift = 30;

    // The lobby learns of a claim through this (its online icon and flag); may be empty.
    static inline void (*OnClaimed)() = nullptr;

    void OnAwake() override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    void OnClickGet();
    void OnInterstitialCloseCallback();

private:
    bool mWaitingForAd = false;
};
