/*
 * Trades a watched video for one random item of kind Money. Init fixes the kind, OnAppear starts
 * listening, and OnBtnRandom only starts the video; the reward comes later as an Ad_Success event.
 * OnVideoAdResult then collects the candidates, picks one, stores the grant and presents it. The
 * listener is removed in OnDisAppear, so an event that arrives after closing grants nothing here.
 */
#include "game/shop/ui_money_detail.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/host/skarro_ad_manager.h"
#include "game/rewards/ui_gift_box.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_tip.h"

namespace {

void Show(const eng::NodeRef& node, bool on) {
    if (eng::Node* n = node.get()) n->SetActive(on);
}

void TipVideoNotReady() {
    if (UITip* tip = UIManager::Instance().GetUI<UITip>()) {
        tip->Appear(true);
        tip->Show("video not ready", TipType::Top);
    }
}

// Separates the kinds that have a catalog from the rest. Star fails this test and so gets no
// decoration, no video and no candidates.
bool IsItemKind(BoxType type) { return type == BoxType::Role || type == BoxType::Platform; }

}  // namespace

void UIMoneyDetail::OnAwake() {
    Handler("OnBtnClose", [this] { OnBtnClose(); });
    Handler("OnBtnRandom", [this] { OnBtnRandom(); });
}

void UIMoneyDetail::Init(const UIParams* params) {
    if (!params) {
        eng::Log::Error("UIMoneyDetail: opened without [BoxType, ShopItemType]; offering roles");
        mCurType = BoxType::Role;
        mCurShopType = ShopItemType::Role;
        return;
    }
    mCurType = params->Get<BoxType>(0);
    mCurShopType = params->Get<ShopItemType>(1);
    if (!IsItemKind(mCurType) && mCurType != BoxType::Star) {
        eng::Log::Error(eng::Cat("UIMoneyDetail: unknown BoxType ", static_cast<int>(mCurType),
                                 "; nothing can be picked"));
        // Unknown kinds become Star, which the other methods already treat as having nothing to
        // pick.
        mCurType = BoxType::Star;
    }
}

void UIMoneyDetail::OnAppear() {
    UIBase::OnAppear();
    // Appearing twice without disappearing must not add a second Ad_Success listener, or one video
    // could grant two items.
    if (!mListening) {
        auto& bus = XSingleton<EventManager>::Instance();
        bus.AddListening(EventEnum::Ad_Success, this,
                         [this](const EventParams* p) { OnVideoAdResult(p); });
        bus.AddListening(EventEnum::LanguageChange, this,
                         [this](const EventParams*) { LanguageChangeShow(); });
        mListening = true;
    }
    // For Star the parts keep whatever visibility they had.
    if (!IsItemKind(mCurType)) return;
    const bool role = mCurType == BoxType::Role;
    Show(ObjRoles, role);
    Show(ObjRoleIcon, role);
    Show(ObjPlatforms, !role);
    Show(ObjPlatformIcon, !role);
    Show(ObjStars, false);
    Show(ObjRandomPick, true);
}

void UIMoneyDetail::OnDisAppear() {
    UIBase::OnDisAppear();
    if (mListening) {
        auto& bus = XSingleton<EventManager>::Instance();
        bus.RemoveListening(EventEnum::Ad_Success, this);
        bus.RemoveListening(EventEnum::LanguageChange, this);
    }
    mListening = false;
}

void UIMoneyDetail::LanguageChangeShow() {
    if (TxtDetail) SetLocalized(TxtDetail.get(), "Detail");
    if (TxtRandomSelect) SetLocalized(TxtRandomSelect.get(), "Random");
}

void UIMoneyDetail::OnBtnClose() { DisAppear(); }

void UIMoneyDetail::OnBtnRandom() {
    SkarroAdManager* ads = SkarroAdManager::current;
    if (!ads) eng::Log::Error("UIMoneyDetail: no ad manager in the scene; no video to show");
    // Readiness is checked before the kind, so the tip appears for Star as well.
    if (!ads || !ads->IsReadyVedioAd()) {
        TipVideoNotReady();
        return;
    }
    // For Star a ready video is not started, since no item could follow it.
    if (IsItemKind(mCurType)) ads->ShowVideoAd();
}

