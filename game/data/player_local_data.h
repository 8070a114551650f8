#pragma once
// Player state that is more than one number: items unlocked outside the shop, the seven-day
// calendar, the first-start date, the last daily refresh and today's online time. The records
// are JSON under one preference key each (local_records.h), the two dates stored date-time
// text. Screens change the records in place, then call the matching Save; no Save flushes, so
// the writes reach the disk with the next flushing Util setter.
//
// A stored text that cannot be read is logged, copied to key + ".bad" and replaced by a fresh
// value in memory; the key itself is left alone until the next Save overwrites it.
#include <cstdint>
#include <string>

#include "engine/core/date_time.h"
#include "game/data/local_records.h"

class PlayerLocalData {
public:
    // Day numbers count whole days since this moment, on local time.
    static inline const eng::DateTime BaseDateTime{1970, 1, 1};

    // Created empty (fresh records, dates at BaseDateTime) on first access; the game controller
    // calls InitLocalData when it is created.
    static PlayerLocalData& Instance();

    ItemLocalData ItemData;
    eng::DateTime FirstOpenAppTime = BaseDateTime;
    SevenDayInfo SevenDayLocalInfo;
    eng::DateTime DailyFirstOpenTime = BaseDateTime;
    OnlineTimeLocalInfo OnlineTimeData;

    // Items, first start, daily refresh, seven days, in that order. The online record waits
    // for the online timer's first use.
    void InitLocalData();
    // Absent or empty: an empty list, nothing written.
    void LoadItemLocalData();
    // Absent or empty: today at 00:00:00, written at once (the first start's day).
    void LoadFirstOpenAppTime();
    // Absent or empty: BaseDateTime, nothing written, so the first lobby visit is a new day.
    void LoadDailyFirstOpenTime();
    // Absent or empty: 7 days, each state None, nothing written.
    void LoadSevenDayInfo();
    // Absent or empty: OpenTime BaseDateTime, 0 s, both rewards -1, nothing written.
    void LoadOnlineTimeLocalInfo();

    void SaveItemLocalData();
    void SaveSevenDayInfo();
    void SaveOnlineLocalInfo();
    void SaveFirstOpenAppTime();
    void SaveDailyFirstOpenTime(const eng::DateTime& dateTime);

    // "IsUnlock" of the first entry with this id; false when there is none.
    bool IsItemUnlock(int id) const;

    // Whole days from BaseDateTime to t on the local calendar: 23:59 and the next 00:01 differ
    // by one.
    static std::int64_t DayNumber(const eng::DateTime& t) { return t.DayNumber(); }
    static eng::DateTime StartOfDay(const eng::DateTime& t) { return {t.year, t.month, t.day}; }
    // The seven-day calendar's day: 0 on the first start's day, 6 on its last.
    std::int64_t SevenDayIndex(const eng::DateTime& now) const;
    // The lobby's daily refresh is due: now lies on a later day than DailyFirstOpenTime.
    bool IsNewDailyDay(const eng::DateTime& now) const;
    // The online counter starts over: now lies on a later day than its OpenTime.
    bool IsNewOnlineDay(const eng::DateTime& now) const;

private:
    std::string mOnlineText;  // SaveOnlineLocalInfo's buffer
};
