/*
 * Describes the game's preference keys in one static table and answers from it what a key holds,
 * which values the game accepts and what stands in when it is absent. FindPrefKey looks a name up
 * there, and ReadIntKey uses the entry to judge a stored number. A value that fails goes through
 * Unusable to KeepAside, which copies it under a backup key before the caller gets its fallback.
 * The value under the original key is left alone, so later reads take the same path but find the
 * copy and stay silent.
 */
#include "game/data/pref_keys.h"

#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "engine/core/log.h"
#include "engine/prefs/pref_store.h"
#include "game/data/local_records.h"
#include "game/data/player_local_data.h"

namespace {

PrefKeyInfo Int(const IntPrefKey& key) { return {key.name, PrefKind::Int, false, key.fallback}; }

// As an upper bound this means no limit; the `set` command tests for this same number to word its
// refusal as "at least".
constexpr int kMax = std::numeric_limits<int>::max();

// Both bounds are inclusive, as PrefKeyInfo::Accepts compares them.
PrefKeyInfo IntIn(const IntPrefKey& key, int min, int max) {
    PrefKeyInfo info = Int(key);
    info.intMin = min;
    info.intMax = max;
    return info;
}

// Written only as 1; absent or 0 means not yet.
PrefKeyInfo Flag(const IntPrefKey& key) { return IntIn(key, 0, 1); }

// The name is only a prefix here; the `composed` mark makes FindPrefKey demand an id after it.
PrefKeyInfo ComposedFlag(std::string_view prefix) {
    PrefKeyInfo info{prefix, PrefKind::Int, true, 0};
    info.intMin = 0;
    info.intMax = 1;
    return info;
}

// Ids are numbered by kind: roles 101.., platform skins 201...
constexpr int kFirstRole = 101, kLastRole = 199;
constexpr int kFirstPlatform = 201, kLastPlatform = 299;
// The five languages of game/i18n/language_type.h, 0 (English) to 4 (Hindi).
constexpr int kLastLanguage = 4;

PrefKeyInfo Text(const TextPrefKey& key, PrefTextForm form,
                 std::string (*fallback)(const eng::DateTime&)) {
    // Positional initialisation: the 0 fills intFallback, which a text key does not use, so
    // reordering the fields of PrefKeyInfo breaks this line.
    return {key.name, PrefKind::Text, false, 0, form, fallback};
}

std::string NowText(const eng::DateTime& now) { return now.ToStoredText(); }
std::string StartOfToday(const eng::DateTime& now) {
    return PlayerLocalData::StartOfDay(now).ToStoredText();
}
std::string BaseText(const eng::DateTime&) { return PlayerLocalData::BaseDateTime.ToStoredText(); }
std::string EveryDayDefault(const eng::DateTime&) {
    return std::string(PrefKeys::LastEveryDayTimeDefault);
}
// The default is the JSON of a default-built record, so it follows the record's own format when
// fields change.
std::string FreshItems(const eng::DateTime&) { return ItemLocalData{}.ToJson(); }
std::string FreshSevenDay(const eng::DateTime&) { return SevenDayInfo{}.ToJson(); }
std::string FreshOnline(const eng::DateTime&) { return OnlineTimeLocalInfo{}.ToJson(); }

// Built on the first call and kept until the program ends, so pointers and spans into it stay
// valid. Row order is the order in which `list` and `keys` print. The size must match the rows:
// with too few, the rest become entries with an empty name.
const std::array<PrefKeyInfo, 30>& Table() {
    using F = PrefTextForm;
    static const std::array<PrefKeyInfo, 30> table{
        IntIn(PrefKeys::BestScore, 0, kMax),
        IntIn(PrefKeys::TotalScore, 0, kMax),
        IntIn(PrefKeys::Diamond, 0, kMax),
        IntIn(PrefKeys::PlayTimes, 1, kMax),
        IntIn(PrefKeys::LoginDays, 1, kMax),
        Text(PrefKeys::LastLogin, F::DateTime, NowText),
        // Each payout lowers it with no floor; a new login day sets it back to 3.
        IntIn(PrefKeys::DoubleRewardCount, std::numeric_limits<int>::min(), 3),
        IntIn(PrefKeys::RoleIdx, kFirstRole, kLastRole),
        IntIn(PrefKeys::PlatformIdx, kFirstPlatform, kLastPlatform),
        ComposedFlag(PrefKeys::ItemPrefix),
        ComposedFlag(PrefKeys::RoleMoneyPrefix),
        ComposedFlag(PrefKeys::PlatformMoneyPrefix),
        // Past the track's last row reads as its last row.
        IntIn(PrefKeys::TaskGreen, kFirstRole, kLastRole),
        IntIn(PrefKeys::TaskRed, kFirstPlatform, kLastPlatform),
        Flag(PrefKeys::Tutorial),
        Flag(PrefKeys::Sound),
        Flag(PrefKeys::Vibrate),
        IntIn(PrefKeys::LanguageType, 0, kLastLanguage),
        Flag(PrefKeys::LanguageInit),
        IntIn(PrefKeys::EndlessLevel, 1, kMax),
        IntIn(PrefKeys::NewPlayerLevel, 0, kMax),
        Flag(PrefKeys::FirstPlay),
        // Readers cap it at the number of pieces.
        IntIn(PrefKeys::UpgradeLevel, 0, kMax),
        IntIn(PrefKeys::EveryDayGiftLevel, 0, 7),
        Text(PrefKeys::LastEveryDayTime, F::DateTime, EveryDayDefault),
        Text(PrefKeys::ItemLocalData, F::ItemRecord, FreshItems),
        // Written as today at 00:00 by the first start that finds it absent.
        Text(PrefKeys::FirstOpenAppTime, F::DateTime, StartOfToday),
        Text(PrefKeys::SevenDayInfo, F::SevenDay, FreshSevenDay),
        Text(PrefKeys::DailyFirstOpenTime, F::DateTime, BaseText),
        Text(PrefKeys::OnlineLocalInfo, F::OnlineRecord, FreshOnline),
    };
    return table;
}

// Accepts just the spelling std::to_string gives a non-negative int, so an id has a single key:
// "0" and "101" pass, "007", "+5" and "" do not.
bool IsDecimalId(std::string_view digits) {
    // Ten digits are enough for 2147483647 and keep the sum below far inside a long long.
    if (digits.empty() || digits.size() > 10) return false;
    if (digits.size() > 1 && digits[0] == '0') return false;
    long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // Ten digits can still be too large: 2147483648 is refused here.
    return value <= 2147483647LL;
}

}  // namespace

