#pragma once
// Every key the game keeps in the preference store, with the value a reader gets while the key
// is absent. Util reads its names and defaults from here, and the prefs tool answers `get` for
// an absent key from the same table, so the two cannot drift apart.
#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/date_time.h"

namespace eng {
class PrefStore;
}

struct IntPrefKey {
    std::string_view name;
    int fallback;
};

struct TextPrefKey {
    std::string_view name;
};

// Names and integer defaults. Text keys whose default depends on the moment (the last login)
// or on a record are described by KnownPrefKeys().
struct PrefKeys {
    static constexpr IntPrefKey BestScore{"_BESTSCORE", 0};
    static constexpr IntPrefKey TotalScore{"_TOTALSCORE", 0};
    static constexpr IntPrefKey Diamond{"_DIAMOND", 0};
    static constexpr IntPrefKey PlayTimes{"_PLAYTIMES", 1};
    static constexpr IntPrefKey LoginDays{"_LOGINDAYS", 1};
    static constexpr TextPrefKey LastLogin{"_LASTLOGIN"};
    static constexpr IntPrefKey DoubleRewardCount{"DOUBLEREWARDCOUNT", 3};
    static constexpr IntPrefKey RoleIdx{"_ROLEIDX", 101};
    static constexpr IntPrefKey PlatformIdx{"_PLATFORMIDX", 201};
    static constexpr IntPrefKey TaskGreen{"TASKGREEN", 102};
    static constexpr IntPrefKey TaskRed{"TASKRED", 202};
    static constexpr IntPrefKey Tutorial{"_TUTORIAL", 0};
    static constexpr IntPrefKey Sound{"_Sound", 1};
    static constexpr IntPrefKey Vibrate{"_Vibrate", 1};
    static constexpr IntPrefKey LanguageType{"LanguageType", 0};
    static constexpr IntPrefKey LanguageInit{"LanguageInit", 0};

    // Composed keys: prefix + item id in decimal, default 0.
    static constexpr std::string_view ItemPrefix = "ITEM";
    static constexpr std::string_view RoleMoneyPrefix = "RoleMoney";
    static constexpr std::string_view PlatformMoneyPrefix = "PlatformMoney";

    // Owned by the level, controller, upgrade and daily-gift code; listed so the table is whole.
    static constexpr IntPrefKey EndlessLevel{"ENDLESS_LEVEL", 1};  // levels start at 1
    static constexpr IntPrefKey NewPlayerLevel{"NewPlayerLevel", 0};
    static constexpr IntPrefKey FirstPlay{"FirstPlay", 0};
    static constexpr IntPrefKey UpgradeLevel{"UpgradeManager_level", 0};
    static constexpr IntPrefKey EveryDayGiftLevel{"EveryDayGiftLevel", 0};
    static constexpr TextPrefKey LastEveryDayTime{"LastEveryDayTime"};
    static constexpr std::string_view LastEveryDayTimeDefault = "1970 / 1 / 1 0:0:0";

    // The structured records and dates of PlayerLocalData.
    static constexpr TextPrefKey ItemLocalData{"ItemLocalData"};
    static constexpr TextPrefKey SevenDayInfo{"SevenDayInfo"};
    static constexpr TextPrefKey OnlineLocalInfo{"OnlineLocalInfo"};
    static constexpr TextPrefKey FirstOpenAppTime{"FirstOpenAppTime"};
    static constexpr TextPrefKey DailyFirstOpenTime{"DailyFirstOpenTime"};

    // A stored text the game could not read is copied here before anything replaces it; a
    // later, different one goes to ".bad2", then ".bad3" (see KeepAside).
    static constexpr std::string_view BackupSuffix = ".bad";
    static constexpr std::size_t BackupCount = 3;
    static std::array<std::string, BackupCount> BackupKeys(std::string_view key);

    // prefix + id, e.g. ("ITEM", 101) -> "ITEM101".
    static std::string Composed(std::string_view prefix, int id);
};

enum class PrefKind { Int, Text };

// What a text key holds, which decides how `set` checks a new value.
enum class PrefTextForm {
    Plain,         // not a text key
    DateTime,      // stored date-time text (DateTime::ParseStored)
    ItemRecord,    // JSON of ItemLocalData
    SevenDay,      // JSON of SevenDayInfo
    OnlineRecord,  // JSON of OnlineTimeLocalInfo
};

struct PrefKeyInfo {
    std::string_view name;  // the key, or its prefix when `composed`
    PrefKind kind;
    bool composed = false;  // name + an item id in decimal
    int intFallback = 0;
    PrefTextForm form = PrefTextForm::Plain;
    // What the game reads for this absent text key at the local moment `now`.
    std::string (*textFallback)(const eng::DateTime& now) = nullptr;
    // The stored values the game can use (an int key): the game reads its default for anything
    // else, and `prefs set` refuses it.
    int intMin = std::numeric_limits<int>::min();
    int intMax = std::numeric_limits<int>::max();

    bool Accepts(int value) const { return value >= intMin && value <= intMax; }
    std::string FallbackText(const eng::DateTime& now) const;
};

// Every key in the order of the player-data tables: settings, composed item keys, other
// owners' keys, records.
std::span<const PrefKeyInfo> KnownPrefKeys();

// The entry for `key`: an exact name, or a composed prefix followed by a decimal id with no
// sign and no leading zeros ("ITEM101", not "ITEM0101"). Null when the game never reads it.
const PrefKeyInfo* FindPrefKey(std::string_view key);

struct KeptAside {
    std::string key;  // where the text is now kept; empty when every backup key is taken
    bool already;     // it was kept there before, by an earlier read
};

// Copies `text` to the first free backup key of `key`, never over an earlier copy: a player's
// lost value may sit in the first one. A text some backup already holds is not copied again.
KeptAside KeepAside(eng::PrefStore& store, std::string_view key, std::string_view text);

// The number under `key`. A value there the game cannot read as one (a text, a number wider
// than 32 bits, a number outside the key's range) reads as `fallback`, and is logged and kept
// aside the first time it is seen, as the next write replaces it.
int ReadIntKey(eng::PrefStore& store, std::string_view key, int fallback);
