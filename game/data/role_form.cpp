/*
 * Fills the static role tables through the shared catalog readers, from the resource or a given
 * text, and finds rows by id.
 */
#include "game/data/role_form.h"

void RoleForm::ReadForm() { ReadCatalogResource(kPath, "RoleForm", Tables()); }

void RoleForm::ReadFormText(std::string_view text) { ReadCatalogText(text, "RoleForm", Tables()); }

const ItemInfo* RoleForm::GetRoleInfoByID(int id) {
    const auto it = mRoleDict.find(id);
    return it == mRoleDict.end() ? nullptr : it->second.get();
}
