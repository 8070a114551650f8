/*
 * Offers and pays the daily gift. Waking reads the stored streak day and last claim date and fixes
 * the day on offer, and a claim stores the new date, then the streak day, then pays and closes.
 * The stored date and level are all that links one showing to the next, so ShouldOpen and
 * CalculationTime both judge from that date.
 */
#include "game/rewards/ui_every_day.h"

#include <algorithm>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "game/data/pref_keys.h"
#include "game/i18n/language_manager.h"
#include "game/rewards/reward_payout.h"

namespace {

eng::PrefStore* Prefs() { return eng::svc().prefs; }

void StoreLevel(int level) {
    if (eng::PrefStore* prefs = Prefs()) prefs->SetInt(PrefKeys::EveryDayGiftLevel.name, level);
}

void StoreLastClaim(const eng::DateTime& when) {
    if (eng::PrefStore* prefs = Prefs())
        prefs->SetString(PrefKeys::LastEveryDayTime.name, when.ToStoredText());
}

bool SameDay(const eng::DateTime& a, const eng::DateTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

int UIEveryDay::GetCanbeGetDayStarNum(int day) {
    if (day < 2 || day > 7) return static_cast<int>(CanbeGetDayStar::Day1Star);
    return 10 * day;
}

eng::DateTime UIEveryDay::LastClaim() {
    std::string text(PrefKeys::LastEveryDayTimeDefault);
    if (eng::PrefStore* prefs = Prefs()) {
        text = prefs->GetString(PrefKeys::LastEveryDayTime.name, PrefKeys::LastEveryDayTimeDefault);
    }
    if (auto parsed = eng::DateTime::ParseStored(text)) return *parsed;
    eng::Log::Warning("UIEveryDay: unreadable \"LastEveryDayTime\" \"" + text +
                      "\"; read as never claimed");
    // This date is neither today nor within 48 hours, so an unreadable record opens the gift with
    // the streak back at day 1.
    return eng::DateTime(1970, 1, 1);
}

bool UIEveryDay::ShouldOpen(const eng::DateTime& now) { return !SameDay(now, LastClaim()); }

void UIEveryDay::OnAwake() {
    Handler("OnGetGift", [this] { OnGetGift(); });
    Handler("OnBtnClose", [this] { OnBtnClose(); });
    // The offered day is fixed when the screen is made.
    Level = Prefs() ? ReadIntKey(*Prefs(), PrefKeys::EveryDayGiftLevel.name, 0) : 0;
    if (CalculationTime(eng::Now())) {
        UpEveryDayGift();
    } else {
        Level = 1;
        // Nothing is claimed yet, so 0 is stored: a later showing that continues the streak counts
        // 0 + 1 and offers day 1. A claim replaces it in GetStar.
        StoreLevel(0);
    }
    if (StarNum) StarNum->text = "×" + LanguageManager::Number(GetCanbeGetDayStarNum(Level));
}

void UIEveryDay::LanguageChangeShow() {
    SetLocalized(Title.get(), "Daily reward");
    SetLocalized(GetText.get(), "GET!");
}

bool UIEveryDay::CalculationTime(const eng::DateTime& time) {
    const eng::DateTime last = LastClaim();
    if (SameDay(time, last)) {
        StoreLevel(1);
        return false;
    }
    // Counting from midnight makes the hour of the claim irrelevant. Claimed on the 3rd at 22:00,
    // the 4th at 09:00 gives 33 hours and continues the streak; the 5th at 00:00 gives 48 and ends
    // it. A claim dated after today gives a negative count and ends it too.
    const eng::DateTime midnight(last.year, last.month, last.day);
    const double hours = time.SecondsSince(midnight) / 3600.0;
    if (hours > 0 && hours < 48) return true;
    StoreLevel(1);
    return false;
}

// Day 7 repeats: a stored 7 stays 7 and pays 70 again until a day is missed.
void UIEveryDay::UpEveryDayGift() { Level = std::min(Level + 1, 7); }

void UIEveryDay::SetEveryDayTime(const eng::DateTime& LastTime) { StoreLastClaim(LastTime); }

void UIEveryDay::GetStar(int Star) {
    StoreLevel(Level);
    PayDiamonds(Star);
}

void UIEveryDay::OnGetGift() {
    // One claim per showing, and none on a day already claimed (a double tap, a second screen).
    if (mClaimed || !ShouldOpen(eng::Now())) {
        OnBtnClose();
        return;
    }
    mClaimed = true;
    SetEveryDayTime(eng::Now());
    GetStar(GetCanbeGetDayStarNum(Level));  // PayDiamonds stores with a flush
    OnBtnClose();
}

void UIEveryDay::OnBtnClose() {
    DisAppear();
    StartStarBurst();
}
