#pragma once
// The seven-day calendar counted from the first-open date: one role a day for six days, a role
// and a platform skin on the seventh. A day left unclaimed is missed for good.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/node_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/data/local_records.h"
#include "game/ui/ui_base.h"

class DailyItem : public eng::Component {
public:
    eng::NodeRef ObjNow, ObjNotNow, ObjGet;
    int mIndex = 0;
    const DailyInfo* mDailyInfo = nullptr;
    eng::Ref<eng::Text> TxtDay;
    std::string StrDay;           // editor-set: language key of the day label
    eng::Ref<eng::Text> TxtGift;  // optional

    void Refresh(const DailyInfo* dailyInfo, int index);
};

class UISevenDayLogin : public UIBase {
public:
    static constexpr std::string_view kName = "UISevenDayLogin";
    static constexpr std::array<int, 7> kDayRoles = {140, 144, 142, 139, 147, 148, 141};
    static constexpr int kDaySevenPlatform = 235;

    eng::Ref<eng::Button> BtnGet, BtnReturn;
    std::vector<eng::Ref<DailyItem>> DailyItemList;  // editor-set, day order
    int mCurDayIndex = -1;
    eng::Ref<eng::Text> TxtDaily, TxtGet;

    void OnAwake() override;
    void OnAppear() override;
    void DisAppear() override;
    void LanguageChangeShow() override;

    void OnClickGet();
    void OnClickReturn();
    void RefreshItemShow();
    void RefreshBtnGetState();
    void ShowGetRewardPanel(bool platform, int id, std::function<void()> callback);
    void ShowInterstitial();

    // Calendar days since the first-open date (0 on it; negative when the clock is set before it).
    static long long DayIndex();

private:
    eng::Routine ShowWhenBoxIsFree(bool platform, int id, std::function<void()> callback);
};
