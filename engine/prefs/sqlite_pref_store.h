#pragma once
// Preference store in one SQLite file: WAL journal, synchronous=FULL, so a saved write
// survives a killed process or a power loss. About 0.3 ms a Save on a desktop disk.
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/prefs/pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefStore final : public PrefStore {
public:
    // Opens or creates `file`, creating its folders. A file that is not a sound store
    // (garbage, corrupt, foreign schema) is renamed to "<name>.corrupt-<unix time>" with an
    // error line and a fresh store is made in its place. If the file cannot be used at all
    // (no permission, locked, disk gone), logs an error and returns a store that lives in
    // memory only (InMemory() is true): the game runs, but nothing it saves outlasts it.
    // Null only when SQLite cannot even make an in-memory database.
    static std::unique_ptr<SqlitePrefStore> Open(const std::filesystem::path& file);

    // Where the store lives: `<dataDirOverride>/prefs.db` when the override (--data-dir) is
    // not empty, else $XDG_DATA_HOME/skyhop/prefs.db (if absolute), else
    // $HOME/.local/share/skyhop/prefs.db, else prefs.db in the working folder (with a warning).
    static std::filesystem::path DefaultPath(std::string_view dataDirOverride = {});

    // Unsaved writes are rolled back: a store closed without Save() keeps its last save.
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    int GetInt(std::string_view key, int fallback = 0) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key, std::string_view fallback = "") override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Commits the writes since the last Save (one fsync'd transaction). Cheap when none.
    // Always false for an in-memory store: nothing it holds is durable.
    bool Save() override;

    bool InMemory() const { return mInMemory; }
    const std::filesystem::path& file() const { return mFile; }

private:
    enum class Kind { Int = 0, Text = 1 };
    enum class OpenResult { Ok, Corrupt, Unavailable };

    SqlitePrefStore() = default;
    OpenResult Connect(const std::filesystem::path& file, std::string& reason);
    void Close();
    // Steps the "find key" statement; true (statement left on its row) if the key exists.
    bool Find(std::string_view key);
    bool BeginWrite();
    void Put(std::string_view key, Kind kind, int intValue, std::string_view text);
    bool Run(sqlite3_stmt* statement, const char* what);

    sqlite3* mDb = nullptr;
    sqlite3_stmt* mFind = nullptr;
    sqlite3_stmt* mPut = nullptr;
    sqlite3_stmt* mDelete = nullptr;
    sqlite3_stmt* mDeleteAll = nullptr;
    sqlite3_stmt* mBegin = nullptr;
    sqlite3_stmt* mCommit = nullptr;
    sqlite3_stmt* mRollback = nullptr;
    std::filesystem::path mFile;
    bool mInMemory = false;
    bool mInTransaction = false;
    bool mWriteFailed = false;
};

}  // namespace eng
