#pragma once
// Preference store in one SQLite file: WAL journal, synchronous=FULL, so a saved write
// survives a killed process or a power loss. About 0.3 ms a Save on a desktop disk.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/pref_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqlitePrefStore final : public PrefStore {
public:
    // Opens or creates `file`, creating its folders. A file that is not a sound store
    // (garbage, corrupt, empty, foreign schema) is renamed to "<name>.corrupt-<unix time>" with
    // an error line, a fresh store is made in its place, and every row SQLite can still read
    // from the copy is carried over (the line says how many were kept and lost). If the file
    // cannot be written (read-only, locked, disk gone), logs an error and returns a store that
    // lives in memory only (InMemory() is true), loaded with what the file holds: the game runs
    // on the player's data, but nothing it saves outlasts it. Every row carries a checksum of
    // its value; rows whose value no longer matches it are named in an error line at open.
    // Null only when SQLite cannot even make an in-memory database.
    // `Journal::Rollback` is for file systems with no shared memory (the browser's), where
    // WAL cannot work: they get the rollback journal at once, with no warning.
    enum class Journal { Wal, Rollback };
    static std::unique_ptr<SqlitePrefStore> Open(const std::filesystem::path& file,
                                                 Journal journal = Journal::Wal);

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
    std::optional<std::string> StoredText(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    // Commits the writes since the last Save (one fsync'd transaction). Cheap when none.
    // Always false for an in-memory store: nothing it holds is durable. When the disk refuses
    // (full, I/O error) the writes stay readable and pending, one error line is logged for the
    // whole run of failures, and each later Save retries them until one succeeds. A full disk
    // first has the journal folded in and cut to nothing, then the save is tried again.
    bool Save() override;
    // A truncating checkpoint; nothing while writes wait unsaved.
    void Checkpoint() override;

    PrefStoreCondition Condition() const override;

    bool InMemory() const { return mInMemory; }
    const std::filesystem::path& file() const { return mFile; }
    // Keys whose stored value did not match its checksum when the store was opened.
    const std::vector<std::string>& ChangedKeys() const { return mChangedKeys; }

private:
    enum class Kind { Int = 0, Text = 1 };
    enum class OpenResult { Ok, Corrupt, Unavailable };
    // A write since the last successful Save, kept so a commit the disk refused can be redone.
    struct Pending {
        bool erased = false;
        Kind kind = Kind::Int;
        int intValue = 0;
        std::string text;
    };
    struct Copied {
        int kept = 0;
        long long total = -1;  // rows the source says it holds; -1 when it cannot tell
        std::string error;     // why reading stopped early, if it did
    };

    SqlitePrefStore() = default;
    OpenResult Connect(const std::filesystem::path& file, std::string& reason);
    void Close();
    void CheckSums();
    Copied CopyRowsFrom(const std::filesystem::path& source);
    // Steps the "find key" statement; true (statement left on its row) if the key exists.
    bool Find(std::string_view key);
    // The pending write for key while the disk holds less than the reads must see.
    const Pending* Overlay(std::string_view key) const;
    bool BeginWrite();
    bool WriteRow(std::string_view key, Kind kind, int intValue, std::string_view text);
    void Put(std::string_view key, Kind kind, int intValue, std::string_view text);
    void Erase(std::string_view key);
    bool Replay();
    bool TruncateJournal();
    void WriteFailed(const char* what);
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
    std::string mLastError;
    bool mInMemory = false;
    Journal mJournal = Journal::Wal;
    bool mInTransaction = false;
    // The open transaction (or the disk) lost writes that now live only in mPending.
    bool mReplay = false;
    bool mFailureLogged = false;
    bool mDiskFull = false;  // the last failed statement found no room
    bool mSetAside = false;  // Open moved a damaged file aside
    bool mPendingDeleteAll = false;
    std::map<std::string, Pending, std::less<>> mPending;
    std::vector<std::string> mChangedKeys;
};

}  // namespace eng