// A negative id gives a key such as "ITEM-1", which FindPrefKey does not recognise.
std::string PrefKeys::Composed(std::string_view prefix, int id) {
    std::string key(prefix);
    key += std::to_string(id);
    return key;
}

// For an int key `now` has no effect; a composed key gives its shared default, "0".
std::string PrefKeyInfo::FallbackText(const eng::DateTime& now) const {
    if (kind == PrefKind::Int) return std::to_string(intFallback);
    return textFallback ? textFallback(now) : std::string();
}

std::span<const PrefKeyInfo> KnownPrefKeys() { return Table(); }

const PrefKeyInfo* FindPrefKey(std::string_view key) {
    for (const PrefKeyInfo& info : Table()) {
        if (!info.composed) {
            // The second substr throws if its offset is past the end, so the prefix test must come
            // first. A backup such as "ITEM101.bad" matches nothing, because ".bad" is not made of
            // digits.
            if (key == info.name) return &info;
        } else if (key.substr(0, info.name.size()) == info.name &&
                   IsDecimalId(key.substr(info.name.size()))) {
            return &info;
        }
    }
    return nullptr;
}

std::array<std::string, PrefKeys::BackupCount> PrefKeys::BackupKeys(std::string_view key) {
    std::array<std::string, BackupCount> keys;
    for (std::size_t i = 0; i < BackupCount; ++i) {
        // The first backup has no number: "_DIAMOND" gives "_DIAMOND.bad", then "_DIAMOND.bad2"
        // for i = 1 and "_DIAMOND.bad3" for i = 2.
        keys[i] = eng::Cat(key, BackupSuffix);
        if (i > 0) keys[i] += std::to_string(i + 1);
    }
    return keys;
}

KeptAside KeepAside(eng::PrefStore& store, std::string_view key, std::string_view text) {
    // Slots fill from the front, so the first free one ends the search. The copy is only set in
    // the store; nothing here calls Save.
    for (const std::string& backup : PrefKeys::BackupKeys(key)) {
        if (!store.HasKey(backup)) {
            store.SetString(backup, text);
            return {backup, false};
        }
        if (store.StoredText(backup) == text) return {backup, true};
    }
    return {"", false};
}

namespace {

// Logs a stored value the game does not use, once, and keeps it aside for the player.
int Unusable(eng::PrefStore& store, std::string_view key, int fallback, const std::string& text,
             std::string_view why) {
    // The backup doubles as the memory of what was logged: a text already kept was reported by an
    // earlier read, so this one returns quietly.
    const KeptAside kept = KeepAside(store, key, text);
    if (kept.already) return fallback;
    // Only the log line is shortened; KeepAside was given the whole text.
    std::string shown = text.substr(0, 60);
    if (shown.size() < text.size()) shown += "...";
    if (kept.key.empty()) {
        // With no slot left nothing records that the value was seen, and each read would log it
        // again. One flag, shared by all keys, limits this message to once per run.
        static bool full = false;
        if (std::exchange(full, true)) return fallback;
        eng::Log::Error(eng::Cat("prefs: \"", key, "\" holds \"", shown, "\", ", why, "; reading ",
                                 fallback,
                                 ". Every backup key is taken, so this value is not kept"));
        return fallback;
    }
    eng::Log::Error(eng::Cat("prefs: \"", key, "\" holds \"", shown, "\", ", why, "; reading ",
                             fallback, ". The stored value is kept under \"", kept.key, "\""));
    return fallback;
}

}  // namespace

int ReadIntKey(eng::PrefStore& store, std::string_view key, int fallback) {
    // ~fallback always differs from fallback, which is what the second read below relies on. With
    // fallback 3, a stored 3 gives 3 both times and is a real number; a text gives 3, then -4, and
    // is sent on as unreadable.
    const int value = store.GetInt(key, fallback);
    // Only a read that gave the fallback can have met something else under the key.
    if (value != fallback || !store.HasKey(key) || store.GetInt(key, ~fallback) == value) {
        // A key without an entry has no range to break. The fallback passed in must itself lie
        // within the range, since an absent key yields it and goes through the same check.
        const PrefKeyInfo* info = FindPrefKey(key);
        if (!info || info->Accepts(value)) return value;
        return Unusable(store, key, fallback, std::to_string(value),
                        eng::Cat("outside what the game plays with (", info->intMin, " to ",
                                 info->intMax, ")"));
    }
    const std::optional<std::string> text = store.StoredText(key);
    if (!text) return fallback;
    return Unusable(store, key, fallback, *text, "not a number the game can read");
}