// Looks up each id of the range, 121 to 150 for roles or 221 to 238 for platforms, and skips gaps
// where the catalog returns null. The row's kind is the only filter; ownership plays no part.
std::vector<int> UIMoneyDetail::Candidates(BoxType type) {
    std::vector<int> ids;
    if (!IsItemKind(type)) return ids;
    const bool platform = type == BoxType::Platform;
    const int first = platform ? kPlatformFirst : kRoleFirst;
    const int last = platform ? kPlatformLast : kRoleLast;
    for (int id = first; id <= last; ++id) {
        const ItemInfo* row =
            platform ? PlatformForm::GetPlatformInfoByID(id) : RoleForm::GetRoleInfoByID(id);
        if (row && row->type == UnlockType::Money) ids.push_back(id);
    }
    return ids;
}

int UIMoneyDetail::PickOne(std::span<const int> ids) {
    // Returning 0 here keeps an empty span from being indexed below.
    if (ids.empty()) return 0;
    const int n = static_cast<int>(ids.size());
    eng::Random* random = eng::svc().random;
    // The index must stay between 0 and n - 1, so both sources have to stay below n. The cast
    // drops the fraction: 4.7 becomes 4.
    const int index =
        random ? random->Range(0, n) : static_cast<int>(Util::GetRandomNumber(0.0, n));
    return ids[static_cast<std::size_t>(index)];
}

void UIMoneyDetail::OnVideoAdResult(const EventParams*) {
    // Closing first means that all the return paths below leave this screen shut. mCurType keeps
    // its value and is still read afterwards.
    DisAppear();
    UIManager& screens = UIManager::Instance();
    if (!IsItemKind(mCurType)) {
        if (UIBase* lobby = screens.GetUI(UIManager::kLobbyScreen)) lobby->Appear(true);
        return;
    }
    const bool platform = mCurType == BoxType::Platform;
    // Collected before the lobby is shown or a shop hidden, so an empty result can return with
    // those screens untouched.
    const std::vector<int> ids = Candidates(mCurType);
    if (ids.empty()) {
        // The player stays where they were: hiding the shop would suggest something was won.
        eng::Log::Error(eng::Cat("UIMoneyDetail: the ", platform ? "platform" : "role",
                                 " catalog has no row of kind Money in ",
                                 platform ? kPlatformFirst : kRoleFirst, "..",
                                 platform ? kPlatformLast : kRoleLast, "; nothing granted"));
        return;
    }
    if (UIBase* lobby = screens.GetUI(UIManager::kLobbyScreen)) lobby->Appear(true);
    const int id = PickOne(ids);
    if (platform) {
        // The pick can also be opened from the new-record screen, so there may be no shop to hide.
        if (UIPlatformShop* shop = screens.TryGetUI<UIPlatformShop>()) shop->DisAppear();
        // The grant is stored before the gift box is fetched, so the player keeps the item even if
        // the box is not available.
        Util::SetPlatBuyByID(id);
    } else {
        if (UIRoleShop* shop = screens.TryGetUI<UIRoleShop>()) shop->DisAppear();
        Util::SetRoleBuyByID(id);
    }
    if (UIGiftBox* box = screens.GetUI<UIGiftBox>()) {
        // The box receives the catalog as a bool, true for platform, followed by the granted id.
        // The params live only in this block, so Init has to take what it needs during the call.
        const UIParams params(platform, id);
        box->Init(&params);
        box->NoNext();
        box->Appear(true);
    }
    // Runs after the grant has been stored, so the role shop is set up again with the new role
    // already recorded.
    if (!platform)
        if (UIRoleShop* shop = screens.TryGetUI<UIRoleShop>()) shop->Init(nullptr);
}
