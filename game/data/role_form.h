#pragma once
// The role (ball skin) catalog, read from "Form/RoleForm" when the game controller is created
// and read-only afterwards. Id conventions the other screens rely on: 101 is the default role,
// 102..112 the green task track's rewards in order, 113 its end marker (never listed in the
// shop), 121..150 the random pick's range (rows of kind Money there) and the seven-day gifts.
#include <string_view>

#include "game/data/item_catalog.h"

class RoleForm {
public:
    static constexpr std::string_view kPath = "Form/RoleForm";

    static inline ItemDict mRoleDict;
    static inline ItemList RoleList;
    // The highest id read so far; a new read never lowers it.
    static inline int LastTaskID = 0;

    // (Re)builds the catalog from kPath; missing or unreadable: empty (logged).
    static void ReadForm();
    // The same from a text in hand (tests, tools).
    static void ReadFormText(std::string_view text);
    // Every row forgotten, as before the first read (only with no screen holding one).
    static void Clear() {
        mRoleDict.clear();
        RoleList.clear();
        LastTaskID = 0;
        sRetired.clear();
    }
    // The row with that id, or null.
    static const ItemInfo* GetRoleInfoByID(int id);

private:
    static inline ItemList sRetired;
    static CatalogTables Tables() { return {mRoleDict, RoleList, LastTaskID, sRetired}; }
};
