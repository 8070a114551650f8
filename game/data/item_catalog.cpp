/*
 * Turns a catalog's JSON text into its id map and its ordered list. A resource is loaded as text,
 * each member of the top-level object is converted to a row by lenient readers, and the rows
 * gather in a separate map that replaces the tables only once the whole text has been read. A bad
 * value is logged and costs a default or a single row, not the whole read. The final merge keeps
 * unchanged row objects and retires the others, because plain pointers to them may be held
 * elsewhere. The lookup at the end works from the other side and asks the catalog class that owns
 * the tables.
 */
#include "game/data/item_catalog.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"
#include "game/data/util.h"

namespace {

using eng::Cat;
using eng::Log;
using eng::OrderedJson;

// Strips spaces and tabs but not line breaks, so a text made of newlines alone does not count as
// empty. The result is a view into the caller's characters and must not outlive them.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// A JSON number, or a string holding one ("300", " 12.5 ", "+3").
std::optional<double> NumberOf(const OrderedJson& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return std::nullopt;
    std::string_view s = Trim(v.get_ref<const std::string&>());
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double out = 0.0;
    const auto [end, ec] = eng::ParseDouble(s.data(), s.data() + s.size(), out);
    // A parse that stops early is refused, so "12px" does not pass as 12.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return out;
}

// A JSON null counts as absent, so the readers below fall back to their default without a warning.
// The pointer leads into row and is good only while row lives unchanged.
const OrderedJson* Member(const OrderedJson& row, std::string_view key) {
    const auto it = row.find(key);
    if (it == row.end() || it->is_null()) return nullptr;
    return &*it;
}

// An absent member gives 0 silently; one that is present but unusable gives 0 with a warning.
// "12.5" reads as 12, while 3000000000 does not fit an int and is logged.
int IntMember(const OrderedJson& row, std::string_view key, std::string_view what) {
    const OrderedJson* v = Member(row, key);
    if (!v) return 0;
    if (const auto n = NumberOf(*v)) {
        if (const auto rounded = RoundHalfEven(*n)) return *rounded;
    }
    Log::Warning(Cat(what, ": \"", key, "\" is ", v->dump(),
                     ", not a whole number within range; it reads as 0"));
    return 0;
}

float FloatMember(const OrderedJson& row, std::string_view key, std::string_view what) {
    const OrderedJson* v = Member(row, key);
    if (!v) return 0.0f;
    if (const auto n = NumberOf(*v)) {
        // Finiteness is tested after narrowing, since a value such as 1e300 is a finite double but
        // too large for a float.
        const float f = static_cast<float>(*n);
        if (std::isfinite(f)) return f;
    }
    Log::Warning(
        Cat(what, ": \"", key, "\" is ", v->dump(), ", not a finite number; it reads as 0"));
    return 0.0f;
}

// Numbers are not turned into text: a member holding 5 is logged and reads as "".
std::string TextMember(const OrderedJson& row, std::string_view key, std::string_view what) {
    const OrderedJson* v = Member(row, key);
    if (!v) return {};
    if (v->is_string()) return v->get<std::string>();
    Log::Warning(Cat(what, ": \"", key, "\" is ", v->dump(), ", not a text; it reads as \"\""));
    return {};
}

}  // namespace

