/*
 * Fills a shop with its catalog's entries, one per frame, and destroys them again after the shop
 * is hidden. OnAppear starts ShowItem, which creates or reuses entries in mItemList and reports
 * the unlocked share through ShowRate. OnDisAppear stops that fill and hands the entries to
 * DelayCleanItemObj, which runs on the model pool's manager and not on the hidden screen. Entries
 * awaiting destruction sit in mCleanList, so a shop opened again meanwhile fills a list of its
 * own.
 */
#include "game/shop/ui_shop_screen.h"

#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/i18n/language_manager.h"
#include "game/shop/shop_grid.h"
#include "game/ui/ui_manager.h"

namespace {

// Callers pass true after entries were destroyed and false after a fill, where only unused
// resources are dropped.
void ReleaseUnused(bool collect) {
    eng::Resources* res = eng::svc().resources;
    if (!res) return;
    res->UnloadUnused();
    if (collect) res->CollectGarbage();
}

}  // namespace

void UIShopScreen::OnAwake() {
    Handler("OnCloseShop", [this] { OnCloseShop(); });
}

// The flag asks the next OnAppear for a fill, which clears it again, so one Init covers one
// showing.
void UIShopScreen::Init(const UIParams*) { isInit = true; }

void UIShopScreen::OnAppear() {
    UIBase::OnAppear();
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageChange, this, [this](const EventParams*) { LanguageChangeShow(); });
    // An opener that forgot Init would otherwise show an empty shop: the entries of the last
    // visit are gone once it was hidden.
    if (!isInit && !mItemList.empty()) return;
    // Only one fill may run at a time, as two would write the same slots of mItemList.
    StopRoutine(mShowItemRoutine);
    mShowItemRoutine = StartRoutine(ShowItem());
    isInit = false;
}

void UIShopScreen::OnDisAppear() {
    UIBase::OnDisAppear();
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
    // The fill has to stop before the cleanup collects the entries; otherwise it could go on
    // adding some that no list for destruction contains.
    StopRoutine(mShowItemRoutine);
    mShowItemRoutine = {};
    CleanPool();
    // A cleanup still running from a quick earlier visit stops here: the new one collects its
    // entries too, since they are still under mContent. Two at once would fight over the list.
    StopRoutine(mCleanRoutine);
    mCleanRoutine = {};
    if (!HasPool()) {
        eng::Log::Warning(eng::Cat(node().name(),
                                   ": no pool manager to run the entry cleanup on; "
                                   "destroying the entries at once"));
        CleanItemObj();
        return;
    }
    mCleanRoutine = StartOnPool(DelayCleanItemObj(eng::Ref<UIShopScreen>(this)));
}

void UIShopScreen::LanguageChangeShow() {
    if (mTextTitle) SetLocalized(mTextTitle.get(), "Shop");
    for (const eng::Ref<UIShopItem>& entry : mItemList)
        if (UIShopItem* e = entry.get()) e->LanguageChangeShow();
}

void UIShopScreen::OnCloseShop() {
    DisAppear();
    if (UIBase* lobby = UIManager::Instance().GetUI(UIManager::kLobbyScreen)) lobby->Appear(true);
}

void UIShopScreen::CleanItemObj() {
    // Both lists are emptied, since a cleanup stopped halfway can leave entries in mCleanList that
    // are no longer in mItemList.
    for (auto* list : {&mItemList, &mCleanList}) {
        for (const eng::Ref<UIShopItem>& entry : *list) {
            if (UIShopItem* e = entry.get()) {
                e->Clean();
                e->node().scene().Destroy(&e->node());
            }
        }
        list->clear();
    }
    ReleaseUnused(true);
}

const ItemList& UIShopScreen::Catalog() const {
    return mKind == ShopItemType::Platform ? PlatformForm::PlatformList : RoleForm::RoleList;
}

// Skips the same rows as ShowItem, null ones and the end marker. The two must agree, or a fully
// unlocked shop would not read as full.
int UIShopScreen::ListedCount() const {
    const int marker = UIShopItem::MarkerId(mKind);
    int count = 0;
    for (const ItemRow& row : Catalog())
        if (row && row->id != marker) ++count;
    return count;
}

// With 3 of 12 unlocked the fill sits at (0.25 - 1) * kBarTravel, three quarters of the travel to
// the left. No clamp is needed for ShowItem's values, as it counts unlocked entries among the same
// rows.
float UIShopScreen::FillX(int unlocked, int count) {
    if (count <= 0) return -kBarTravel;
    return (static_cast<float>(unlocked) / static_cast<float>(count) - 1.0f) * kBarTravel;
}

// The handle stays set after a fill has run to its end, so the scheduler has to be asked as well.
bool UIShopScreen::IsFilling() const {
    const eng::RoutineScheduler* routines = eng::svc().routines;
    return routines && mShowItemRoutine && routines->IsRunning(mShowItemRoutine);
}

