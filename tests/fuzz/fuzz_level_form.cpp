// The level table "Form/InitialLevel" read from a text. Spawning asks for rows 1..count and
// places platforms at their x offsets, so those must all be there and be real numbers.
#include <cmath>

#include "fuzz_support.h"
#include "game/level/level_form.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    LevelForm::ReadText(fuzz::Text(data, size));

    const int count = LevelForm::GetStepCount();
    for (int k = 1; k <= count; ++k) {
        const auto row = LevelForm::GetStepInfoByID(k);
        FUZZ_CHECK(row.has_value() && row->id == k);
        const int type = static_cast<int>(row->type);
        FUZZ_CHECK(type >= static_cast<int>(ItemType::Non) &&
                   type <= static_cast<int>(ItemType::BigSize));
        FUZZ_CHECK(std::isfinite(row->xOffsetMin) && std::isfinite(row->xOffsetMax));
    }
    FUZZ_CHECK(!LevelForm::GetStepInfoByID(count + 1).has_value());
    FUZZ_CHECK(!LevelForm::GetStepInfoByID(0).has_value());
    return 0;
}
