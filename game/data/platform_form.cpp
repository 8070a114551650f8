/*
 * Binds the static platform tables to the shared catalog reader; looked-up rows stay owned by the
 * catalog.
 */
#include "game/data/platform_form.h"

void PlatformForm::ReadForm() { ReadCatalogResource(kPath, "PlatformForm", Tables()); }

void PlatformForm::ReadFormText(std::string_view text) {
    ReadCatalogText(text, "PlatformForm", Tables());
}

const ItemInfo* PlatformForm::GetPlatformInfoByID(int id) {
    const auto it = mPlatformDict.find(id);
    return it == mPlatformDict.end() ? nullptr : it->second.get();
}
