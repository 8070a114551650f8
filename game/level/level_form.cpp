/*
 * Turns the JSON level table into a static map from row id to row values. ReadForm fetches the
 * text and passes it to ReadText, which converts the rows into a temporary map sorted by id and
 * then copies the unbroken run from 1 into mLevelDict. Both clear mLevelDict first, so a failed
 * read leaves it empty instead of keeping old rows. Lookups and the step count work on that map
 * alone.
 */
#include "game/level/level_form.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/check.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"

namespace {

constexpr std::string_view kWhat = "Form/InitialLevel";
constexpr std::string_view kAllRandom =
    "; no rows, so every level is laid out at random from its first row";

// A number member; a missing one reads as 0, anything else is logged and read as 0 too.
double Number(const eng::Json& row, const char* key, const std::string& member) {
    auto it = row.find(key);
    if (it == row.end() || it->is_null()) return 0.0;
    if (it->is_number()) return it->get<double>();
    eng::Log::Warning(
        eng::Cat(kWhat, ": row \"", member, "\" has a non-number \"", key, "\"; reading it as 0"));
    return 0.0;
}

// Nearest integer, halves to the even neighbour; out-of-range values read as 0 (logged).
int WholeNumber(double v, const char* key, const std::string& member) {
    const double r = std::nearbyint(v);
    // The range is tested after rounding, so 2147483647.4 still fits, and before the cast, because
    // casting a double outside int's range is undefined.
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0) {
        eng::Log::Warning(eng::Cat(kWhat, ": row \"", member, "\" has \"", key,
                                   "\" out of range; reading it as 0"));
        return 0;
    }
    return static_cast<int>(r);
}

// Values a float cannot hold read as 0, like non-numbers.
float Float(double v) {
    // The size is tested before narrowing, since converting a double beyond float's range is
    // undefined. The replacement by 0 is silent here, unlike in WholeNumber.
    return std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()
               ? static_cast<float>(v)
               : 0.0f;
}

}  // namespace

void LevelForm::ReadForm() {
    mLevelDict.clear();
    eng::Resources* res = eng::svc().resources;
    if (!SKY_CHECK(
            res, "LevelForm: no resources in svc(); the level table is empty",
            "the Application sets svc().resources; a test installs Resources on its asset root"))
        return;
    const std::optional<std::string> text = res->LoadText(kPath);
    if (text) {
        ReadText(*text);
    } else {
        eng::Log::Warning(eng::Cat(kWhat, ": not found under the asset root", kAllRandom));
    }
    // The rows are plain values in mLevelDict by now, so nothing here still needs the loaded
    // resource.
    res->UnloadUnused();
}

void LevelForm::ReadText(std::string_view text) {
    mLevelDict.clear();
    if (text.empty()) {
        eng::Log::Warning(eng::Cat(kWhat, ": the file is empty", kAllRandom));
        return;
    }
    const std::optional<eng::Json> json = eng::ParseJson(text, kWhat);
    if (!json) return;  // logged by the parser
    if (!json->is_object()) {
        eng::Log::Warning(
            eng::Cat(kWhat, ": expected an object of rows, got ", json->type_name(), kAllRandom));
        return;
    }

    // Sorted by id whatever the order in the text; the gap search below depends on that.
    std::map<int, StepInfo> rows;
    for (const auto& [member, value] : json->items()) {
        if (value.is_null()) continue;
        if (!value.is_object()) {
            eng::Log::Warning(
                eng::Cat(kWhat, ": member \"", member, "\" is not a row object; skipped"));
            continue;
        }
        StepInfo info;
        info.id = WholeNumber(Number(value, "id", member), "id", member);
        const int gear = WholeNumber(Number(value, "gearType", member), "gearType", member);
        // The cast to ItemType happens only inside 0 to BigSize. Outside it info.type keeps its
        // default Non, and the row stays in the table with its x range.
        if (gear < 0 || gear > static_cast<int>(ItemType::BigSize)) {
            eng::Log::Warning(eng::Cat(kWhat, ": row ", info.id, " has unknown gearType ", gear,
                                       "; it carries no item"));
        } else {
            info.type = static_cast<ItemType>(gear);
        }
        info.xOffsetMin = Float(Number(value, "xOffset", member));
        info.xOffsetMax = Float(Number(value, "xOffsetMax", member));
        // emplace leaves an existing entry alone, so of two rows with one id the first in items()
        // order wins.
        if (!rows.emplace(info.id, info).second)
            eng::Log::Warning(
                eng::Cat(kWhat, ": id ", info.id, " appears twice; keeping the first row"));
    }

    // Spawning asks for every id from 1 up to the row count, so only an unbroken run from 1
    // can be used; rows after a gap would never be reached in their place.
    int expected = 1;
    // Ids 0, 1, 2, 4 give: 0 is skipped, 1 and 2 are stored, then 4 meets expected 3 and ends the
    // loop, leaving a step count of 2.
    for (const auto& [id, info] : rows) {
        if (id != expected) {
            if (id < 1) {
                eng::Log::Warning(eng::Cat(kWhat, ": id ", id, " is below 1; row skipped"));
                continue;
            }
            eng::Log::Warning(eng::Cat(kWhat, ": ids must run 1, 2, 3 ... without gaps; row ",
                                       expected, " is missing, so rows from ", id,
                                       " on are ignored"));
            break;
        }
        mLevelDict.emplace(id, info);
        ++expected;
    }
}

std::optional<StepInfo> LevelForm::GetStepInfoByID(int id) {
    // find, not operator[], which would insert a blank row for an unknown id and raise
    // GetStepCount. The caller gets a copy of the row.
    auto it = mLevelDict.find(id);
    if (it == mLevelDict.end()) return std::nullopt;
    return it->second;
}
