#pragma once
// The random pick: after the player watches a rewarded video, one item of kind Money from the
// catalog's random-pick range is granted and presented in the gift box, over the lobby.
// Opened from the item detail of a Money item and from the new-record screen.
#include <span>
#include <string_view>
#include <vector>

#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/data/item_info.h"
#include "game/shop/box_type.h"
#include "game/ui/ui_base.h"

class EventParams;

class UIMoneyDetail : public UIBase {
public:
    static constexpr std::string_view kName = "UIMoneyDetail";
    // The id ranges the pick draws from (both ends included).
    static constexpr int kRoleFirst = 121, kRoleLast = 150;
    static constexpr int kPlatformFirst = 221, kPlatformLast = 238;

    // Editor-set.
    eng::NodeRef ObjRoles, ObjRoleIcon;
    eng::NodeRef ObjPlatforms, ObjPlatformIcon;
    eng::NodeRef ObjStars;       // always hidden
    eng::NodeRef ObjRandomPick;  // the "Random" offer
    eng::Ref<eng::Text> TxtDetail, TxtRandomSelect;

    // State.
    BoxType mCurType = BoxType::Role;
    ShopItemType mCurShopType = ShopItemType::None;

    void OnAwake() override;
    // [0] BoxType, [1] ShopItemType.
    void Init(const UIParams* params) override;
    // Listens to Ad_Success while shown, and shows the decoration of the kind.
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    void OnBtnClose();
    // Shows a rewarded video when one is ready; otherwise the tip "video not ready".
    void OnBtnRandom();
    // The video's reward: closes over the lobby, grants a random item and opens the gift box.
    void OnVideoAdResult(const EventParams* param);

    // The ids of kind Money in the pick's range of the catalog, ascending.
    static std::vector<int> Candidates(BoxType type);
    // One of `ids`, uniformly (the game's random source); 0 when empty.
    static int PickOne(std::span<const int> ids);

private:
    bool mListening = false;
};
