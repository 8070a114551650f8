/*
 * Runs one grid entry, from filling it with a row to the press that selects the item or opens its
 * detail. A selection is written to storage and then broadcast, and the listening entries of that
 * catalog, the pressed one included, update their own marks from the stored id. A null mData means
 * the entry is unfilled or cleaned, and presses and events are then ignored.
 */
#include "game/shop/ui_shop_item.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/button.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/unlock_rule.h"
#include "game/data/util.h"
#include "game/shop/ui_item_detail.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace {

constexpr std::string_view kIconFolder = "Texture2D/UIIcon/";

void Show(eng::Node* node, bool on) {
    if (node) node->SetActive(on);
}
template <class T>
void Show(const eng::Ref<T>& ref, bool on) {
    if (T* c = ref.get()) c->node().SetActive(on);
}

// Anything other than Platform counts as Role, as in MarkerId and SelectedId, so all three agree
// on the catalog.
EventEnum SelectEvent(ShopItemType kind) {
    return kind == ShopItemType::Platform ? EventEnum::SelectPlatform : EventEnum::SelectRole;
}

}  // namespace

int UIShopItem::MarkerId(ShopItemType kind) { return kind == ShopItemType::Platform ? 213 : 113; }

int UIShopItem::SelectedId(ShopItemType kind) {
    return kind == ShopItemType::Platform ? Util::GetPlatformIdx() : Util::GetRoleIdx();
}

// Does nothing if OnDestroy has already run. Otherwise it removes a callback that captures this
// and would outlive the entry.
UIShopItem::~UIShopItem() { Listen(false); }

void UIShopItem::OnAwake() {
    Listen(true);
    if (auto* button = node().GetComponent<eng::Button>()) {
        mClick = button->onClick.Add([this] { OnSelect(); });
    } else {
        eng::Log::Warning(eng::Cat("Shop entry ", node().Path(),
                                   ": no Button on the entry's root; it cannot be pressed"));
    }
}

void UIShopItem::OnDestroy() {
    Listen(false);
    // mClick is still 0 when OnAwake found no Button, and then there is nothing to remove.
    if (mClick)
        if (auto* button = node().GetComponent<eng::Button>()) button->onClick.Remove(mClick);
    mClick = 0;
}

void UIShopItem::Listen(bool on) {
    // Makes repeated calls harmless, which OnDestroy followed by the destructor relies on.
    if (on == mListening) return;
    mListening = on;
    auto& bus = XSingleton<EventManager>::Instance();
    if (on)
        bus.AddListening(SelectEvent(mKind), this,
                         [this](const EventParams* p) { RefreshSelect(p); });
    else
        bus.RemoveListening(SelectEvent(mKind), this);
}

void UIShopItem::Init(const ItemInfo* data) {
    if (!data) {
        eng::Log::Error("物品信息为 Null");
        node().scene().Destroy(&node());
        return;
    }
    // Returns before mData is set, so a fresh entry ignores presses and events while its node
    // waits to be destroyed.
    if (data->id == MarkerId(mKind)) {
        node().scene().Destroy(&node());
        return;
    }
    mData = data;
    if (eng::Image* icon = mImageRoleIcon.get()) {
        eng::Resources* res = eng::svc().resources;
        icon->sprite = res ? res->LoadSprite(std::string(kIconFolder) + data->icon) : nullptr;
    }
    Show(mImageSelect, SelectedId(mKind) == data->id);
    mUnlock = UnlockRule::IsUnlock(mKind, *data);
    // An unlocked Login item is new until it is first used; an item of kind Non never counts as
    // new.
    mIsNew = mUnlock && data->type != UnlockType::Non && !Util::GetIsUsed(data->id);
    RefreshState();
}

void UIShopItem::OnSelect() {
    if (!mData) return;  // cleaned, waiting to be destroyed
    const int id = mData->id;
    if (mUnlock) {
        if (mKind == ShopItemType::Platform)
            Util::SetPlatformIdx(id);
        else
            Util::SetRoleIdx(id);
        Util::SetIsUsed(id);
        EventParams param;
        param.Add(id);
        // The stored id must be in place by now, because RefreshSelect reads it and not the
        // parameter.
        XSingleton<EventManager>::Instance().SendListening(SelectEvent(mKind), param);
        return;
    }
    if (auto* detail = UIManager::Instance().GetUI<UIItemDetail>()) {
        const UIParams params(mKind, mData);
        detail->Init(&params);
        detail->Appear(true);
    }
}

void UIShopItem::RefreshSelect(const EventParams*) {
    if (!mData) return;
    const int id = mData->id;
    // When the selection moves from id 101 to 105, entry 101 hides its mark here and entry 105
    // goes on to show its own.
    if (SelectedId(mKind) != id) {
        Show(mImageSelect, false);
        return;
    }
    Show(mImageSelect, true);
    Show(mImageNew, false);
    Show(ObjOpenBg.get(), true);
    Show(ObjNotOpenBg.get(), false);
    Show(ObjLock.get(), false);
    // A purchase in the item detail selects a locked item without a new Init, so the lock state is
    // corrected here without asking UnlockRule again.
    mUnlock = true;
    mIsNew = false;
    Util::SetIsUsed(id);
}

// Leaves the selection mark alone; Init and RefreshSelect set that one.
void UIShopItem::RefreshState() {
    Show(mImageNew, mIsNew);
    Show(ObjOpenBg.get(), mUnlock);
    Show(ObjNotOpenBg.get(), !mUnlock);
    Show(ObjLock.get(), !mUnlock);
    LanguageChangeShow();
}

void UIShopItem::LanguageChangeShow() {
    if (TxtNew) UIBase::SetLocalized(TxtNew.get(), "NEW");
}

void UIShopItem::Clean() {
    // The sprites are dropped before UnloadUnused below, so this entry no longer keeps them in
    // use.
    for (eng::Ref<eng::Image>* image : {&mImageRoleIcon, &mImageSelect, &mImageNew})
        if (eng::Image* i = image->get()) i->sprite = nullptr;
    mData = nullptr;
    mUnlock = false;
    mIsNew = false;
    if (eng::Resources* res = eng::svc().resources) res->UnloadUnused();
}