void UIShopScreen::ShowRate(int unlocked, int count) {
    if (eng::Text* rate = mTextRate.get())
        rate->text = LanguageManager::Number(unlocked) + "/" + LanguageManager::Number(count);
    if (eng::Node* bar = TransProgressBar.get()) {
        glm::vec3 p = bar->localPosition();
        p.x = FillX(unlocked, count);
        bar->SetLocalPosition(p);
    }
}

UIShopItem* UIShopScreen::NewEntry(const eng::Json& tree) {
    eng::Node* n = eng::Templates::InstantiateJson(tree, mContent.get(), mItemTemplate);
    if (!n) return nullptr;
    n->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    n->SetLocalScale(glm::vec3(1.0f));
    UIShopItem* entry = n->GetComponent<UIShopItem>();
    // A template made for the other catalog is refused too, as its entry would store and announce
    // selections for the wrong shop. The new node is destroyed, and the null result ends the
    // caller's fill.
    if (!entry || entry->Kind() != mKind) {
        eng::Log::Error(eng::Cat(node().name(), ": the root of ", mItemTemplate,
                                 " must carry this shop's entry component; no entries shown"));
        n->scene().Destroy(n);
        return nullptr;
    }
    return entry;
}

eng::Routine UIShopScreen::ShowItem() {
    // A copy: the rows stay alive and in order even if the catalog is read again meanwhile.
    const ItemList rows = Catalog();
    const int count = ListedCount();
    int unlocked = 0;
    ShowRate(unlocked, count);
    eng::Node* content = mContent.get();
    eng::Resources* res = eng::svc().resources;
    std::shared_ptr<const eng::Json> tree = res ? res->LoadTemplate(mItemTemplate) : nullptr;
    if (!content) {
        eng::Log::Error(
            eng::Cat(node().name(), ": mContent is not set in its template; no entries shown"));
        co_return;
    }
    if (!tree) {
        eng::Log::Error(eng::Cat(node().name(), ": entry template ", mItemTemplate,
                                 " not found under assets/; no entries shown"));
        co_return;
    }
    const ShopGrid* grid = content->GetComponent<ShopGrid>();
    const bool rightToLeft = LanguageManager::CurrentIsRightToLeft();
    const int marker = UIShopItem::MarkerId(mKind);
    std::size_t index = 0;
    for (const ItemRow& row : rows) {
        if (!row || row->id == marker) continue;
        // A slot that still holds a live entry is reused and only filled anew; an emptied slot
        // gets a new entry at the same index, which keeps the list in catalog order.
        if (index >= mItemList.size() || !mItemList[index]) {
            UIShopItem* created = NewEntry(*tree);
            if (!created) co_return;
            if (index < mItemList.size())
                mItemList[index] = created;
            else
                mItemList.emplace_back(created);
        }
        UIShopItem* entry = mItemList[index].get();
        // Without a ShopGrid on the content node, entries stay where the template puts them.
        if (grid) {
            const glm::vec2 at = grid->CellPosition(static_cast<int>(index), rightToLeft);
            entry->node().SetLocalPosition({at.x, at.y, 0.0f});
        }
        entry->Init(row.get());
        // Read after Init, which fills the entry from this row; a reused entry could otherwise
        // count with its old state.
        if (entry->IsUnlock()) ++unlocked;
        ++index;
        // One entry per frame spreads the cost of a long catalog. Hiding the shop ends the fill at
        // this wait, so the final rate is then not shown.
        co_await eng::NextFrame();
    }
    // This routine's hold on the template is dropped first, so that it does not keep the template
    // in use during the release below.
    tree.reset();
    ReleaseUnused(false);
    ShowRate(unlocked, count);
}

eng::Routine UIShopScreen::DelayCleanItemObj(eng::Ref<UIShopScreen> ref) {
    // Runs on the pool manager, which may outlive the shop (the platform pool survives a scene
    // reload): the shop is looked up again after every wait.
    UIShopScreen* shop = ref.get();
    if (!shop) co_return;
    // The lists are rebuilt from the children of mContent, which also finds entries left by a
    // cleanup that was stopped early.
    shop->mCleanList.clear();
    shop->mItemList.clear();
    if (eng::Node* content = shop->mContent.get()) {
        for (std::size_t i = 0; i < content->childCount(); ++i) {
            eng::Node* child = content->child(i);
            UIShopItem* entry = child->GetComponent<UIShopItem>();
            // Entries already marked for destruction can still be children here and must not be
            // destroyed twice.
            if (!entry || child->destroyPending()) continue;
            shop->mCleanList.emplace_back(entry);
            // All entries are hidden at once, though their destruction takes a frame each; 60
            // entries need about 60 frames.
            child->SetActive(false);
        }
    }
    for (std::size_t i = 0;; ++i) {
        shop = ref.get();
        if (!shop) co_return;  // gone with the scene, and its entries with it
        if (i >= shop->mCleanList.size()) break;
        if (UIShopItem* entry = shop->mCleanList[i].get()) {
            entry->Clean();
            entry->node().scene().Destroy(&entry->node());
        }
        co_await eng::NextFrame();
    }
    // The loop is left without a wait after the last lookup, so shop is still valid here.
    shop->mCleanList.clear();
    ReleaseUnused(true);
}
