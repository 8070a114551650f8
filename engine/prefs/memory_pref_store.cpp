/*
 * Keeps preferences in one map from key to either an int or a string, so a key has a single kind
 * at a time and a write of the other kind replaces the old value. Reads never insert: an absent
 * key or a value of the other kind gives the fallback.
 */
#include "engine/prefs/memory_pref_store.h"

namespace eng {

int MemoryPrefStore::GetInt(std::string_view key, int fallback) {
    auto it = mValues.find(key);
    if (it == mValues.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : fallback;
}

void MemoryPrefStore::SetInt(std::string_view key, int value) {
    auto it = mValues.find(key);
    // The lookup takes the string_view as it is; a std::string key is built only when a new entry
    // needs one.
    if (it == mValues.end()) {
        mValues.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
}

std::string MemoryPrefStore::GetString(std::string_view key, std::string_view fallback) {
    auto it = mValues.find(key);
    if (it == mValues.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string(fallback);
}

void MemoryPrefStore::SetString(std::string_view key, std::string_view value) {
    auto it = mValues.find(key);
    if (it == mValues.end()) {
        mValues.emplace(std::string(key), std::string(value));
    } else if (std::string* held = std::get_if<std::string>(&it->second)) {
        held->assign(value);  // keeps its room: some records are saved every second
    } else {
        // An int was held here: the assignment switches the variant to text.
        it->second = std::string(value);
    }
}

bool MemoryPrefStore::HasKey(std::string_view key) { return mValues.find(key) != mValues.end(); }

void MemoryPrefStore::DeleteKey(std::string_view key) {
    auto it = mValues.find(key);
    if (it != mValues.end()) mValues.erase(it);
}

void MemoryPrefStore::DeleteAll() { mValues.clear(); }

}  // namespace eng
