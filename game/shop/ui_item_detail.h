#pragma once
// The item detail, opened over a shop when a locked entry is pressed: the item's icon and how
// it is unlocked. Buy items show their diamond price and a buy button, Money items a button to
// the random pick, the other kinds their unlock text with a progress bar.
#include <string_view>

#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/item_info.h"
#include "game/ui/ui_base.h"

class UIItemDetail : public UIBase {
public:
    static constexpr std::string_view kName = "UIItemDetail";
    // Travel of the progress fill: an empty bar sits this far left of its full position.
    static constexpr float kBarTravel = 240.0f;

    // Editor-set.
    eng::Ref<eng::Image> mImageItem;
    eng::Ref<eng::Text> mTextDetail;  // unlock description
    eng::Ref<eng::Text> mTextParm;    // price of a Buy item
    eng::Ref<eng::Text> mTextRate;    // "current/target"
    eng::NodeRef TransProgressBar;    // the fill, moved along x
    eng::NodeRef ObjProgress;         // the progress group
    eng::Ref<eng::Button> mButtonBuy;
    eng::Ref<eng::Button> BtnPurchase;
    eng::Ref<eng::Text> TxtUnlock, TxtPurchase, TxtCost;

    // State.
    ShopItemType mType = ShopItemType::None;
    const ItemInfo* mItemData = nullptr;

    void OnAwake() override;
    // [0] ShopItemType, [1] const ItemInfo* (the row).
    void Init(const UIParams* params) override;
    // Icon, the kind's buttons and texts, and the progress towards the unlock.
    void OnAppear() override;
    // Clears the icon and releases what it held.
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    void OnBtnClose();
    // Pays the price from the diamond balance, marks the item bought, selects it and closes.
    // Too few diamonds: nothing happens.
    void OnBtnBuy();
    // Closes and opens the random pick for the item's catalog.
    void OnBtnPurchase();

    // The progress the detail shows for `row`: the value measured for its kind and its target
    // (parm), the value as it is, past the target too. A total-score item counts the total score
    // (0 beside its target whatever the player scored would be wrong); a red-track skin counts it
    // against every skin the track still has to pay up to it.
    struct Progress {
        int current = 0;
        int target = 0;
    };
    static Progress ProgressOf(ShopItemType shop, const ItemInfo& row);
    // Local x of the fill for a progress: (current / target - 1) * kBarTravel, kept between
    // empty (-kBarTravel) and full (0); a target of 0 or less is an empty bar.
    static float FillX(Progress progress);
};
