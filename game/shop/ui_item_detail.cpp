/*
 * Shows how one shop item is unlocked and handles the ways of getting it from here: paying
 * diamonds or going on to the random pick. Init stores the catalog and a pointer to the row, so it
 * has to run before OnAppear, which picks buttons and texts by the row's kind and gets the bar
 * from ProgressOf and FillX. The button handlers work on the same stored pair. A purchase is
 * written through Util before EventManager announces the selection, so listeners find the new
 * state.
 */
#include "game/shop/ui_item_detail.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/util.h"
#include "game/gameplay/game_manager.h"
#include "game/i18n/language_manager.h"
#include "game/i18n/screen_text.h"
#include "game/shop/box_type.h"
#include "game/shop/ui_money_detail.h"
#include "game/ui/ui_manager.h"

namespace {

// An unset reference is skipped, so a template lacking one part still shows the others.
void Show(eng::Node* node, bool on) {
    if (node) node->SetActive(on);
}
template <class T>
void Show(const eng::Ref<T>& ref, bool on) {
    if (T* c = ref.get()) c->node().SetActive(on);
}

UIItemDetail::Progress RedTrackProgress(const ItemInfo& row) {
    // The red track pays its skins out of the total score one after another, so a skin waits
    // for every skin from the track's current one up to itself.
    const int track = Util::GetLastTaskRed();
    if (row.id < track) return {row.parm, row.parm};  // already handed out
    UIItemDetail::Progress p;
    for (const auto& step : PlatformForm::PlatformList) {
        // The row's own price is left out here and added after the loop. With the track at id 5
        // and prices 50, 60 and 100 for ids 5 to 7, the target for id 7 is 50 + 60 + 100 = 210.
        if (!step || step->id < track || step->id >= row.id) continue;
        if (step->type == UnlockType::TotalScore && step->parm > 0)
            p.target = Util::SaturatingAdd(p.target, step->parm);
    }
    p.target = Util::SaturatingAdd(p.target, row.parm);
    p.current = Util::GetTotalScore();
    return p;
}

}  // namespace

void UIItemDetail::OnAwake() {
    Handler("OnBtnClose", [this] { OnBtnClose(); });
    Handler("OnBtnBuy", [this] { OnBtnBuy(); });
    Handler("OnBtnPurchase", [this] { OnBtnPurchase(); });
}

void UIItemDetail::Init(const UIParams* params) {
    if (!params) {
        eng::Log::Error("UIItemDetail: opened without [ShopItemType, row]; it shows nothing");
        // Both are cleared, so a row from an earlier opening can be neither shown nor bought.
        mType = ShopItemType::None;
        mItemData = nullptr;
        return;
    }
    mType = params->Get<ShopItemType>(0);
    mItemData = params->GetRecord<ItemInfo>(1);
}

UIItemDetail::Progress UIItemDetail::ProgressOf(ShopItemType shop, const ItemInfo& row) {
    Progress p;
    p.target = row.parm;
    switch (row.type) {
        case UnlockType::Login:
            p.current = Util::GetLoginDays();
            break;
        case UnlockType::BestScore:
            p.current = Util::GetBestScore();
            break;
        case UnlockType::PlayGame:
            p.current = Util::GetPlayTimes();
            break;
        case UnlockType::Buy:
            p.current = Util::GetDiamond();
            break;
        case UnlockType::TotalScore:
            if (shop == ShopItemType::Role) {
                p.current = Util::GetTotalScore();
            } else {
                p = RedTrackProgress(row);
            }
            break;
        // Kinds without a measured value keep current at 0 beside their parm.
        default:
            break;
    }
    return p;
}

// With a travel of 240, 50 of 200 gives (0.25 - 1) * 240 = -180, and 300 of 200 stays at 0. The
// casts come before the division, since an integer division would drop the share's fraction.
float UIItemDetail::FillX(Progress progress) {
    if (progress.target <= 0) return -kBarTravel;
    const float share = static_cast<float>(progress.current) / static_cast<float>(progress.target);
    // Past the target the fill would slide out of its track.
    return (std::clamp(share, 0.0f, 1.0f) - 1.0f) * kBarTravel;
}

