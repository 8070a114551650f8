// Stored ("2026/12/23 14:05:09") and ISO 8601 date-time texts, as the records keep them.
// Runs in a zone with daylight saving so offsets and DST edges are exercised.
#include <cstdlib>
#include <ctime>

#include "engine/core/date_time.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    setenv("TZ", "Europe/Paris", 1);
    tzset();
    return 0;
}

namespace {

// Calendar arithmetic on a date that came from outside must stay safe at the ends of range.
void Exercise(const eng::DateTime& t) {
    (void)t.DayNumber();
    (void)t.DayOfWeek();
    (void)t.LocalEpochMillis();
    for (int days : {1, -1, 7, -7, 400 * 366, -400 * 366}) (void)t.AddDays(days);
    (void)t.AddSeconds(86400.5);
    (void)t.SecondsSince(eng::DateTime());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Text(data, size);

    if (const auto stored = eng::DateTime::ParseStored(text)) {
        FUZZ_CHECK(stored->IsValid());
        FUZZ_CHECK(stored->millisecond == 0);
        // The stored form round-trips to the second.
        const auto again = eng::DateTime::ParseStored(stored->ToStoredText());
        FUZZ_CHECK(again && *again == *stored);
        Exercise(*stored);
    }

    if (const auto iso = eng::DateTime::ParseIso8601(text)) {
        FUZZ_CHECK(iso->IsValid());
        // Written without an offset, the fields read back unchanged.
        const auto bare = eng::DateTime::ParseIso8601(iso->ToIso8601(false));
        FUZZ_CHECK(bare && *bare == *iso);
        (void)iso->ToIso8601(true);
        Exercise(*iso);
    }
    return 0;
}
