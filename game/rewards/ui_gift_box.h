#pragma once
// The gift box: the player taps the box open, sees the item, and equips it at once or takes it
// with "OK". A task track's box then moves its track on; the seven-day calendar's (NoNext) does
// not.
#include <functional>
#include <string_view>

#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/item_info.h"
#include "game/ui/ui_base.h"

class UIGiftBox : public UIBase {
public:
    static constexpr std::string_view kName = "UIGiftBox";
    static constexpr float kRevealSeconds = 0.8f;

    eng::Ref<eng::Image> m_ImageItem;
    eng::Ref<eng::Button> m_ButtonOpen;
    eng::NodeRef m_RootBoxIdle, m_RootBoxOpen, m_RootShowResult;
    eng::Ref<eng::Image> m_ImageBox1, m_ImageBox2, m_ImageBox3;
    eng::Ref<eng::Image> m_ImageGai1, m_ImageGai2;
    bool m_IsRedBox = false;  // platform item and red box; false: role and green box
    bool DontNext = false;
    ItemInfo m_CurrItem;  // copy of the row; id 0 when none was found
    std::function<void()> CloseCallback;
    eng::Ref<eng::Text> TxtTapToOpen, TxtBtnOk, TxtBtnNo;

    // [0] bool platform, [1] item id. Clears the close callback and NoNext.
    void Init(const UIParams* params) override;
    void NoNext() { DontNext = true; }
    void RegisterCloseCallback(std::function<void()> callback) {
        CloseCallback = std::move(callback);
    }

    void OnAwake() override;
    void OnAppear() override;
    void DisAppear() override;
    void LanguageChangeShow() override;

    void OnBtnOpenBox();
    void OnBtnEquip();
    void OnBtnThanks();

private:
    void Finish();
    void GotoNextTask();
    eng::Routine ShowResultLater();
};
