#pragma once
// A shop: every item of one catalog as a grid of entries, with a count and a bar of how many
// are unlocked. UIRoleShop and UIPlatformShop are this screen over their catalog.
//
// Each visit builds a fresh set of entries, one per frame, so opening never stalls:
//   Init         marks the shop for rebuilding (every opener calls it before Appear).
//   OnAppear     starts the fill routine when marked.
//   OnDisAppear  stops the fill, empties the model pool, and hands the entries to a cleanup
//                routine on the pool manager's node, which destroys one per frame while the
//                shop is hidden. The entry list is empty from then on.
#include <string_view>
#include <vector>

#include "engine/resources/resources.h"
#include "engine/routine/routine.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/data/item_catalog.h"
#include "game/data/item_info.h"
#include "game/shop/ui_shop_item.h"
#include "game/ui/ui_base.h"

class UIShopScreen : public UIBase {
public:
    // Travel of the unlocked-count fill: an empty bar sits this far left of its full position.
    static constexpr float kBarTravel = 426.0f;

    // Editor-set.
    eng::NodeRef mContent;           // the entries' parent; a ShopGrid on it places them
    eng::Ref<eng::Text> mTextRate;   // "unlocked/listed"
    eng::NodeRef TransProgressBar;   // the fill, moved along x
    eng::Ref<eng::Text> mTextTitle;  // the shop's caption

    // State.
    std::vector<eng::Ref<UIShopItem>> mItemList;   // the entries, in catalog order
    std::vector<eng::Ref<UIShopItem>> mCleanList;  // entries waiting to be destroyed
    bool isInit = false;
    eng::RoutineHandle mShowItemRoutine;

    void OnAwake() override;
    // Ignores its parameters; marks the entries for rebuilding at the next showing.
    void Init(const UIParams* params) override;
    void OnAppear() override;
    void OnDisAppear() override;
    void LanguageChangeShow() override;

    // The close button: hides the shop and shows the lobby.
    void OnCloseShop();
    // Cleans and destroys every entry at once.
    void CleanItemObj();

    ShopItemType Kind() const { return mKind; }
    // The catalog's rows, ascending id.
    const ItemList& Catalog() const;
    // Rows the shop lists: all but the task track's end marker.
    int ListedCount() const;
    // Local x of the fill for `unlocked` of `count`: (unlocked / count - 1) * kBarTravel; an
    // empty catalog is an empty bar.
    static float FillX(int unlocked, int count);
    // True while the fill routine is still adding entries.
    bool IsFilling() const;

protected:
    UIShopScreen(ShopItemType kind, std::string_view itemTemplate)
        : mKind(kind), mItemTemplate(itemTemplate) {}
    // Empties the catalog's model pool (the role pool keeps the current role's model).
    virtual void CleanPool() = 0;
    // Whether the catalog's pool manager exists; its node hosts the entry cleanup.
    virtual bool HasPool() const = 0;
    // Runs `routine` on the pool manager's node (the manager exists).
    virtual eng::RoutineHandle StartOnPool(eng::Routine routine) = 0;

private:
    eng::Routine ShowItem();
    static eng::Routine DelayCleanItemObj(eng::Ref<UIShopScreen> shop);
    void ShowRate(int unlocked, int count);
    UIShopItem* NewEntry(const eng::Json& tree);

    ShopItemType mKind;
    std::string_view mItemTemplate;
    eng::RoutineHandle mCleanRoutine;
};
