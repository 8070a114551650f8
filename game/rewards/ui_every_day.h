#pragma once
// The daily gift: once per calendar day, 10 diamonds times the streak day (1 to 7); a missed day
// starts the streak over.
#include <string_view>

#include "engine/core/date_time.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/text.h"
#include "game/ui/ui_base.h"

enum class CanbeGetDayStar : int {
    Day1Star = 10,
    Day2Star = 20,
    Day3Star = 30,
    Day4Star = 40,
    Day5Star = 50,
    Day6Star = 60,
    Day7Star = 70,
};

class UIEveryDay : public UIBase {
public:
    static constexpr std::string_view kName = "UIEveryDay";

    eng::Ref<eng::Text> Title;    // editor-set
    eng::Ref<eng::Text> StarNum;  // editor-set: the gift, "×30"
    eng::Ref<eng::Text> GetText;  // editor-set: the claim button's label
    int Level = 1;                // the streak day offered now

    // Days 2 to 7 have their own entry; anything else is day 1's.
    static int GetCanbeGetDayStarNum(int day);
    // The lobby opens the gift when the last claim was not today, a claim dated after today
    // included (the clock was put back): that one pays the first day again.
    static bool ShouldOpen(const eng::DateTime& now);

    void OnAwake() override;
    void LanguageChangeShow() override;

    // Claim, then close.
    void OnGetGift();
    void OnBtnClose();
    // Is `time` on the calendar day after the last claim? Stores the streak level 1 when not
    // (the callers overwrite it).
    bool CalculationTime(const eng::DateTime& time);
    void UpEveryDayGift();
    void SetEveryDayTime(const eng::DateTime& LastTime);
    void GetStar(int Star);

private:
    static eng::DateTime LastClaim();
    bool mClaimed = false;
};
