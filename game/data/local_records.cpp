/*
 * Converts the saved records to JSON text and back. Reading parses the text, then fetches each
 * member through typed helpers that fill `why` and report failure; the first failure ends the
 * read, so a caller gets a complete record or none. Entries of a list collect their message
 * separately, and it is then prefixed with the entry's position. Writing builds an ordered JSON
 * tree, except for the online counter, whose text is put together by hand in a buffer the caller
 * can reuse.
 */
#include "game/data/local_records.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "engine/core/json.h"
#include "engine/core/log.h"  // Cat

namespace {

using eng::Cat;
using eng::Json;
using eng::OrderedJson;

std::optional<Json> Parse(std::string_view text, std::string& why) {
    // With exceptions off, a broken text comes back as a discarded value instead of a throw, which
    // is why that is tested before anything else.
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        why = "not valid JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

// A JSON null counts as present here and is refused later by the caller's type check. The pointer
// leads into obj and must not outlive it.
const Json* Member(const Json& obj, const char* name, std::string& why) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        why = Cat("member \"", name, "\" is missing");
        return nullptr;
    }
    return &*it;
}

// A whole number that fits 32 bits; 2.0 or "2" are not what the game writes.
bool ReadInt(const Json& obj, const char* name, int& out, std::string& why) {
    const Json* v = Member(obj, name, why);
    if (!v) return false;
    bool fits = false;
    // The unsigned test has to come first, because is_number_integer is also true for unsigned
    // numbers. Read as a signed 64-bit value, 18446744073709551615 would turn into -1 and pass the
    // range check.
    if (v->is_number_unsigned()) {
        fits =
            v->get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    } else if (v->is_number_integer()) {
        const auto n = v->get<std::int64_t>();
        fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
    } else {
        why = Cat("member \"", name, "\" is not an integer (", v->dump(), ")");
        return false;
    }
    if (!fits) {
        why = Cat("member \"", name, "\" is out of the 32-bit range (", v->dump(), ")");
        return false;
    }
    out = v->get<int>();
    return true;
}

// Both bounds are allowed values. When the range test fails, out already holds the refused number,
// so a caller must drop the whole record on false, as the FromJson methods do.
bool ReadIntIn(const Json& obj, const char* name, int lo, int hi, int& out, std::string& why) {
    if (!ReadInt(obj, name, out, why)) return false;
    if (out < lo || out > hi) {
        why = Cat("member \"", name, "\" is ", out, ", expected ", lo, " to ", hi);
        return false;
    }
    return true;
}

// Strict about the type: 0 and 1 are refused, and out stays as it was.
bool ReadBool(const Json& obj, const char* name, bool& out, std::string& why) {
    const Json* v = Member(obj, name, why);
    if (!v) return false;
    if (!v->is_boolean()) {
        why = Cat("member \"", name, "\" is not true or false (", v->dump(), ")");
        return false;
    }
    out = v->get<bool>();
    return true;
}

// A missing member passes through as null with the reason Member gave, so callers need only one
// test for both failures.
const Json* ReadArray(const Json& obj, const char* name, std::string& why) {
    const Json* v = Member(obj, name, why);
    if (v && !v->is_array()) {
        why = Cat("member \"", name, "\" is not an array");
        return nullptr;
    }
    return v;
}

// Gives messages such as: InfoList[2]: member "Id" is missing. The index counts from 0.
std::string Prefix(std::string_view list, std::size_t i, const std::string& why) {
    return Cat(list, "[", i, "]: ", why);
}

}  // namespace

std::string ItemLocalData::ToJson() const {
    // Starting from array() makes an empty list dump as []. A default-constructed value would dump
    // as null, which FromJson refuses as not an array.
    OrderedJson list = OrderedJson::array();
    for (const ItemLocalInfo& info : InfoList) {
        OrderedJson entry;
        entry["Id"] = info.Id;
        entry["IsUnlock"] = info.IsUnlock;
        list.push_back(std::move(entry));
    }
    OrderedJson record;
    record["InfoList"] = std::move(list);
    return record.dump();
}

// One bad entry refuses the whole list; the entries before it are not returned. Repeated ids are
// accepted and keep their order.
std::optional<ItemLocalData> ItemLocalData::FromJson(std::string_view text, std::string& why) {
    const auto j = Parse(text, why);
    if (!j) return std::nullopt;
    const Json* list = ReadArray(*j, "InfoList", why);
    if (!list) return std::nullopt;
    ItemLocalData out;
    out.InfoList.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        ItemLocalInfo info;
        std::string inner;
        if (!entry.is_object()) {
            inner = "not an object";
        } else if (ReadInt(entry, "Id", info.Id, inner)) {
            // The result can be ignored because a failure leaves its reason in inner, and that is
            // what the test below looks at.
            ReadBool(entry, "IsUnlock", info.IsUnlock, inner);
        }
        if (!inner.empty()) {
            why = Prefix("InfoList", i, inner);
            return std::nullopt;
        }
        out.InfoList.push_back(info);
    }
    return out;
}

