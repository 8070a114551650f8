#include "engine/prefs/sqlite_pref_store.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT)";

// An empty string_view may have a null data(), which SQLite would bind as NULL, not as "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::filesystem::path AsidePath(const std::filesystem::path& file) {
    std::string base = Cat(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)));
    std::filesystem::path aside = base;
    std::error_code ec;
    // Two bad files in one second must not overwrite each other's evidence.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = Cat(base, '-', n);
    return aside;
}

}  // namespace

std::filesystem::path SqlitePrefStore::DefaultPath(std::string_view dataDirOverride) {
    if (!dataDirOverride.empty()) return std::filesystem::path(dataDirOverride) / "prefs.db";
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid for XDG_DATA_HOME and must be ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "skyhop" / "prefs.db";
    }
    const char* home = std::getenv("HOME");
    if (home && *home) return std::filesystem::path(home) / ".local/share/skyhop/prefs.db";
    Log::Warning(
        "prefs: neither XDG_DATA_HOME nor HOME is set; keeping prefs.db in the working "
        "folder (pass --data-dir to choose one)");
    return "prefs.db";
}

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::filesystem::path& file) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
    std::string reason;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    OpenResult result = OpenResult::Unavailable;
    if (ec) {
        reason = Cat("cannot create folder ", file.parent_path().string(), ": ", ec.message());
    } else {
        result = store->Connect(file, reason);
    }
    if (result == OpenResult::Corrupt) {
        std::filesystem::path aside = AsidePath(file);
        std::filesystem::rename(file, aside, ec);
        if (!ec) {
            // The journal may hold the last saves: keep it with the copy, and move it before
            // closing, as SQLite deletes a journal it cannot pair with its file.
            std::error_code walError;
            std::filesystem::path wal = file.string() + "-wal";
            if (std::filesystem::file_size(wal, walError) > 0 && !walError) {
                std::filesystem::rename(wal, aside.string() + "-wal", walError);
            }
        }
        store->Close();
        if (ec) {
            reason = Cat(reason, "; could not move it to ", aside.string(), ": ", ec.message());
            result = OpenResult::Unavailable;
        } else {
            std::filesystem::remove(file.string() + "-shm", ec);
            Log::Error(Cat("prefs: ", file.string(), " is not a usable store (", reason,
                           "); moved it to ", aside.string(), " and started a fresh one"));
            result = store->Connect(file, reason);
        }
    }
    if (result == OpenResult::Ok) return store;

    store->Close();
    Log::Error(Cat("prefs: cannot use ", file.string(), " (", reason,
                   "); keeping preferences in memory only, nothing will outlast this session"));
    store.reset(new SqlitePrefStore());
    if (store->Connect(":memory:", reason) != OpenResult::Ok) {
        Log::Error(Cat("prefs: even an in-memory store failed (", reason, ")"));
        return nullptr;
    }
    store->mInMemory = true;
    return store;
}

SqlitePrefStore::OpenResult SqlitePrefStore::Connect(const std::filesystem::path& file,
                                                     std::string& reason) {
    mFile = file;
    int rc =
        sqlite3_open_v2(file.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        reason = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
        return OpenResult::Unavailable;
    }
    sqlite3_busy_timeout(mDb, 1000);

    // Returns the first column of the first row ("" if none); rc tells failure.
    auto query = [&](const char* sql, std::string& firstRow) {
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(mDb, sql, -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            rc = sqlite3_step(statement);
            if (rc == SQLITE_ROW) {
                const unsigned char* text = sqlite3_column_text(statement, 0);
                firstRow = text ? reinterpret_cast<const char*>(text) : "";
                rc = SQLITE_OK;
            } else if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        if (rc != SQLITE_OK) reason = Cat(sql, ": ", sqlite3_errmsg(mDb));
        sqlite3_finalize(statement);
        return rc == SQLITE_OK;
    };
    auto failure = [&](bool schemaStep) {
        return IsCorruption(rc) || (schemaStep && (rc & 0xff) == SQLITE_ERROR)
                   ? OpenResult::Corrupt
                   : OpenResult::Unavailable;
    };

    // Checked before anything writes to the file (WAL rewrites the header), so a bad one is
    // moved aside untouched.
    std::string row;
    if (!query("PRAGMA quick_check", row)) return failure(false);
    if (row != "ok") {
        // The report can run to a line per damaged page: keep the log line short.
        for (char& c : row) c = c == '\n' ? ' ' : c;
        reason = Cat("quick_check: ", row.substr(0, 160));
        return OpenResult::Corrupt;
    }
    if (!query(kSchema, row)) return failure(true);

    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&mFind, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1"},
        {&mPut,
         "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"},
        {&mDelete, "DELETE FROM prefs WHERE key = ?1"},
        {&mDeleteAll, "DELETE FROM prefs"},
        {&mBegin, "BEGIN IMMEDIATE"},
        {&mCommit, "COMMIT"},
        {&mRollback, "ROLLBACK"},
    };
    for (auto& s : statements) {
        rc = sqlite3_prepare_v3(mDb, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.slot, nullptr);
        if (rc != SQLITE_OK) {
            reason = Cat(s.sql, ": ", sqlite3_errmsg(mDb));
            return failure(true);
        }
    }
    if (!query("PRAGMA journal_mode=WAL", row)) return failure(false);
    if (row != "wal" && row != "memory") {
        // Still durable with a rollback journal, only slower.
        Log::Warning(Cat("prefs: ", file.string(), " cannot use WAL (journal mode ", row, ")"));
    }
    if (!query("PRAGMA synchronous=FULL", row)) return failure(false);
    return OpenResult::Ok;
}