// Takes the floor and steps up when the rest is over a half, or exactly a half above an odd floor.
// 12.5 has floor 12, which is even, and stays 12; 13.5 goes to 14; -2.5 has floor -3, which is
// odd, and goes to -2.
std::optional<int> RoundHalfEven(double value) {
    if (!std::isfinite(value)) return std::nullopt;
    double whole = std::floor(value);
    const double rest = value - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    // The range is tested on the rounded double before the cast, because converting a double
    // outside int is undefined behaviour. 2147483647.5 rounds up to 2147483648 and is refused
    // here.
    if (whole < static_cast<double>(std::numeric_limits<int>::min()) ||
        whole > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(whole);
}

// A value that is no object gives a default row with id 0 and no log line. The id is read first so
// that warnings about the other members can name the row, as in "RoleForm row 101".
ItemInfo ReadItemRow(const OrderedJson& row, std::string_view what) {
    ItemInfo info;
    if (!row.is_object()) return info;
    info.id = IntMember(row, "id", what);
    const std::string rowWhat = Cat(what, " row ", info.id);
    info.icon = TextMember(row, "icon", rowWhat);
    info.model = TextMember(row, "model", rowWhat);
    const int kind = IntMember(row, "getCondition", rowWhat);
    // The second test keeps a row without the member quiet, although its kind is 0 as well. A text
    // such as "abc" is logged twice: once as not a number, once as no unlock kind.
    if (!IsKnownUnlockType(kind) && Member(row, "getCondition")) {
        Log::Warning(Cat(rowWhat, ": \"getCondition\" ", kind,
                         " is no unlock kind (1..9); the item can never be unlocked"));
    }
    info.type = static_cast<UnlockType>(kind);
    info.parm = IntMember(row, "parameter", rowWhat);
    info.desc = TextMember(row, "text", rowWhat);
    info.sizeX = FloatMember(row, "size_x", rowWhat);
    return info;
}

void ReadCatalogText(std::string_view text, std::string_view what, const CatalogTables& tables) {
    ItemDict fresh;
    // Starting from the previous value keeps the highest id from dropping when the new text has
    // fewer rows or none.
    int highest = tables.lastTaskId;
    if (!Trim(text).empty()) {
        const auto doc = eng::ParseOrderedJson(text, what);  // logs a broken text
        if (doc && !doc->is_object()) {
            Log::Warning(Cat(what, ": the top level is ", doc->type_name(),
                             ", not an object of rows; the catalog is empty"));
        } else if (doc) {
            for (const auto& [name, value] : doc->items()) {
                if (!value.is_object()) {
                    Log::Warning(Cat(what, ": member \"", name, "\" is ", value.type_name(),
                                     ", not a row object; skipped"));
                    continue;
                }
                ItemInfo info = ReadItemRow(value, what);
                // Rows without an id all read as id 0, so the first of them is kept and the later
                // ones land here.
                if (const auto seen = fresh.find(info.id); seen != fresh.end()) {
                    // Keeping the first row lets one copy-paste slip cost a single item, not
                    // swap the look of one the player may already own.
                    Log::Error(Cat(what, ": id ", info.id, " of member \"", name,
                                   "\" is taken already (model \"", seen->second->model,
                                   "\"); this row is ignored. Give every row its own id"));
                    continue;
                }
                if (info.id > highest) highest = info.id;
                // Moving an ItemInfo only copies its int, so info.id is still right as the key
                // whichever argument is evaluated first.
                fresh.emplace(info.id, std::make_shared<const ItemInfo>(std::move(info)));
            }
        }
    }

    // Keep the row objects a previous read made wherever they did not change, so pointers
    // that screens hold stay valid and correct across a scene reload.
    for (auto& [id, row] : fresh) {
        const auto old = tables.dict.find(id);
        if (old == tables.dict.end()) continue;
        // Rows are compared field by field. An equal row gives way to the old object, so its
        // address survives; a changed one stays, and the old object goes to the retired list.
        if (*old->second == *row) {
            row = old->second;
        } else {
            tables.retired.push_back(old->second);
        }
    }
    // Ids that vanished from the text are retired here, before the assignment below drops the old
    // map's hold on their rows.
    for (const auto& [id, row] : tables.dict) {
        if (!fresh.contains(id)) tables.retired.push_back(row);
    }

    tables.dict = std::move(fresh);
    // Filling the list from the map gives it ascending ids whatever the order of the rows in the
    // text.
    tables.list.clear();
    tables.list.reserve(tables.dict.size());
    for (const auto& [id, row] : tables.dict) tables.list.push_back(row);
    tables.lastTaskId = highest;
}

void ReadCatalogResource(std::string_view path, std::string_view what,
                         const CatalogTables& tables) {
    const std::string text = Util::LoadResource(path);
    if (Trim(text).empty()) {
        Log::Error(Cat(what, ": \"", path,
                       "\" is missing or empty under the asset root; the catalog "
                       "is empty until it is packaged"));
    }
    // A blank text is passed on too, so rows of an earlier read are retired and the tables end up
    // empty rather than stale.
    ReadCatalogText(text, what, tables);
    if (eng::Resources* resources = eng::svc().resources) resources->UnloadUnused();
}

const ItemInfo* FindCatalogItem(ShopItemType shop, int id) {
    switch (shop) {
        case ShopItemType::Role:
            return RoleForm::GetRoleInfoByID(id);
        case ShopItemType::Platform:
            return PlatformForm::GetPlatformInfoByID(id);
        case ShopItemType::None:
            break;
    }
    return nullptr;
}