void UIItemDetail::OnAppear() {
    UIBase::OnAppear();
    XSingleton<EventManager>::Instance().AddListening(
        EventEnum::LanguageChange, this, [this](const EventParams*) { LanguageChangeShow(); });
    const ItemInfo* row = mItemData;
    // Returning here leaves no button visible; OnBtnBuy also checks for a null row itself.
    if (!row) {
        eng::Log::Error("UIItemDetail: no item to show (Init was not given a row)");
        Show(mTextDetail, false);
        Show(mButtonBuy, false);
        Show(BtnPurchase, false);
        Show(ObjProgress.get(), false);
        return;
    }
    if (eng::Image* icon = mImageItem.get()) {
        eng::Resources* res = eng::svc().resources;
        icon->sprite = res ? res->LoadSprite("Texture2D/UIIcon/" + row->icon) : nullptr;
    }
    // The screen is reused for different items, so each branch sets all four parts, including
    // those it hides. A part left out would keep its state from the item shown before.
    switch (row->type) {
        case UnlockType::Money:
            Show(mTextDetail, false);
            Show(mButtonBuy, false);
            Show(BtnPurchase, true);
            Show(ObjProgress.get(), false);
            break;
        case UnlockType::Buy:
            Show(mTextDetail, false);
            Show(BtnPurchase, false);
            Show(mButtonBuy, true);
            Show(ObjProgress.get(), false);
            if (eng::Text* price = mTextParm.get()) LanguageManager::SetNumber(price, row->parm);
            break;
        default:
            Show(mTextDetail, true);
            Show(mButtonBuy, false);
            Show(BtnPurchase, false);
            Show(ObjProgress.get(), row->type != UnlockType::SevenDayLogin);
            if (mTextDetail) ScreenText::SetMsg(mTextDetail.get(), row->desc, row->parm);
            break;
    }
    // Text and fill are set for every kind, even where the progress group was just hidden, so the
    // group never holds values of an earlier item.
    const Progress progress = ProgressOf(mType, *row);
    if (eng::Text* rate = mTextRate.get())
        rate->text = LanguageManager::Number(progress.current) + "/" +
                     LanguageManager::Number(progress.target);
    if (eng::Node* bar = TransProgressBar.get()) {
        glm::vec3 p = bar->localPosition();
        p.x = FillX(progress);
        bar->SetLocalPosition(p);
    }
}

void UIItemDetail::OnDisAppear() {
    UIBase::OnDisAppear();
    XSingleton<EventManager>::Instance().RemoveListening(EventEnum::LanguageChange, this);
    // The icon lets go of its sprite before UnloadUnused runs; in the other order the sprite would
    // still be referenced during the unload.
    if (eng::Image* icon = mImageItem.get()) icon->sprite = nullptr;
    if (eng::Resources* res = eng::svc().resources) res->UnloadUnused();
}

void UIItemDetail::LanguageChangeShow() {
    if (TxtUnlock) SetLocalized(TxtUnlock.get(), "UNLOCK WITH...");
    if (TxtPurchase) SetLocalized(TxtPurchase.get(), "Purchase");
    if (TxtCost) SetLocalized(TxtCost.get(), "COST");
}

void UIItemDetail::OnBtnClose() { DisAppear(); }

void UIItemDetail::OnBtnBuy() {
    const ItemInfo* row = mItemData;
    if (!row) return;
    // A negative price would raise the balance when subtracted, and a catalog other than these two
    // would end up in the role branch below.
    if (row->type != UnlockType::Buy || row->parm < 0 ||
        (mType != ShopItemType::Role && mType != ShopItemType::Platform)) {
        eng::Log::Error(eng::Cat("UIItemDetail: item ", row->id, " (kind ",
                                 static_cast<int>(row->type), ", price ", row->parm, ", catalog ",
                                 static_cast<int>(mType),
                                 ") cannot be bought with diamonds; nothing charged"));
        return;
    }
    const int id = row->id;
    // Already bought (bought and used share one key): select it again without charging twice.
    if (Util::GetGameBuy(id) <= 0) {
        const int balance = Util::GetDiamond();
        // A balance equal to the price is enough and leaves 0. With less, the detail stays open
        // and nothing is stored.
        if (balance < row->parm) return;
        Util::SetDiamond(balance - row->parm);
        // GameManager keeps a diamond count of its own next to the stored balance, so both are
        // lowered by the same price before the text is refreshed.
        if (GameManager* game = GameManager::instance) {
            game->diamond -= row->parm;
            game->RefreshDiamondText();
        }
        Util::SetGameBuy(id);
    }
    EventParams param;
    param.Add(id);
    // The selection is stored before the event goes out, because the shop entries set their mark
    // from the stored selection when it arrives.
    if (mType == ShopItemType::Platform) {
        Util::SetPlatformIdx(id);
        XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectPlatform, param);
    } else {
        Util::SetRoleIdx(id);
        XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectRole, param);
    }
    DisAppear();
}

void UIItemDetail::OnBtnPurchase() {
    DisAppear();
    // Hiding leaves mType as it was, so it can still be read here. The check also has to precede
    // the cast below, which relies on the two enums sharing numbers for Role and Platform.
    if (mType != ShopItemType::Role && mType != ShopItemType::Platform) return;
    if (auto* pick = UIManager::Instance().GetUI<UIMoneyDetail>()) {
        const UIParams params(static_cast<BoxType>(mType), mType);
        // Init goes before Appear, so the pick already knows its kind and catalog when it is
        // shown.
        pick->Init(&params);
        pick->Appear(true);
    }
}
