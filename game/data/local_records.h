#pragma once
// The JSON records PlayerLocalData keeps under one preference key each. ToJson writes members in
// the order declared here, enumerations as integers, no indentation; FromJson accepts exactly
// that shape (extra members are ignored) and says what is wrong with anything else.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/date_time.h"

enum class DailyState : int {
    None = -1,  // not yet placed
    Next = 0,   // a later day
    Now = 1,    // today
    Old = 2,    // a past day
};

enum class DailyRewardState : int {
    None = -1,   // not yet decided
    Get = 0,     // reward taken
    NotGet = 1,  // the day passed without taking it
};

struct ItemLocalInfo {
    int Id = 0;  // role (101..) or platform (201..) id
    bool IsUnlock = false;

    friend bool operator==(const ItemLocalInfo&, const ItemLocalInfo&) = default;
};

// Items the seven-day calendar unlocked, in the order granted.
struct ItemLocalData {
    std::vector<ItemLocalInfo> InfoList;

    std::string ToJson() const;
    // Null with `why` filled when the text is not JSON of this shape.
    static std::optional<ItemLocalData> FromJson(std::string_view text, std::string& why);
};

struct DailyInfo {
    DailyState CurDailyState = DailyState::None;
    DailyRewardState CurDailyRewardState = DailyRewardState::None;

    friend bool operator==(const DailyInfo&, const DailyInfo&) = default;
};

// The seven-day login calendar, days 1 to 7 in order. A stored list of any other length is
// refused, so every index 0..6 is always there.
struct SevenDayInfo {
    static constexpr std::size_t kDays = 7;
    std::array<DailyInfo, kDays> DailyInfoList{};

    std::string ToJson() const;
    static std::optional<SevenDayInfo> FromJson(std::string_view text, std::string& why);
};

// Today's online-time counter. Reward states: -1 still counting, 0 earned and waiting, 1 collected.
struct OnlineTimeLocalInfo {
    // The moment the current counting day began, local. The initial 1970-01-01 00:00:00 is
    // written bare ("1970-01-01T00:00:00"); any other moment with its fraction and UTC offset.
    eng::DateTime OpenTime{};
    int OnlineTime = 0;  // seconds played on that day
    int RewardState_6 = -1;
    int RewardState_10 = -1;

    std::string ToJson() const;
    // ToJson's text written into out (cleared first); saved every second of play, so it keeps
    // out's room instead of building a JSON tree.
    void WriteJson(std::string& out) const;
    static std::optional<OnlineTimeLocalInfo> FromJson(std::string_view text, std::string& why);
};
