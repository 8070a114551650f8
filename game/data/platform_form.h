#pragma once
// The platform skin catalog, read from "Form/PlatformForm" when the game controller is created
// and read-only afterwards. Id conventions: 201 is the default skin, 202..212 the red task
// track's rewards in order, 213 its end marker (never listed in the shop), 221..238 the random
// pick's range (rows of kind Money there) with the seven-day skin. A row's sizeX is the width
// of its landing surface.
#include <string_view>

#include "game/data/item_catalog.h"

class PlatformForm {
public:
    static constexpr std::string_view kPath = "Form/PlatformForm";

    static inline ItemDict mPlatformDict;
    static inline ItemList PlatformList;
    // The highest id read so far; a new read never lowers it.
    static inline int LastTaskID = 0;

    // (Re)builds the catalog from kPath; missing or unreadable: empty (logged).
    static void ReadForm();
    // The same from a text in hand (tests, tools).
    static void ReadFormText(std::string_view text);
    // Every row forgotten, as before the first read (only with no screen holding one).
    static void Clear() {
        mPlatformDict.clear();
        PlatformList.clear();
        LastTaskID = 0;
        sRetired.clear();
    }
    // The row with that id, or null.
    static const ItemInfo* GetPlatformInfoByID(int id);

private:
    static inline ItemList sRetired;
    static CatalogTables Tables() { return {mPlatformDict, PlatformList, LastTaskID, sRetired}; }
};
