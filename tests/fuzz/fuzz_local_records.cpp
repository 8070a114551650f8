// The player's JSON records as read back from the preference store. The same text goes to
// every record's reader; what a reader accepts must survive being written and read again,
// or the player's data would drift with every save.
#include <cstdlib>
#include <ctime>

#include "fuzz_support.h"
#include "game/data/local_records.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);
    std::string why;

    if (const auto items = ItemLocalData::FromJson(text, why)) {
        const auto again = ItemLocalData::FromJson(items->ToJson(), why);
        FUZZ_CHECK(again && again->InfoList == items->InfoList);
    } else {
        FUZZ_CHECK(!why.empty());  // a refusal says why
    }

    why.clear();
    if (const auto days = SevenDayInfo::FromJson(text, why)) {
        const auto again = SevenDayInfo::FromJson(days->ToJson(), why);
        FUZZ_CHECK(again && again->DailyInfoList == days->DailyInfoList);
    } else {
        FUZZ_CHECK(!why.empty());
    }

    why.clear();
    if (const auto online = OnlineTimeLocalInfo::FromJson(text, why)) {
        const std::string first = online->ToJson();
        const auto again = OnlineTimeLocalInfo::FromJson(first, why);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(again->OnlineTime == online->OnlineTime);
        FUZZ_CHECK(again->RewardState_6 == online->RewardState_6);
        FUZZ_CHECK(again->RewardState_10 == online->RewardState_10);
        // A local time the zone skips may move once; after that the record is stable.
        const auto third = OnlineTimeLocalInfo::FromJson(again->ToJson(), why);
        FUZZ_CHECK(third && third->ToJson() == again->ToJson());
    } else {
        FUZZ_CHECK(!why.empty());
    }
    return 0;
}
