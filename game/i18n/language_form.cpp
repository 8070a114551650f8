/*
 * Builds a lookup table from a language file in three steps: Load reads the text, Decode turns it
 * into a list of usable entries, and Fill indexes that list by key. Failures are logged and leave
 * an empty result instead of stopping the caller, and one bad entry costs only itself.
 */
#include "game/i18n/language_form.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace {

void ListMissing(std::string_view tableName) {
    eng::Log::Error(eng::Cat("language list is null or empty: ", tableName));
}

}  // namespace

Languages LanguageForm::Decode(std::string_view json, std::string_view tableName) {
    Languages out;
    const auto parsed = eng::ParseJson(json, eng::Cat("language table ", tableName));
    if (!parsed) {
        ListMissing(tableName);
        return out;
    }
    // Stays null unless the top level is an object whose "languageList" is an array, so a bare
    // top-level array is reported as missing just like an empty list.
    const eng::Json* list = nullptr;
    if (parsed->is_object()) {
        auto it = parsed->find("languageList");
        if (it != parsed->end() && it->is_array()) list = &*it;
    }
    if (!list || list->empty()) {
        ListMissing(tableName);
        return out;
    }
    out.languageList.reserve(list->size());
    std::size_t index = 0;
    for (const eng::Json& entry : *list) {
        // Counted before the checks so that skipped entries keep their place: if the second of
        // three entries is bad, the warning says entry 1 and the third is still entry 2.
        const std::size_t at = index++;
        const auto key = entry.is_object() ? entry.find("languageMean") : entry.end();
        const auto target = entry.is_object() ? entry.find("target") : entry.end();
        // The order of these tests matters: each iterator is compared with end() before it is
        // dereferenced.
        if (!entry.is_object() || key == entry.end() || !key->is_string() ||
            target == entry.end() || !target->is_string()) {
            eng::Log::Warning(eng::Cat("language table ", tableName, ": entry ", at,
                                       " skipped; it needs a string \"languageMean\" and a "
                                       "string \"target\" (",
                                       entry.dump(), ")"));
            continue;
        }
        out.languageList.push_back({eng::JsonInt(entry, "id", 0, tableName),
                                    key->get<std::string>(), target->get<std::string>()});
    }
    return out;
}

void LanguageForm::Fill(const Languages& languages, std::string_view tableName) {
    for (const LanguageInfo& info : languages.languageList) {
        // try_emplace leaves an existing entry untouched. With "Start" as id 1 and again as id 7,
        // id 1 stays and the warning names both. A second Fill on the same form likewise adds only
        // new keys.
        const auto [it, added] = mDicLanguage.try_emplace(info.languageMean, info);
        if (!added) {
            eng::Log::Warning(eng::Cat("language table ", tableName, ": key \"", info.languageMean,
                                       "\" repeated (id ", info.id, "); the first entry (id ",
                                       it->second.id, ") is kept"));
        }
    }
}

LanguageForm LanguageForm::Load(eng::Resources& resources, std::string_view tableName) {
    LanguageForm form;
    const auto text = resources.LoadText(eng::Cat("Form/", tableName));
    if (!text) {
        eng::Log::Error(eng::Cat("Form is Null: ", tableName));
        return form;
    }
    form.Fill(Decode(*text, tableName), tableName);
    return form;
}

// The pointer refers to the string inside the map, so it is valid only while this form and that
// entry exist.
const std::string* LanguageForm::Find(std::string_view key) const {
    const auto it = mDicLanguage.find(key);
    return it == mDicLanguage.end() ? nullptr : &it->second.target;
}
