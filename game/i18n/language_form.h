#pragma once
// One loaded language table: key -> entry. A table that fails to load is empty, so every lookup
// in it yields "" (the screens then show nothing rather than a wrong language).
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "game/i18n/language_info.h"

namespace eng {
class Resources;
}

class LanguageForm {
public:
    std::map<std::string, LanguageInfo, std::less<>> mDicLanguage;

    // Decodes a table file. Logs "language list is null or empty: " + tableName when it holds
    // no list, and a line per entry it skips (not an object, no text key or target). The first
    // entry of a repeated key wins. Text that is not JSON is logged and gives an empty table.
    static Languages Decode(std::string_view json, std::string_view tableName);
    // Builds the map from a decoded file, in list order (first entry of a key wins).
    void Fill(const Languages& languages, std::string_view tableName);
    // "Form/" + tableName through the resources: missing -> "Form is Null: " + tableName,
    // and an empty table. Does not release unused resources (the manager does, once per table).
    static LanguageForm Load(eng::Resources& resources, std::string_view tableName);

    // The entry's target, or null when the key is absent.
    const std::string* Find(std::string_view key) const;
    bool empty() const { return mDicLanguage.empty(); }
    std::size_t size() const { return mDicLanguage.size(); }
};
