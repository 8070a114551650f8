/*
 * Presents one won item in a box that is tapped open, then equipped or simply accepted. Init must
 * come before the box appears, since it picks the colour and the item that OnAppear draws. Both
 * result buttons end in Finish, which moves the task track on unless NoNext was called, and then
 * DisAppear announces the change and runs the close callback. That callback may open this same box
 * again, which dictates the order of the closing steps.
 */
#include "game/rewards/ui_gift_box.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/node.h"
#include "game/audio/audio_center.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/ui/ui_manager.h"

namespace {

void SetPicture(eng::Ref<eng::Image>& image, std::string_view path) {
    if (!image) return;
    eng::Resources* resources = eng::svc().resources;
    image->sprite = resources ? resources->LoadSprite(path) : nullptr;
}

void Show(eng::NodeRef& node, bool on) {
    if (eng::Node* n = node.get()) n->SetActive(on);
}

}  // namespace

void UIGiftBox::OnAwake() {
    Handler("OnBtnOpenBox", [this] { OnBtnOpenBox(); });
    Handler("OnBtnEquip", [this] { OnBtnEquip(); });
    Handler("OnBtnThanks", [this] { OnBtnThanks(); });
}

// Callers must set NoNext and the close callback after this call, because it clears both. An
// unknown id leaves an empty item, for which equipping and moving the track on do nothing.
void UIGiftBox::Init(const UIParams* params) {
    // Each opening says its own mode: a task box after a calendar box must move its track.
    CloseCallback = nullptr;
    DontNext = false;
    if (!params) {
        eng::Log::Error("UIGiftBox: opened without an item");
        m_CurrItem = {};
        return;
    }
    m_IsRedBox = params->Get<bool>(0);
    const int id = params->Get<int>(1);
    const ItemInfo* row =
        m_IsRedBox ? PlatformForm::GetPlatformInfoByID(id) : RoleForm::GetRoleInfoByID(id);
    if (!row) eng::Log::Error("UIGiftBox: no catalog row for item " + std::to_string(id));
    m_CurrItem = row ? *row : ItemInfo{};
}

void UIGiftBox::OnAppear() {
    UIBase::OnAppear();
    const std::string_view box =
        m_IsRedBox ? "Texture2D/Effect/box_di" : "Texture2D/Effect/box_di_green";
    const std::string_view lid =
        m_IsRedBox ? "Texture2D/Effect/boxgai" : "Texture2D/Effect/box_gai_green";
    SetPicture(m_ImageBox1, box);
    SetPicture(m_ImageBox2, box);
    SetPicture(m_ImageBox3, box);
    SetPicture(m_ImageGai1, lid);
    SetPicture(m_ImageGai2, lid);
    // An item without an icon shows no leftover picture, because DisAppear cleared the sprite of
    // the previous one.
    if (!m_CurrItem.icon.empty()) SetPicture(m_ImageItem, "Texture2D/UIIcon/" + m_CurrItem.icon);
    Show(m_RootBoxIdle, true);
    if (m_ButtonOpen) m_ButtonOpen->SetInteractable(true);
    AudioCenter::playSound(AudioCenter::SoundGetGift);
    Show(m_RootBoxOpen, false);
    Show(m_RootShowResult, false);
}

void UIGiftBox::LanguageChangeShow() {
    SetLocalized(TxtTapToOpen.get(), "TAP TO OPEN");
    SetLocalized(TxtBtnOk.get(), "Equip now");
    SetLocalized(TxtBtnNo.get(), "OK");
}

void UIGiftBox::OnBtnOpenBox() {
    Show(m_RootBoxIdle, false);
    // Keeps a second tap from starting a second reveal routine.
    if (m_ButtonOpen) m_ButtonOpen->SetInteractable(false);
    Show(m_RootBoxOpen, true);
    Show(m_RootShowResult, false);
    AudioCenter::playSound(AudioCenter::SoundOpenGift);
    StartRoutine(ShowResultLater());
}

eng::Routine UIGiftBox::ShowResultLater() {
    co_await eng::WaitRealSeconds{kRevealSeconds};
    Show(m_RootShowResult, true);
}

void UIGiftBox::OnBtnEquip() {
    const int id = m_CurrItem.id;
    if (id == 0) {
        Finish();
        return;
    }
    EventParams param;
    param.Add(id);
    if (m_IsRedBox) {
        // The choice is stored before the event goes out, so listeners that read it back get the
        // new one.
        Util::SetPlatformIdx(id);
        XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectPlatform, param);
    } else {
        Util::SetRoleIdx(id);
        XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectRole, param);
    }
    Util::SetIsUsed(id);
    Finish();
}

void UIGiftBox::OnBtnThanks() { Finish(); }

// The track moves before DisAppear, whose RefreshTaskUI event should find the new task id.
// IsOpenGiftBox is cleared before it too: the close callback may open the next box and set the
// flag again, and clearing it afterwards would undo that.
void UIGiftBox::Finish() {
    if (DontNext) {
        DontNext = false;
    } else {
        GotoNextTask();
    }
    UIManager::IsOpenGiftBox = false;
    DisAppear();
}

void UIGiftBox::GotoNextTask() {
    if (m_CurrItem.id == 0) return;  // no row: nothing to move on from
    const int next = m_CurrItem.id + 1;
    if (m_IsRedBox) {
        // A platform task spends its score: a total of 120 with a parm of 100 leaves 20, and the
        // result never drops below 0. Role tasks only move the id.
        Util::ForceSetTotalScore(std::max(0, Util::GetTotalScore() - m_CurrItem.parm));
        Util::SetTaskRedId(next);
    } else {
        Util::SetTaskGreenId(next);
    }
}

void UIGiftBox::DisAppear() {
    // A repeated close must not send the event or run the callback twice.
    if (!IsAppear()) return;
    UIBase::DisAppear();
    XSingleton<EventManager>::Instance().SendListening(EventEnum::RefreshTaskUI);
    // The sprites are released before UnloadUnused so that the box itself no longer holds them.
    for (auto* image :
         {&m_ImageItem, &m_ImageBox1, &m_ImageBox2, &m_ImageBox3, &m_ImageGai1, &m_ImageGai2}) {
        if (*image) (*image)->sprite = nullptr;
    }
    if (eng::Resources* resources = eng::svc().resources) resources->UnloadUnused();
    if (CloseCallback) {
        // Moved out and cleared before the call, because the callback may run Init and register a
        // new callback on this box. Clearing afterwards would drop the new one.
        auto callback = std::move(CloseCallback);
        CloseCallback = nullptr;
        callback();
    }
}
