/*
 * Tells the type registry the names and fields of the reward screens and their parts, so that they
 * can be found by string. One call registers the whole set, and the shared UI types go in ahead of
 * it. Later calls return without touching the registry.
 */
#include "game/rewards/reward_registration.h"

#include "engine/scene/type_registry.h"
#include "game/rewards/ui_every_day.h"
#include "game/rewards/ui_gift_box.h"
#include "game/rewards/ui_online_reward.h"
#include "game/rewards/ui_seven_day_login.h"
#include "game/rewards/ui_task.h"
#include "game/ui/ui_registration.h"

void RegisterRewardTypes() {
    static bool done = false;
    if (done) return;
    // Set before any registration work, so a call that came back here through RegisterUiTypes
    // would return at once instead of registering twice.
    done = true;
    RegisterUiTypes();
    eng::TypeRegistry& r = eng::TypeRegistry::Get();
    // The quoted names are independent of the member pointers: renaming a member in C++ leaves the
    // registered name as it was. Level is runtime state and is not listed.
    r.Register<UIEveryDay>("UIEveryDay")
        .Inherit("UIBase")
        .Field("Title", &UIEveryDay::Title)
        .Field("StarNum", &UIEveryDay::StarNum)
        .Field("GetText", &UIEveryDay::GetText);
    r.Register<UIOnlineReward>("UIOnlineReward")
        .Inherit("UIBase")
        .Field("BtnGet", &UIOnlineReward::BtnGet)
        .Field("TxtCoinCount", &UIOnlineReward::TxtCoinCount)
        .Field("TxtGet", &UIOnlineReward::TxtGet)
        .Field("Title", &UIOnlineReward::Title);
    // Only the widget references are listed. The mode, the current item, DontNext and the close
    // callback are set for each opening by Init and its caller.
    r.Register<UIGiftBox>("UIGiftBox")
        .Inherit("UIBase")
        .Field("m_ImageItem", &UIGiftBox::m_ImageItem)
        .Field("m_ButtonOpen", &UIGiftBox::m_ButtonOpen)
        .Field("m_RootBoxIdle", &UIGiftBox::m_RootBoxIdle)
        .Field("m_RootBoxOpen", &UIGiftBox::m_RootBoxOpen)
        .Field("m_RootShowResult", &UIGiftBox::m_RootShowResult)
        .Field("m_ImageBox1", &UIGiftBox::m_ImageBox1)
        .Field("m_ImageBox2", &UIGiftBox::m_ImageBox2)
        .Field("m_ImageBox3", &UIGiftBox::m_ImageBox3)
        .Field("m_ImageGai1", &UIGiftBox::m_ImageGai1)
        .Field("m_ImageGai2", &UIGiftBox::m_ImageGai2)
        .Field("TxtTapToOpen", &UIGiftBox::TxtTapToOpen)
        .Field("TxtBtnOk", &UIGiftBox::TxtBtnOk)
        .Field("TxtBtnNo", &UIGiftBox::TxtBtnNo);
    // UITask and DailyItem are registered without the UIBase parent that the four screens name.
    r.Register<UITask>("UITask")
        .Field("mImageProgress", &UITask::mImageProgress)
        .Field("BoxIcon", &UITask::BoxIcon)
        .Field("mTextDesc", &UITask::mTextDesc)
        .Field("mIsRed", &UITask::mIsRed);
    r.Register<DailyItem>("DailyItem")
        .Field("ObjNow", &DailyItem::ObjNow)
        .Field("ObjNotNow", &DailyItem::ObjNotNow)
        .Field("ObjGet", &DailyItem::ObjGet)
        .Field("TxtDay", &DailyItem::TxtDay)
        .Field("StrDay", &DailyItem::StrDay)
        .Field("TxtGift", &DailyItem::TxtGift);
    r.Register<UISevenDayLogin>("UISevenDayLogin")
        .Inherit("UIBase")
        .Field("BtnGet", &UISevenDayLogin::BtnGet)
        .Field("BtnReturn", &UISevenDayLogin::BtnReturn)
        .Field("DailyItemList", &UISevenDayLogin::DailyItemList)
        .Field("TxtDaily", &UISevenDayLogin::TxtDaily)
        .Field("TxtGet", &UISevenDayLogin::TxtGet);
}
