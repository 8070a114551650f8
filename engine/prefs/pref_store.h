#pragma once
// Key-value store of player data: integers and texts under text keys, with an explicit save.
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// What the store can promise about the player's data, for telling the player.
enum class PrefStoreCondition {
    Durable,       // every save reaches the disk
    MemoryOnly,    // the file could not be used: nothing outlasts the process
    StartedFresh,  // a damaged file was set aside and a new store made in its place
    SavesWaiting,  // the disk refused the last save (full, failing); writes wait in memory
};

// Writes are visible to reads at once; Save() makes them durable. A key holds one kind at a
// time: reading an int key as text (or the reverse) returns the fallback. Main thread only.
class PrefStore {
public:
    virtual ~PrefStore() = default;

    virtual int GetInt(std::string_view key, int fallback = 0) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = "") = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    virtual bool HasKey(std::string_view key) = 0;
    // The stored value spelled as text whatever its kind (a number in decimal, even one too
    // wide for an int); nullopt when absent. For keeping an unreadable value aside.
    virtual std::optional<std::string> StoredText(std::string_view key) {
        if (!HasKey(key)) return std::nullopt;
        const int a = GetInt(key, 0);
        if (a == GetInt(key, 1)) return std::to_string(a);
        return GetString(key);
    }
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;
    // True once every write so far is durable; false if any of them could not be kept.
    virtual bool Save() = 0;
    // Folds saved writes into the store proper and gives the journal's room back. Costs a sync,
    // so callers pick a moment when nothing is played (the lobby coming up).
    virtual void Checkpoint() {}
    virtual PrefStoreCondition Condition() const { return PrefStoreCondition::Durable; }
};

}  // namespace eng