std::string SevenDayInfo::ToJson() const {
    OrderedJson list = OrderedJson::array();
    // The array has a fixed size, so seven entries go out even when no day has been placed; those
    // days are written as -1 and -1.
    for (const DailyInfo& day : DailyInfoList) {
        OrderedJson entry;
        entry["CurDailyState"] = static_cast<int>(day.CurDailyState);
        entry["CurDailyRewardState"] = static_cast<int>(day.CurDailyRewardState);
        list.push_back(std::move(entry));
    }
    OrderedJson record;
    record["DailyInfoList"] = std::move(list);
    return record.dump();
}

std::optional<SevenDayInfo> SevenDayInfo::FromJson(std::string_view text, std::string& why) {
    const auto j = Parse(text, why);
    if (!j) return std::nullopt;
    const Json* list = ReadArray(*j, "DailyInfoList", why);
    if (!list) return std::nullopt;
    // The length is checked before the loop because indexing a const JSON array past its end is
    // undefined behaviour.
    if (list->size() != kDays) {
        why = Cat("DailyInfoList has ", list->size(), " days, expected ", kDays);
        return std::nullopt;
    }
    SevenDayInfo out;
    for (std::size_t i = 0; i < kDays; ++i) {
        const Json& entry = (*list)[i];
        int state = 0;
        int reward = 0;
        std::string inner;
        if (!entry.is_object()) {
            inner = "not an object";
        } else if (ReadIntIn(entry, "CurDailyState", -1, 2, state, inner)) {
            ReadIntIn(entry, "CurDailyRewardState", -1, 1, reward, inner);
        }
        if (!inner.empty()) {
            why = Prefix("DailyInfoList", i, inner);
            return std::nullopt;
        }
        out.DailyInfoList[i] = {static_cast<DailyState>(state),
                                static_cast<DailyRewardState>(reward)};
    }
    return out;
}

// Goes through WriteJson so both ways of saving give the same text.
std::string OnlineTimeLocalInfo::ToJson() const {
    std::string out;
    WriteJson(out);
    return out;
}

void OnlineTimeLocalInfo::WriteJson(std::string& out) const {
    // The text a JSON dump gives, key order included: the ISO date needs no escaping.
    auto number = [&out](int v) {
        // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of
        // room.
        char buf[16];
        const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
        out.append(buf, end);
    };
    // Only the untouched initial value goes out without an offset, as it was never a clock reading.
    const bool initial = OpenTime == eng::DateTime{};
    // assign discards what out held and the later steps append, so it has to come first. An
    // untouched record gives
    // {"OpenTime":"1970-01-01T00:00:00","OnlineTime":0,"RewardState_6":-1,"RewardState_10":-1}.
    out.assign(R"({"OpenTime":")");
    OpenTime.AppendIso8601(out, /*withOffset=*/!initial);
    out.append(R"(","OnlineTime":)");
    number(OnlineTime);
    out.append(R"(,"RewardState_6":)");
    number(RewardState_6);
    out.append(R"(,"RewardState_10":)");
    number(RewardState_10);
    out.push_back('}');
}

std::optional<OnlineTimeLocalInfo> OnlineTimeLocalInfo::FromJson(std::string_view text,
                                                                 std::string& why) {
    const auto j = Parse(text, why);
    if (!j) return std::nullopt;
    OnlineTimeLocalInfo out;
    const Json* open = Member(*j, "OpenTime", why);
    if (!open) return std::nullopt;
    if (!open->is_string()) {
        why = Cat("member \"OpenTime\" is not a string (", open->dump(), ")");
        return std::nullopt;
    }
    const auto time = eng::DateTime::ParseIso8601(open->get_ref<const std::string&>());
    if (!time) {
        why = Cat("member \"OpenTime\" is not an ISO 8601 date-time (", open->dump(), ")");
        return std::nullopt;
    }
    out.OpenTime = *time;
    // The chain stops at the first failure, so why describes that member and is not overwritten by
    // a later one.
    if (!ReadInt(*j, "OnlineTime", out.OnlineTime, why) ||
        !ReadIntIn(*j, "RewardState_6", -1, 1, out.RewardState_6, why) ||
        !ReadIntIn(*j, "RewardState_10", -1, 1, out.RewardState_10, why)) {
        return std::nullopt;
    }
    return out;
}
