/*
 * Moves the player's records and dates between memory and the preference store. A load takes the
 * text under a key and parses it: an absent text leaves a default, and an unreadable one is also
 * put aside under a backup key and logged. A save writes the whole record over its key.
 * InitLocalData loads everything but the online counter, which has its own load call. The day
 * questions at the end compare day numbers of the loaded dates, so they need those loads done
 * first.
 */
#include "game/data/player_local_data.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/check.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "game/core/x_singleton.h"
#include "game/data/pref_keys.h"

namespace {

using eng::Cat;
using eng::Log;

// The result can be null, and each caller tests it: loads then keep defaults and saves do nothing.
eng::PrefStore* Store(std::string_view key) {
    eng::PrefStore* store = eng::svc().prefs;
    SKY_CHECK(store,
              Cat("PlayerLocalData: no preference store in svc() while using \"", key,
                  "\"; fresh values are used and nothing is kept"),
              "the Application sets svc().prefs; a test installs a MemoryPrefStore");
    return store;
}

// The text under key; nullopt when absent or empty, which every loader treats as "never saved".
// A key holding a number (written by something else) comes back as its decimal text, so the
// caller's check refuses it and keeps it in the backup.
std::optional<std::string> ReadStored(eng::PrefStore& store, std::string_view key) {
    if (!store.HasKey(key)) return std::nullopt;
    std::string text = store.GetString(key);
    if (text.empty()) {
        // Asking twice with different defaults tells a stored number from no number. A stored 7
        // comes back as 7 both times and is returned as "7"; without a number the answers are 0
        // and 1, which differ.
        const int a = store.GetInt(key, 0);
        if (a == store.GetInt(key, 1)) return std::to_string(a);
        return std::nullopt;
    }
    return text;
}

void KeepBadText(eng::PrefStore& store, std::string_view key, const std::string& text,
                 std::string_view why, std::string_view fallback) {
    // The copy is made here, before the caller can write a replacement under the same key, as
    // LoadFirstOpenAppTime does right after a failed load.
    const KeptAside kept = KeepAside(store, key, text);
    const std::string where = kept.key.empty()
                                  ? std::string("Every backup key is taken, so it is not kept")
                                  : Cat("The stored text is kept under \"", kept.key, '"');
    Log::Error(Cat("PlayerLocalData: \"", key, "\" cannot be read (", why, "); using ", fallback,
                   " instead. ", where));
}

template <class Record>
void LoadRecord(std::string_view key, Record& into, std::string_view fallback) {
    // Resetting first means that each early return and each failure leaves defaults, not values
    // from an earlier load.
    into = Record{};
    eng::PrefStore* store = Store(key);
    if (!store) return;
    const auto text = ReadStored(*store, key);
    if (!text) return;
    std::string why;
    if (auto record = Record::FromJson(*text, why)) {
        into = std::move(*record);
    } else {
        KeepBadText(*store, key, *text, why, fallback);
    }
}

template <class Record>
void SaveRecord(std::string_view key, const Record& record) {
    if (eng::PrefStore* store = Store(key)) store->SetString(key, record.ToJson());
}

// False when absent or empty; a text that is no date is kept aside and also reads false.
bool LoadDate(std::string_view key, eng::DateTime& into, std::string_view fallback) {
    // On each false return, into is left as it was, so the caller has to set its own fallback.
    eng::PrefStore* store = Store(key);
    if (!store) return false;
    const auto text = ReadStored(*store, key);
    if (!text) return false;
    if (auto parsed = eng::DateTime::ParseStored(*text)) {
        into = *parsed;
        return true;
    }
    KeepBadText(*store, key, *text, "not a stored date-time text", fallback);
    return false;
}

void SaveDate(std::string_view key, const eng::DateTime& value) {
    if (eng::PrefStore* store = Store(key)) store->SetString(key, value.ToStoredText());
}

}  // namespace

PlayerLocalData& PlayerLocalData::Instance() { return XSingleton<PlayerLocalData>::Instance(); }

