#pragma once
// Reading a catalog text into rows, shared by RoleForm and PlatformForm.
//
// The text is one JSON object; its member names are not used and each member value is a row:
//   {"Role101": {"id": 101, "icon": "Ball01", "model": "Ball01", "getCondition": 1,
//                "parameter": 0, "text": "Starter ball", "size_x": 0}}
// A missing member reads as 0 or "". Numbers may also be numeric strings ("300"); integers are
// rounded to the nearest, ties to even (12.5 -> 12). Any other top level (an array, a number,
// an empty or broken text) gives an empty catalog.
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "game/data/item_info.h"

// Rows are shared: the map and the list hold the same objects, and screens keep plain
// pointers to them.
using ItemRow = std::shared_ptr<const ItemInfo>;
using ItemDict = std::map<int, ItemRow>;  // iterates in ascending id order
using ItemList = std::vector<ItemRow>;    // ascending id order

// The static tables of one catalog, by reference.
struct CatalogTables {
    ItemDict& dict;
    ItemList& list;
    int& lastTaskId;  // only grows
    // Rows a re-read replaced or dropped: kept alive so a pointer a screen still holds never
    // dangles. A re-read of unchanged text reuses every row and adds nothing here.
    ItemList& retired;
};

// Rebuilds the tables from a catalog text. A repeated id keeps the row that comes first in the
// text (logged). `what` names the catalog in log lines ("RoleForm").
void ReadCatalogText(std::string_view text, std::string_view what, const CatalogTables& tables);

// Loads `path` ("Form/RoleForm") and rebuilds the tables from it; a missing or empty resource
// leaves them empty (logged). Then releases resources nothing uses any more.
void ReadCatalogResource(std::string_view path, std::string_view what, const CatalogTables& tables);

// One row object. Values of the wrong type or out of range are logged and read as 0 / "".
ItemInfo ReadItemRow(const eng::OrderedJson& row, std::string_view what);

// Nearest integer with ties to even; nullopt when not finite or outside int.
std::optional<int> RoundHalfEven(double value);

// The row of either catalog; null for ShopItemType::None or an unknown id.
const ItemInfo* FindCatalogItem(ShopItemType shop, int id);
