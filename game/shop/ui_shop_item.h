#pragma once
// One entry of a shop grid: the item's icon on a card that shows whether the item is locked,
// unlocked, new (unlocked, never used) or selected. Pressing it selects an unlocked item, or
// opens the item detail of a locked one. UIRoleShopItem and UIPlatformShopItem are this entry
// over their catalog; the catalog decides the stored selection key and the selection event.
//
// Lifecycle: OnAwake listens to the catalog's selection event and binds the node's Button;
// Init fills the entry from its row (the shop's fill routine); OnDestroy stops listening.
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/image.h"
#include "engine/ui/listener_list.h"
#include "engine/ui/text.h"
#include "game/data/item_info.h"

class EventParams;

class UIShopItem : public eng::Component {
public:
    // Editor-set.
    eng::Ref<eng::Image> mImageRoleIcon;  // the item's icon
    eng::Ref<eng::Image> mImageSelect;    // selection mark
    eng::Ref<eng::Image> mImageNew;       // new-item mark
    eng::Ref<eng::Text> TxtNew;           // its caption
    eng::NodeRef ObjOpenBg;               // card of an unlocked item
    eng::NodeRef ObjNotOpenBg;            // card of a locked item
    eng::NodeRef ObjLock;                 // the lock symbol

    // State.
    const ItemInfo* mData = nullptr;  // the row shown; catalog rows outlive the entry
    bool mUnlock = false;
    bool mIsNew = false;

    ~UIShopItem() override;
    void OnAwake() override;
    void OnDestroy() override;

    // Shows `data`. A null row (logged) or the task track's end marker destroys the entry's
    // node instead: neither is ever listed.
    void Init(const ItemInfo* data);
    // The press: selects an unlocked item (stored, marked used, the selection event sent);
    // a locked one opens the item detail over the shop.
    void OnSelect();
    // On every selection event: the mark follows the stored selection; the selected item
    // shows as unlocked and no longer new.
    void RefreshSelect(const EventParams* param);
    // Shows the marks and cards for mUnlock / mIsNew.
    void RefreshState();
    void LanguageChangeShow();
    // Forgets the row and the pictures, before the node is destroyed.
    void Clean();
    bool IsUnlock() const { return mUnlock; }

    ShopItemType Kind() const { return mKind; }
    // The end marker of the catalog's task track: never listed.
    static int MarkerId(ShopItemType kind);
    // The stored selection of the catalog.
    static int SelectedId(ShopItemType kind);

protected:
    explicit UIShopItem(ShopItemType kind) : mKind(kind) {}

private:
    void Listen(bool on);
    ShopItemType mKind;
    bool mListening = false;
    eng::ListenerList::Id mClick = 0;
};
