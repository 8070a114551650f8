#pragma once
// Preference store held in memory only (tests, and tools that must not touch player data).
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/pref_store.h"

namespace eng {

class MemoryPrefStore final : public PrefStore {
public:
    int GetInt(std::string_view key, int fallback = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view fallback = "") override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Nothing to make durable: always true.
    bool Save() override { return true; }

private:
    std::map<std::string, std::variant<int, std::string>, std::less<>> mValues;
};

}  // namespace eng