void SqlitePrefStore::Close() {
    for (sqlite3_stmt** s : {&mFind, &mPut, &mDelete, &mDeleteAll, &mBegin, &mCommit, &mRollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (mDb) sqlite3_close_v2(mDb);
    mDb = nullptr;
    mInTransaction = false;
}

SqlitePrefStore::~SqlitePrefStore() {
    if (mInTransaction) {
        Log::Warning(
            Cat("prefs: closing ", mFile.string(), " with unsaved writes; they are dropped"));
        Run(mRollback, "rollback");
    }
    Close();
}

bool SqlitePrefStore::Run(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE;
    if (!ok)
        Log::Error(Cat("prefs: ", what, " failed in ", mFile.string(), ": ", sqlite3_errmsg(mDb)));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

bool SqlitePrefStore::Find(std::string_view key) {
    sqlite3_reset(mFind);
    BindText(mFind, 1, key);
    int rc = sqlite3_step(mFind);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) {
        Log::Error(Cat("prefs: read failed in ", mFile.string(), ": ", sqlite3_errmsg(mDb)));
    }
    sqlite3_reset(mFind);
    return false;
}

int SqlitePrefStore::GetInt(std::string_view key, int fallback) {
    if (!Find(key)) return fallback;
    int result = fallback;
    if (sqlite3_column_int(mFind, 0) == static_cast<int>(Kind::Int)) {
        sqlite3_int64 value = sqlite3_column_int64(mFind, 1);
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(value);
        }
    }
    sqlite3_reset(mFind);
    return result;
}

std::string SqlitePrefStore::GetString(std::string_view key, std::string_view fallback) {
    if (!Find(key)) return std::string(fallback);
    std::string result(fallback);
    if (sqlite3_column_int(mFind, 0) == static_cast<int>(Kind::Text)) {
        const unsigned char* text = sqlite3_column_text(mFind, 2);
        int size = sqlite3_column_bytes(mFind, 2);
        result.assign(text ? reinterpret_cast<const char*>(text) : "", text ? size : 0);
    }
    sqlite3_reset(mFind);
    return result;
}

bool SqlitePrefStore::HasKey(std::string_view key) {
    bool found = Find(key);
    sqlite3_reset(mFind);
    return found;
}

bool SqlitePrefStore::BeginWrite() {
    if (mInTransaction) return true;
    mInTransaction = Run(mBegin, "begin");
    if (!mInTransaction) mWriteFailed = true;
    return mInTransaction;
}

void SqlitePrefStore::Put(std::string_view key, Kind kind, int intValue, std::string_view text) {
    if (!BeginWrite()) return;
    BindText(mPut, 1, key);
    sqlite3_bind_int(mPut, 2, static_cast<int>(kind));
    if (kind == Kind::Int) {
        sqlite3_bind_int(mPut, 3, intValue);
    } else {
        BindText(mPut, 4, text);
    }
    if (!Run(mPut, "write")) mWriteFailed = true;
}

void SqlitePrefStore::SetInt(std::string_view key, int value) { Put(key, Kind::Int, value, {}); }

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::Text, 0, value);
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
    if (!BeginWrite()) return;
    BindText(mDelete, 1, key);
    if (!Run(mDelete, "delete")) mWriteFailed = true;
}

void SqlitePrefStore::DeleteAll() {
    if (!BeginWrite()) return;
    if (!Run(mDeleteAll, "delete all")) mWriteFailed = true;
}

bool SqlitePrefStore::Save() {
    bool ok = !mWriteFailed;
    if (mInTransaction) {
        if (Run(mCommit, "save")) {
            mInTransaction = false;
        } else {
            ok = false;
            // A failed commit may have rolled back by itself; if not, the next Save retries it.
            if (sqlite3_get_autocommit(mDb)) mInTransaction = false;
        }
    }
    if (!mInTransaction) mWriteFailed = false;
    return ok && !mInMemory;
}

}  // namespace eng
