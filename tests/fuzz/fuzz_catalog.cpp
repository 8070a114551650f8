// The role and platform catalogs ("Form/RoleForm", "Form/PlatformForm") read from a text.
// Besides not crashing, a read keeps the tables consistent, and a row pointer a screen took
// from an earlier read stays alive across later ones.
#include <climits>
#include <cmath>

#include "fuzz_support.h"
#include "game/data/platform_form.h"
#include "game/data/role_form.h"

namespace {

void CheckTables(const ItemDict& dict, const ItemList& list, int lastTaskId, int lastBefore,
                 const ItemInfo* (*find)(int)) {
    FUZZ_CHECK(dict.size() == list.size());
    FUZZ_CHECK(lastTaskId >= lastBefore);  // only grows
    int previous = INT_MIN;
    bool first = true;
    for (const ItemRow& row : list) {
        FUZZ_CHECK(row != nullptr);
        FUZZ_CHECK(first || row->id > previous);  // ascending, no repeats
        first = false;
        previous = row->id;
        const auto it = dict.find(row->id);
        FUZZ_CHECK(it != dict.end() && it->second == row);
        FUZZ_CHECK(find(row->id) == row.get());
        FUZZ_CHECK(lastTaskId >= row->id);
        FUZZ_CHECK(std::isfinite(row->sizeX));  // out-of-range values read as 0
    }
}

// A row kept from the previous input, as a screen would keep it.
const ItemInfo* gHeldRole = nullptr;
const ItemInfo* gHeldPlatform = nullptr;

volatile std::size_t gSink = 0;
void Touch(const ItemInfo* row) {
    if (row)
        gSink = gSink + static_cast<std::size_t>(row->id) + row->icon.size() + row->desc.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLogs(), true);
    (void)quiet;
    const std::string_view text = fuzz::Text(data, size);

    const int roleLast = RoleForm::LastTaskID;
    RoleForm::ReadFormText(text);
    CheckTables(RoleForm::mRoleDict, RoleForm::RoleList, RoleForm::LastTaskID, roleLast,
                &RoleForm::GetRoleInfoByID);
    Touch(gHeldRole);
    gHeldRole = RoleForm::RoleList.empty() ? nullptr : RoleForm::RoleList.back().get();

    const int platformLast = PlatformForm::LastTaskID;
    PlatformForm::ReadFormText(text);
    CheckTables(PlatformForm::mPlatformDict, PlatformForm::PlatformList, PlatformForm::LastTaskID,
                platformLast, &PlatformForm::GetPlatformInfoByID);
    Touch(gHeldPlatform);
    gHeldPlatform =
        PlatformForm::PlatformList.empty() ? nullptr : PlatformForm::PlatformList.front().get();

    // Reading the same text again changes nothing.
    const ItemList before = RoleForm::RoleList;
    RoleForm::ReadFormText(text);
    FUZZ_CHECK(RoleForm::RoleList == before);
    return 0;
}
