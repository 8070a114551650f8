#pragma once
// The JSON parameter objects of the analytics events: members in this order, no whitespace,
// numbers as decimal integers, an unset string as null.
#include <cstdint>
#include <optional>
#include <string>

struct ActionZEPH_LevelBegin {
    std::int32_t level = 0;
    std::string ToJson() const;
};

struct ActionZEPH_LevelEnd {
    std::int32_t level = 0;
    std::int32_t result = 0;
    std::int32_t time = 0;
    std::int32_t resurrection_times = 0;
    std::string ToJson() const;
};

struct ActionZEPH_TutorialBegin {
    std::int32_t level = 0;
    std::string ToJson() const;
};

struct ActionZEPH_TutorialEnd {
    std::int32_t level = 0;
    std::optional<std::string> action;
    std::string ToJson() const;
};

struct ActionZEPH_PropsChange {
    std::int32_t change_type = 0;
    std::optional<std::string> type;
    std::int32_t num = 0;
    std::optional<std::string> source;
    std::int32_t level = 0;
    std::string ToJson() const;
};
