/*
 * Registers the screens and their helper components, pairing each template field's name with the
 * member it fills. Screens built on UIBase name it through Inherit and list only their own fields;
 * the other components stand alone. Nothing here creates a node or reads a template. A member that
 * is left out of its list keeps its C++ default or whatever the code gives it at run time, so a
 * new template field needs both the member and an entry here.
 */
#include "game/screens/screen_types.h"

#include "engine/scene/type_registry.h"
#include "game/gameplay/game_start_count_down.h"
#include "game/gameplay/teach_touch.h"
#include "game/gameplay/ui_main.h"
#include "game/screens/ui_action_button.h"
#include "game/screens/ui_new_record.h"
#include "game/screens/ui_passed_reward.h"
#include "game/screens/ui_revive.h"
#include "game/screens/ui_start.h"
#include "game/screens/ui_start_button.h"
#include "game/screens/ui_teach.h"
#include "game/screens/ui_teaching_gif.h"
#include "game/ui/ui_types.h"

void RegisterScreenTypes() {
    // Lives as long as the process and is not cleared by ResetProcessState, because the registry
    // it guards is not emptied either.
    static bool done = false;
    if (done) return;
    done = true;
    // RegisterGameTypes also makes this call, but repeating it here lets the function work alone:
    // UIBase has to be known before the Inherit calls below name it.
    RegisterUiTypes();
    eng::TypeRegistry& r = eng::TypeRegistry::Get();

    // The four countdown pictures are separate fields, one for each step, so another step would
    // need its own member and its own entry.
    r.Register<GameStartCountDown>("GameStartCountDown")
        .Field("ObjMask", &GameStartCountDown::ObjMask)
        .Field("TransCountDown", &GameStartCountDown::TransCountDown)
        .Field("ImgCountDown", &GameStartCountDown::ImgCountDown)
        .Field("LeftPoint", &GameStartCountDown::LeftPoint)
        .Field("RightPoint", &GameStartCountDown::RightPoint)
        .Field("TransFinger", &GameStartCountDown::TransFinger)
        .Field("ObjBar", &GameStartCountDown::ObjBar)
        .Field("CountDown_3", &GameStartCountDown::CountDown_3)
        .Field("CountDown_2", &GameStartCountDown::CountDown_2)
        .Field("CountDown_1", &GameStartCountDown::CountDown_1)
        .Field("CountDown_GO", &GameStartCountDown::CountDown_GO);
    // The m prefix does not mark run-time state: mHandPosX is set by the template, while
    // UIActionButton's mThisTransform is not registered and is filled in OnStart.
    r.Register<TeachTouch>("TeachTouch")
        .Field("ImgHand", &TeachTouch::ImgHand)
        .Field("mHandPosX", &TeachTouch::mHandPosX);
    // StarPos and StartPos are two different fields one letter apart; keep each string with its
    // own member when editing.
    r.Register<UIMain>("UIMain")
        .Inherit("UIBase")
        .Field("m_ImageLevel", &UIMain::m_ImageLevel)
        .Field("m_TextLevel", &UIMain::m_TextLevel)
        .Field("StarPos", &UIMain::StarPos)
        .Field("StartPos", &UIMain::StartPos)
        .Field("m_TotalLength", &UIMain::m_TotalLength)
        .Field("TeachTouchScript", &UIMain::TeachTouchScript)
        .Field("CountDown", &UIMain::CountDown)
        .Field("ObjClock", &UIMain::ObjClock);
    // This screen spells its button fields with Ok, while UITeachingGif below uses OK. The strings
    // are names, not display text, so the two spellings can't be evened out here alone.
    r.Register<UITeach>("UITeach")
        .Inherit("UIBase")
        .Field("ImageHand", &UITeach::ImageHand)
        .Field("TxtHold", &UITeach::TxtHold)
        .Field("TxtLeft", &UITeach::TxtLeft)
        .Field("TxtRight", &UITeach::TxtRight)
        .Field("TxtOk", &UITeach::TxtOk)
        .Field("ImgLeftRight", &UITeach::ImgLeftRight)
        .Field("ImgBtnOk", &UITeach::ImgBtnOk);
    r.Register<UITeachingGif>("UITeachingGif")
        .Inherit("UIBase")
        .Field("BtnOK", &UITeachingGif::BtnOK)
        .Field("TxtOK", &UITeachingGif::TxtOK);
    // ObjBtnRevive and TransBtnRevive are separate entries, as are the title, winner and loser
    // texts; setting one does not fill another.
    r.Register<UIRevive>("UIRevive")
        .Inherit("UIBase")
        .Field("ObjBtnRevive", &UIRevive::ObjBtnRevive)
        .Field("ObjBtnClose", &UIRevive::ObjBtnClose)
        .Field("ObjRoot", &UIRevive::ObjRoot)
        .Field("ObjWinner", &UIRevive::ObjWinner)
        .Field("ObjLoser", &UIRevive::ObjLoser)
        .Field("TransBtnRevive", &UIRevive::TransBtnRevive)
        .Field("TxtContinue", &UIRevive::TxtContinue)
        .Field("TxtNoThanks", &UIRevive::TxtNoThanks)
        .Field("TxtTitle", &UIRevive::TxtTitle)
        .Field("TxtLoser", &UIRevive::TxtLoser)
        .Field("TxtWinner", &UIRevive::TxtWinner);
    // The point levels run from 0 to 3, each as its own field, not as a list that a template could
    // lengthen.
    r.Register<UIPassedReward>("UIPassedReward")
        .Inherit("UIBase")
        .Field("m_Btn1", &UIPassedReward::m_Btn1)
        .Field("m_Btn2", &UIPassedReward::m_Btn2)
        .Field("ObjStarContent", &UIPassedReward::ObjStarContent)
        .Field("ObjPoints", &UIPassedReward::ObjPoints)
        .Field("m_Stars", &UIPassedReward::m_Stars)
        .Field("m_StarsRoot", &UIPassedReward::m_StarsRoot)
        .Field("m_RemainCount", &UIPassedReward::m_RemainCount)
        .Field("ObjRoot", &UIPassedReward::ObjRoot)
        .Field("TransPointRoot", &UIPassedReward::TransPointRoot)
        .Field("TransPointLevel_0", &UIPassedReward::TransPointLevel_0)
        .Field("TransPointLevel_1", &UIPassedReward::TransPointLevel_1)
        .Field("TransPointLevel_2", &UIPassedReward::TransPointLevel_2)
        .Field("TransPointLevel_3", &UIPassedReward::TransPointLevel_3)
        .Field("TxtTitle", &UIPassedReward::TxtTitle)
        .Field("TxtHit", &UIPassedReward::TxtHit)
        .Field("TxtBtnNo", &UIPassedReward::TxtBtnNo)
        .Field("m_time", &UIPassedReward::m_time);
    // The screen checks its node and image references before using them, so an unset one drops
    // only its own effect. TransTitle carries more than itself: the flash starts when the title's
    // growth ends, so without a title there is no flash either. The drawn kind and icon number are
    // not listed because Init sets them for each showing.
    r.Register<UINewRecord>("UINewRecord")
        .Inherit("UIBase")
        .Field("mTextScore", &UINewRecord::mTextScore)
        .Field("TransBtnBuy", &UINewRecord::TransBtnBuy)
        .Field("ImgBtnBuy", &UINewRecord::ImgBtnBuy)
        .Field("TransBtnClose", &UINewRecord::TransBtnClose)
        .Field("TransTitle", &UINewRecord::TransTitle)
        .Field("TransTitleEffect", &UINewRecord::TransTitleEffect)
        .Field("TransFinger", &UINewRecord::TransFinger)
        .Field("TxtContinue", &UINewRecord::TxtContinue)
        .Field("ImgNewRecord", &UINewRecord::ImgNewRecord)
        .Field("ImgNewRecordEffect", &UINewRecord::ImgNewRecordEffect);
    // ButonStart is spelled with one t in both the string and the member; correcting only one side
    // would break the pairing or the build. BestScoreText and TxtBestScore are likewise two
    // fields, not an old and a new name for one.
    r.Register<UIStart>("UIStart")
        .Inherit("UIBase")
        .Field("BestScoreText", &UIStart::BestScoreText)
        .Field("TxtBestScore", &UIStart::TxtBestScore)
        .Field("TxtTotalScore", &UIStart::TxtTotalScore)
        .Field("TxtShop", &UIStart::TxtShop)
        .Field("TxtShopPlatform", &UIStart::TxtShopPlatform)
        .Field("TxtStart", &UIStart::TxtStart)
        .Field("TxtUpdate", &UIStart::TxtUpdate)
        .Field("TextLevel", &UIStart::TextLevel)
        .Field("ImageNewRole", &UIStart::ImageNewRole)
        .Field("ImageNewPlatform", &UIStart::ImageNewPlatform)
        .Field("ButonStart", &UIStart::ButonStart)
        .Field("ButtonUpgrade", &UIStart::ButtonUpgrade)
        .Field("TextPrice", &UIStart::TextPrice)
        .Field("ObjUpdate", &UIStart::ObjUpdate)
        .Field("TransUpgrade", &UIStart::TransUpgrade)
        .Field("ImageHand", &UIStart::ImageHand)
        .Field("ObjSevenDayLogin", &UIStart::ObjSevenDayLogin)
        .Field("BtnSevenDayLogin", &UIStart::BtnSevenDayLogin)
        .Field("ObjSevenDayRedPoint", &UIStart::ObjSevenDayRedPoint)
        .Field("ObjOnlineReward", &UIStart::ObjOnlineReward)
        .Field("BtnOnlineTime", &UIStart::BtnOnlineTime)
        .Field("ObjOnlineLock", &UIStart::ObjOnlineLock)
        .Field("ObjOnlineOpen", &UIStart::ObjOnlineOpen)
        .Field("TxtOnlineTime", &UIStart::TxtOnlineTime)
        .Field("TransOnlineBar", &UIStart::TransOnlineBar)
        .Field("ImgOnlineBar", &UIStart::ImgOnlineBar)
        .Field("TransOnlineTimeRewardIcon", &UIStart::TransOnlineTimeRewardIcon);
    // Left unset, Type is Shake, so the mark follows the vibration switch, and YMoveDis is 0, so
    // the button appears without sliding down.
    r.Register<UIActionButton>("UIActionButton")
        .Field("Type", &UIActionButton::Type)
        .Field("StartPos", &UIActionButton::StartPos)
        .Field("ImageState", &UIActionButton::ImageState)
        .Field("YMoveDis", &UIActionButton::YMoveDis);
    // Has no template fields, but still needs its name in the registry.
    r.Register<UIStartButton>("UIStartButton");
}
