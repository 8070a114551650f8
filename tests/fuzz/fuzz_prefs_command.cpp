// skyhop-sim's `prefs` command line on an in-memory store. Input: one command a line, its
// arguments separated by tabs ("set\t_DIAMOND\t300"). A `set` that succeeds must have stored a
// value the game can read back; one that is refused must leave the store as it was.
#include <sstream>

#include "engine/core/clock.h"
#include "engine/prefs/memory_pref_store.h"
#include "fuzz_support.h"
#include "game/data/local_records.h"
#include "game/data/pref_keys.h"
#include "game/data/prefs_command.h"

namespace {

void CheckReadable(const PrefKeyInfo& info, const std::string& stored) {
    std::string why;
    switch (info.form) {
        case PrefTextForm::Plain:
            break;
        case PrefTextForm::DateTime:
            FUZZ_CHECK(eng::DateTime::ParseStored(stored).has_value());
            break;
        case PrefTextForm::ItemRecord:
            FUZZ_CHECK(ItemLocalData::FromJson(stored, why).has_value());
            break;
        case PrefTextForm::SevenDay:
            FUZZ_CHECK(SevenDayInfo::FromJson(stored, why).has_value());
            break;
        case PrefTextForm::OnlineRecord:
            FUZZ_CHECK(OnlineTimeLocalInfo::FromJson(stored, why).has_value());
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    eng::MemoryPrefStore store;
    const eng::FixedClock clock(eng::DateTime(2026, 3, 29, 2, 30, 0));

    std::size_t commands = 0;
    for (std::string_view line : fuzz::Split(fuzz::Text(data, size), '\n')) {
        if (++commands > 16) break;
        std::vector<std::string> args;
        for (std::string_view arg : fuzz::Split(line, '\t')) args.emplace_back(arg);
        std::ostringstream out;
        std::ostringstream err;
        const auto request = ParsePrefsArgs(args, err);
        if (!request) {
            FUZZ_CHECK(!err.str().empty());  // a refusal says what is wrong
            continue;
        }
        const PrefKeyInfo* info = FindPrefKey(request->key);
        const bool isSet = request->verb == PrefsRequest::Verb::Set;
        const bool hadKey = store.HasKey(request->key);
        const std::string before = hadKey ? store.GetString(request->key) : std::string();
        const int beforeInt = hadKey ? store.GetInt(request->key) : 0;

        const int status = ExecutePrefsCommand(*request, store, clock, out, err);
        FUZZ_CHECK(status >= 0 && status <= 2);
        if (!isSet) continue;
        if (status == 0) {
            FUZZ_CHECK(info != nullptr);  // unknown keys are never written
            FUZZ_CHECK(store.HasKey(request->key));
            if (info->kind == PrefKind::Text) CheckReadable(*info, store.GetString(request->key));
        } else {
            FUZZ_CHECK(store.HasKey(request->key) == hadKey);
            if (hadKey) {
                FUZZ_CHECK(store.GetString(request->key) == before);
                FUZZ_CHECK(store.GetInt(request->key) == beforeInt);
            }
        }
    }
    return 0;
}
