#pragma once
// Catalog text built from short rows, for the tests that need a catalog of their own.
#include <string>
#include <vector>

namespace catalogtest {

// One catalog row: {id, getCondition (unlock kind), parameter}; the icon is named after the id.
struct Row {
    int id;
    int kind;
    int parm = 0;
};

inline std::string CatalogText(const std::vector<Row>& rows) {
    std::string text = "{";
    for (const Row& r : rows) {
        if (text.size() > 1) text += ",";
        text += "\"r" + std::to_string(r.id) + "\": {\"id\": " + std::to_string(r.id) +
                ", \"icon\": \"Icon" + std::to_string(r.id) +
                "\", \"getCondition\": " + std::to_string(r.kind) +
                ", \"parameter\": " + std::to_string(r.parm) +
                ", \"text\": \"Unlock by login days\"}";
    }
    return text + "}";
}

}  // namespace catalogtest
