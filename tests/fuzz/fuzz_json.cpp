// The JSON reader and the checked field reads every table goes through.
// Input: a field name on the first line, then the JSON text.
#include "engine/core/json.h"
#include "fuzz_support.h"

namespace {

void ReadField(const eng::Json& obj, std::string_view key) {
    eng::JsonFloat(obj, key, 1.5f, "fuzz");
    eng::JsonInt(obj, key, 7, "fuzz");
    eng::JsonBool(obj, key, true);
    eng::JsonString(obj, key, "fallback");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const auto [key, text] = fuzz::FirstLine(fuzz::Text(data, size));

    const auto plain = eng::ParseJson(text, "fuzz");
    const auto ordered = eng::ParseOrderedJson(text, "fuzz");
    // Both readers accept the same texts.
    FUZZ_CHECK(plain.has_value() == ordered.has_value());
    if (!plain) return 0;

    ReadField(*plain, key);
    if (plain->is_object())
        for (const auto& [member, value] : plain->items()) ReadField(*plain, member);

    // What the game writes back reads back the same.
    const auto again = eng::ParseJson(plain->dump(), "fuzz");
    FUZZ_CHECK(again && *again == *plain);
    return 0;
}