void PlayerLocalData::InitLocalData() {
    LoadItemLocalData();
    LoadFirstOpenAppTime();
    LoadDailyFirstOpenTime();
    LoadSevenDayInfo();
}

void PlayerLocalData::LoadItemLocalData() {
    LoadRecord(PrefKeys::ItemLocalData.name, ItemData, "an empty item list");
}

// The fallback is saved at once. Kept only in memory, the first day would move to the current date
// on each launch and the calendar would never advance.
void PlayerLocalData::LoadFirstOpenAppTime() {
    if (LoadDate(PrefKeys::FirstOpenAppTime.name, FirstOpenAppTime,
                 "today, so the seven-day calendar starts over")) {
        return;
    }
    FirstOpenAppTime = StartOfDay(eng::Now());
    SaveFirstOpenAppTime();
}

void PlayerLocalData::LoadDailyFirstOpenTime() {
    if (!LoadDate(PrefKeys::DailyFirstOpenTime.name, DailyFirstOpenTime,
                  "1970-01-01, so today counts as a new day")) {
        // The fallback is not written to the store; the key changes only when
        // SaveDailyFirstOpenTime is called.
        DailyFirstOpenTime = BaseDateTime;
    }
}

void PlayerLocalData::LoadSevenDayInfo() {
    LoadRecord(PrefKeys::SevenDayInfo.name, SevenDayLocalInfo, "a calendar with no day placed");
}

void PlayerLocalData::LoadOnlineTimeLocalInfo() {
    LoadRecord(PrefKeys::OnlineLocalInfo.name, OnlineTimeData, "a fresh online counter");
}

void PlayerLocalData::SaveItemLocalData() { SaveRecord(PrefKeys::ItemLocalData.name, ItemData); }
void PlayerLocalData::SaveSevenDayInfo() {
    SaveRecord(PrefKeys::SevenDayInfo.name, SevenDayLocalInfo);
}
void PlayerLocalData::SaveOnlineLocalInfo() {
    // Saved every second of play: the text goes through a kept buffer.
    if (eng::PrefStore* store = Store(PrefKeys::OnlineLocalInfo.name)) {
        // The text is built only when there is a store to take it.
        OnlineTimeData.WriteJson(mOnlineText);
        store->SetString(PrefKeys::OnlineLocalInfo.name, mOnlineText);
    }
}

void PlayerLocalData::SaveFirstOpenAppTime() {
    SaveDate(PrefKeys::FirstOpenAppTime.name, FirstOpenAppTime);
}

// Field and store change together, so IsNewDailyDay turns false for that day at once, without a
// reload.
void PlayerLocalData::SaveDailyFirstOpenTime(const eng::DateTime& dateTime) {
    DailyFirstOpenTime = dateTime;
    SaveDate(PrefKeys::DailyFirstOpenTime.name, DailyFirstOpenTime);
}

// The first entry with the id decides, even if a later duplicate says otherwise. An id not in the
// list counts as locked.
bool PlayerLocalData::IsItemUnlock(int id) const {
    for (const ItemLocalInfo& info : ItemData.InfoList) {
        if (info.Id == id) return info.IsUnlock;
    }
    return false;
}

// Counts from 0: the first day gives 0 and two days later gives 2. A clock set back before the
// first day gives a negative number, so check the range before using it as an array index.
std::int64_t PlayerLocalData::SevenDayIndex(const eng::DateTime& now) const {
    return DayNumber(now) - DayNumber(FirstOpenAppTime);
}

// Compares day numbers, not elapsed hours, so a few minutes across midnight are enough. The same
// day, or a clock set back, is not new.
bool PlayerLocalData::IsNewDailyDay(const eng::DateTime& now) const {
    return DayNumber(now) - DayNumber(DailyFirstOpenTime) > 0;
}

// Decides whether OnlineTimeManager resets the counter on start. A fresh record still has its 1970
// OpenTime, so the first start on a present-day clock counts as new; a clock set back keeps the
// old count running.
bool PlayerLocalData::IsNewOnlineDay(const eng::DateTime& now) const {
    return DayNumber(now) - DayNumber(OnlineTimeData.OpenTime) > 0;
}
