/*
 * Plain records that carry analytics values from the game to a channel. Each setter stores its
 * value unchecked and returns the same object, so a record can be filled in one expression and its
 * address passed on. The fields are public and start with defaults, so a setter that is skipped
 * leaves a valid value behind.
 */
#pragma once
// The analytics event records callers fill, with chaining setters:
//   ChannelEventData_LevelEnd().SetLevel(12).SetLevelResult(LevelResultType::Fail).SetTime(45300)
// A string member left unset (nullopt) is sent as JSON null.
#include <cstdint>
#include <optional>
#include <string>

// The numbers are written out so that reordering the names cannot change them.
enum class LevelResultType : std::int32_t { Fail = 0, Win = 1 };
enum class PropsChangeType : std::int32_t { Use = 0, Get = 1 };

// Marker base of the records.
class IChannelEventData {
public:
    // Lets a record be deleted through a pointer to this base.
    virtual ~IChannelEventData() = default;
};

class ChannelEventData_LevelBegin : public IChannelEventData {
public:
    std::int32_t Level = 0;

    // Returns a reference, not a copy, so later calls in the chain change this record. For a
    // temporary it is valid until the end of the full expression.
    ChannelEventData_LevelBegin& SetLevel(std::int32_t v) {
        Level = v;
        return *this;
    }
};

// Left unfilled, this describes a failed level 0, so a win has to be set explicitly.
class ChannelEventData_LevelEnd : public IChannelEventData {
public:
    std::int32_t Level = 0;
    LevelResultType LevelResult = LevelResultType::Fail;
    std::int32_t Time = 0;  // milliseconds since the start button
    std::int32_t Resurrection_times = 0;

    ChannelEventData_LevelEnd& SetLevel(std::int32_t v) {
        Level = v;
        return *this;
    }
    ChannelEventData_LevelEnd& SetLevelResult(LevelResultType v) {
        LevelResult = v;
        return *this;
    }
    // 45300 stands for 45.3 seconds; 32 bits of milliseconds last for about 24 days.
    ChannelEventData_LevelEnd& SetTime(std::int32_t v) {
        Time = v;
        return *this;
    }
    ChannelEventData_LevelEnd& SetResurrectionTimes(std::int32_t v) {
        Resurrection_times = v;
        return *this;
    }
};

class ChannelEventData_TutorialBegin : public IChannelEventData {
public:
    std::int32_t Level = 0;

    ChannelEventData_TutorialBegin& SetLevel(std::int32_t v) {
        Level = v;
        return *this;
    }
};

class ChannelEventData_TutorialEnd : public IChannelEventData {
public:
    std::int32_t Level = 0;
    std::optional<std::string> Action;

    ChannelEventData_TutorialEnd& SetLevel(std::int32_t v) {
        Level = v;
        return *this;
    }
    // Taken by value and moved in, so a temporary string is not copied. Passing nullopt clears an
    // action set earlier.
    ChannelEventData_TutorialEnd& SetAction(std::optional<std::string> v) {
        Action = std::move(v);
        return *this;
    }
};

class ChannelEventData_PropsChange : public IChannelEventData {
public:
    PropsChangeType ChangeType = PropsChangeType::Use;
    std::optional<std::string> PropType;
    std::int32_t mNum = 0;
    std::optional<std::string> Source;
    std::int32_t Level = 0;

    // The setters do not depend on each other: they may come in any order, and the last call for a
    // field wins.
    ChannelEventData_PropsChange& SetChangeType(PropsChangeType v) {
        ChangeType = v;
        return *this;
    }
    ChannelEventData_PropsChange& SetPropType(std::optional<std::string> v) {
        PropType = std::move(v);
        return *this;
    }
    // Stored as given; the sign is not checked against ChangeType.
    ChannelEventData_PropsChange& SetNum(std::int32_t v) {
        mNum = v;
        return *this;
    }
    ChannelEventData_PropsChange& SetSource(std::optional<std::string> v) {
        Source = std::move(v);
        return *this;
    }
    ChannelEventData_PropsChange& SetLevel(std::int32_t v) {
        Level = v;
        return *this;
    }
};
