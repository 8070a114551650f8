#include "engine/prefs/sqlite_pref_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/log.h"

namespace eng {
namespace {

// Kind 0 uses int_value and kind 1 uses text_value; the other column stays NULL. A NULL checksum
// marks a row written before sums existed. CreateWhole and Connect both run this, so it must do
// nothing on a table that is already there.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    "key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT, "
    "checksum INTEGER)";

// An empty string_view may have a null data(), which SQLite would bind as NULL, not as "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must stay alive
    // until the statement has been stepped.
    sqlite3_bind_text(statement, index, text.data() ? text.data() : "",
                      static_cast<int>(text.size()), SQLITE_STATIC);
}

// The view points into SQLite's own buffer and dies at the next step, reset or finalize of the
// statement: copy it to keep it. The text is fetched before its length, because the fetch may
// convert the value and change its size.
std::string_view ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    if (!text) return {};
    return {reinterpret_cast<const char*>(text),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))};
}

// A save folds the journal into the store once it holds 64 pages (some 30 saves of play);
// the limit keeps it under 320 KB, just above that, because cutting it shorter at every fold
// made each save grow the file again (1.6 times the CPU of a save).
constexpr int kJournalLimitBytes = 320 * 1024;
constexpr int kAutoCheckpointPages = 64;

// The low byte of an extended result code is its primary code: SQLITE_CORRUPT_VTAB is 267, and 267
// & 0xff is 11, SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite keeps no checksum of a value, so a flipped byte inside one would be read as the truth.
// FNV-1a over kind, key and value; the bytes fed are fixed, so stored sums stay valid across
// builds.
sqlite3_int64 RowSum(std::string_view key, int kind, sqlite3_int64 intValue,
                     std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    auto feed = [&](unsigned char byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    feed(static_cast<unsigned char>(kind));
    for (char c : key) feed(static_cast<unsigned char>(c));
    // Marks the end of the key, so that key "ab" with text "c" and key "a" with text "bc" feed
    // different bytes. UTF-8 text never contains 0xff.
    feed(0xff);
    if (kind == 0) {
        auto bits = static_cast<std::uint64_t>(intValue);
        // Lowest byte first whatever the machine's byte order: 258 feeds 2, 1 and then six zeros.
        for (int i = 0; i < 8; ++i) feed(static_cast<unsigned char>(bits >> (8 * i)));
    } else {
        for (char c : text) feed(static_cast<unsigned char>(c));
    }
    // SQLite integers are signed 64-bit, so the same bits are stored as a signed number; sums are
    // only compared for equality.
    return static_cast<sqlite3_int64>(hash);
}

// The name carries the time in seconds; when it is taken, -1, -2 and so on are tried after it
// until one is free.
std::filesystem::path AsidePath(const std::filesystem::path& file) {
    std::string base = Cat(file.string(), ".corrupt-", static_cast<long long>(std::time(nullptr)));
    std::filesystem::path aside = base;
    std::error_code ec;
    // Two bad files in one second must not overwrite each other's evidence.
    for (int n = 1; std::filesystem::exists(aside, ec); ++n) aside = Cat(base, '-', n);
    return aside;
}

// SQLite makes a 0-byte file into a fresh store without a word, which would silently start the
// player over. A journal beside it may still hold the data, so that case is left to SQLite.
bool IsEmptyFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) != 0 ||
        ec) {
        return false;
    }
    auto walSize = std::filesystem::file_size(file.string() + "-wal", ec);
    // A missing journal sets ec, which counts the same as an empty one: nothing is left to
    // recover.
    return ec || walSize == 0;
}

// A new store is made under another name and renamed into place once whole, so a process
// killed while making it never leaves a 0-byte prefs.db behind, which reads as damage.
void CreateWhole(const std::filesystem::path& file) {
    std::error_code ec;
    // An existing store is never touched here. If its existence cannot even be determined, the
    // file is left to Connect.
    if (std::filesystem::exists(file, ec) || ec) return;
    const std::filesystem::path partial = file.string() + ".new";
    // Leftovers of an attempt that was killed would otherwise be opened and built upon.
    std::filesystem::remove(partial, ec);
    std::filesystem::remove(partial.string() + "-journal", ec);
    sqlite3* db = nullptr;
    bool made = sqlite3_open_v2(partial.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                nullptr) == SQLITE_OK &&
                sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
                sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The close comes first in the expression so that it runs even after a failure. Closing the
    // only connection also folds the WAL back into the file, so the rename has a single complete
    // file to move.
    made = sqlite3_close(db) == SQLITE_OK && made;
    if (made) {
        // The contents must reach the disk before the rename does, or a power cut could leave the
        // final name on a file without its data.
        int fd = ::open(partial.c_str(), O_RDONLY);
        made = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (made) std::filesystem::rename(partial, file, ec);
    if (!made || ec) {
        // Making it in place, as before, still works; only the guarantee above is lost.
        std::filesystem::remove(partial, ec);
        return;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    // The rename is an entry in the folder, so the folder needs its own fsync to make the new name
    // last.
    int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Builds the file: URI that sqlite3_open_v2 needs for its mode parameters. Characters with a
// meaning in a URI are escaped by their two hex digits: '#' is 0x23 and becomes %23, and a '?' in
// a folder name becomes %3F instead of starting the parameters.
std::string UriPath(const std::filesystem::path& file) {
    std::string uri = "file:";
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            uri += Cat('%', "0123456789ABCDEF"[(c >> 4) & 0xf], "0123456789ABCDEF"[c & 0xf]);
        } else {
            uri += c;
        }
    }
    return uri;
}

// A list of keys short enough for one log line.
std::string KeyList(const std::vector<std::string>& keys) {
    std::string list;
    // With 12 keys the line shows ten in quotes and then "and 2 more".
    for (std::size_t i = 0; i < keys.size() && i < 10; ++i)
        list += Cat(i ? ", " : "", '"', keys[i], '"');
    if (keys.size() > 10) list += Cat(" and ", keys.size() - 10, " more");
    return list;
}

}  // namespace

// The first usable choice wins: the override, then an absolute XDG_DATA_HOME, then HOME, then the
// working folder. Nothing is created here; Open makes the folder.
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

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::Open(const std::filesystem::path& file,
                                                       Journal journal) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore());
    store->mJournal = journal;
    std::string reason;
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    OpenResult result = OpenResult::Unavailable;
    const bool empty = !ec && IsEmptyFile(file);
    if (ec) {
        reason = Cat("cannot create folder ", file.parent_path().string(), ": ", ec.message());
    } else if (empty) {
        reason = "the file is empty";
        result = OpenResult::Corrupt;
    } else {
        CreateWhole(file);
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
            const std::string why = reason;
            CreateWhole(file);
            result = store->Connect(file, reason);
            std::string outcome = "it held nothing to carry over";
            if (result == OpenResult::Ok && !empty) {
                Copied copied = store->CopyRowsFrom(aside);
                outcome = copied.kept ? Cat("carried over ", copied.kept, " stored values")
                                      : std::string("nothing in it could be read");
                if (copied.total > copied.kept) {
                    outcome += Cat("; ", copied.total - copied.kept, " are lost");
                } else if (!copied.error.empty()) {
                    outcome += Cat("; the rest is lost (", copied.error, ")");
                }
            }
            store->mSetAside = result == OpenResult::Ok;
            Log::Error(Cat("prefs: ", file.string(), " is not a usable store (", why,
                           "); moved it to ", aside.string(), " and started a fresh one; ",
                           outcome));
        }
    }
    if (result == OpenResult::Ok) {
        store->CheckSums();
        return store;
    }

    store->Close();
    const bool exists = std::filesystem::exists(file, ec);
    store.reset(new SqlitePrefStore());
    if (store->Connect(":memory:", reason) != OpenResult::Ok) {
        Log::Error(Cat("prefs: even an in-memory store failed (", reason, ")"));
        return nullptr;
    }
    store->mInMemory = true;
    Copied copied;
    if (exists) copied = store->CopyRowsFrom(file);
    if (copied.kept > 0) {
        Log::Error(Cat("prefs: cannot write to ", file.string(), " (", reason, "); loaded ",
                       copied.kept,
                       " stored values from it, but changes will not be kept after "
                       "this session"));
    } else {
        Log::Error(Cat("prefs: cannot use ", file.string(), " (", reason,
                       "); keeping preferences in memory only, nothing will outlast this session"));
    }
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
    // SQLite quietly opens a file it may not write read-only; every save would then fail.
    if (sqlite3_db_readonly(mDb, "main") == 1) {
        reason = "the file is read-only";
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
                firstRow = ColumnText(statement, 0);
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
    // The check reads the schema first, and a header SQLite cannot read (a garbled schema
    // format number) fails it as a plain error, "unsupported file format": a damaged file too.
    // The full check, not the quick one: only it compares the key index with the rows, and a
    // damaged index fails every lookup and every save while the rows read fine. The store is a
    // few pages, so it costs well under a millisecond.
    if (!query("PRAGMA integrity_check", row)) return failure(true);
    if (row != "ok") {
        // The report can run to a line per damaged page: keep the log line short.
        for (char& c : row) c = c == '\n' ? ' ' : c;
        reason = Cat("integrity_check: ", row.substr(0, 160));
        return OpenResult::Corrupt;
    }
    if (!query(kSchema, row)) return failure(true);
    // A foreign "prefs" table must fail here, before the column below is added to it.
    if (!query("SELECT key, kind, int_value, text_value FROM prefs LIMIT 0", row)) {
        return failure(true);
    }
    if (!query("SELECT checksum FROM prefs LIMIT 0", row)) {
        // A store from before checksums: its rows stay unchecked until they are rewritten.
        if (!query("ALTER TABLE prefs ADD COLUMN checksum INTEGER", row)) return failure(false);
    }

    struct {
        sqlite3_stmt** slot;
        const char* sql;
    } statements[] = {
        {&mFind, "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1"},
        {&mPut,
         "INSERT OR REPLACE INTO prefs (key, kind, int_value, text_value, checksum) "
         "VALUES (?1, ?2, ?3, ?4, ?5)"},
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
    const bool wal = mJournal == Journal::Wal;
    if (!query(wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", row)) {
        return failure(false);
    }
    if (wal && row != "wal" && row != "memory") {
        // Still durable with a rollback journal, only slower.
        Log::Warning(Cat("prefs: ", file.string(), " cannot use WAL (journal mode ", row, ")"));
    }
    if (!query("PRAGMA synchronous=FULL", row)) return failure(false);
    // Left alone, the journal grows to 4 MB beside a store of a few pages and keeps that room,
    // which on a nearly full disk is the room the next save needs.
    if (!query(Cat("PRAGMA journal_size_limit=", kJournalLimitBytes).c_str(), row) ||
        !query(Cat("PRAGMA wal_autocheckpoint=", kAutoCheckpointPages).c_str(), row)) {
        return failure(false);
    }
    return OpenResult::Ok;
}

// Recomputes the sum of each row that has one and lists the keys that differ. Nothing is rewritten
// or removed: the values stay readable, and the mismatch is only logged and remembered in
// mChangedKeys.
void SqlitePrefStore::CheckSums() {
    sqlite3_stmt* rows = nullptr;
    if (sqlite3_prepare_v2(mDb,
                           "SELECT key, kind, int_value, text_value, checksum FROM prefs "
                           "WHERE checksum IS NOT NULL",
                           -1, &rows, nullptr) != SQLITE_OK) {
        return;
    }
    while (sqlite3_step(rows) == SQLITE_ROW) {
        // RowSum feeds either the number or the text, depending on the kind, so the NULL in the
        // unused column does not affect the result.
        if (RowSum(ColumnText(rows, 0), sqlite3_column_int(rows, 1), sqlite3_column_int64(rows, 2),
                   ColumnText(rows, 3)) != sqlite3_column_int64(rows, 4)) {
            mChangedKeys.emplace_back(ColumnText(rows, 0));
        }
    }
    sqlite3_finalize(rows);
    if (!mChangedKeys.empty()) {
        Log::Error(Cat("prefs: ", mChangedKeys.size(), " stored values in ", mFile.string(),
                       " no longer match their checksums (damaged on disk or changed outside "
                       "the game): ",
                       KeyList(mChangedKeys), "; they are read as they are"));
    }
}

// Salvages rows from another store file into this one. They are first collected in a map, so that
// passes over a damaged file can add to each other, and then written in a single transaction. The
// result tells how many rows the source counted, how many were written and the last read error
// that still matters.
SqlitePrefStore::Copied SqlitePrefStore::CopyRowsFrom(const std::filesystem::path& source) {
    struct Row {
        int kind;
        sqlite3_int64 intValue;
        std::string text;
    };
    std::map<std::string, Row, std::less<>> rows;
    std::vector<std::string> changed;
    Copied copied;
    const std::string shm = source.string() + "-shm";
    std::error_code ec;
    // Reading a WAL store can create this file beside it; one that was not there before is removed
    // again afterwards.
    const bool hadShm = std::filesystem::exists(shm, ec);

    auto scan = [&](sqlite3* src) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(src, "SELECT count(*) FROM prefs", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            // Counted apart from the reading, so that rows no pass can reach still show up as
            // lost.
            copied.total = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        bool withSums = true;
        // Forward, then backward from the end: a damaged page stops a scan, not the other one.
        for (const char* order : {"ASC", "DESC"}) {
            // Suppose rows 1 to 100 with a damaged page holding 40 to 50: the forward pass
            // collects 1 to 39, the backward one 100 down to 51, and 89 rows are saved.
            std::string sql =
                Cat("SELECT key, kind, int_value, text_value", withSums ? ", checksum" : "",
                    " FROM prefs ORDER BY rowid ", order);
            if (sqlite3_prepare_v2(src, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK &&
                withSums) {
                // The source may lack the checksum column. The flag stays false for the second
                // pass too, and the rows are then taken unchecked.
                withSums = false;
                sql = Cat("SELECT key, kind, int_value, text_value FROM prefs ORDER BY rowid ",
                          order);
                sqlite3_prepare_v2(src, sql.c_str(), -1, &statement, nullptr);
            }
            // A failed prepare leaves the pointer null, for instance when the file has no prefs
            // table.
            if (!statement) {
                copied.error = sqlite3_errmsg(src);
                return;
            }
            int rc;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                const int kind = sqlite3_column_int(statement, 1);
                const int intType = sqlite3_column_type(statement, 2);
                const int textType = sqlite3_column_type(statement, 3);
                // A row whose columns do not fit its kind cannot be trusted to mean anything, so
                // it is skipped; it remains in the total and is reported among the lost.
                if (sqlite3_column_type(statement, 0) != SQLITE_TEXT ||
                    (kind == 0 && intType != SQLITE_INTEGER) ||
                    (kind == 1 && textType != SQLITE_TEXT && textType != SQLITE_NULL) ||
                    (kind != 0 && kind != 1)) {
                    continue;
                }
                Row row{kind, sqlite3_column_int64(statement, 2),
                        std::string(ColumnText(statement, 3))};
                std::string key(ColumnText(statement, 0));
                // The backward pass meets rows the forward one already took; the first copy is
                // kept, and its mismatch is not listed twice.
                if (rows.count(key)) continue;
                if (withSums && sqlite3_column_type(statement, 4) == SQLITE_INTEGER &&
                    RowSum(key, kind, row.intValue, row.text) !=
                        sqlite3_column_int64(statement, 4)) {
                    changed.push_back(key);
                }
                rows.emplace(std::move(key), std::move(row));
            }
            const bool whole = rc == SQLITE_DONE;
            if (!whole && copied.error.empty()) copied.error = sqlite3_errmsg(src);
            sqlite3_finalize(statement);
            statement = nullptr;
            // One complete pass has seen all there is, so an error from the earlier direction no
            // longer matters.
            if (whole) {
                copied.error.clear();
                return;
            }
        }
    };

    // Read-only first, so the journal's last saves count; as immutable if even that is refused.
    for (const char* mode : {"?mode=ro", "?immutable=1"}) {
        sqlite3* src = nullptr;
        const std::string uri = UriPath(source) + mode;
        if (sqlite3_open_v2(uri.c_str(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
            SQLITE_OK) {
            copied.error.clear();
            scan(src);
        } else {
            copied.error = src ? sqlite3_errmsg(src) : "cannot open";
        }
        sqlite3_close_v2(src);
        // The second mode is tried only if the first gave no rows and an error. Immutable makes
        // SQLite skip locks and ignore the journal, so saves still waiting there are not seen that
        // way.
        if (!rows.empty() || copied.error.empty()) break;
    }
    if (!hadShm) std::filesystem::remove(shm, ec);

    if (!rows.empty() && BeginWrite()) {
        for (const auto& [key, row] : rows) {
            // Writes the row directly instead of through Put, which would also record it in
            // mPending as a change made by the game.
            if (WriteRow(key, static_cast<Kind>(row.kind), static_cast<int>(row.intValue),
                         row.text)) {
                ++copied.kept;
            }
        }
        Run(mCommit, "save");
        mInTransaction = false;
    }
    if (!changed.empty()) {
        Log::Error(Cat("prefs: ", changed.size(), " values read from ", source.string(),
                       " no longer match their checksums: ", KeyList(changed),
                       "; they are kept as they are"));
        // WriteRow gave these values new, matching sums, so CheckSums will not find them in this
        // store; they have to be noted here.
        mChangedKeys.insert(mChangedKeys.end(), changed.begin(), changed.end());
    }
    return copied;
}

// Works on a store that is only partly connected, and can be called twice: finalizing null does
// nothing, and the members are nulled as they are released. Statements go before the handle they
// belong to.
void SqlitePrefStore::Close() {
    for (sqlite3_stmt** s : {&mFind, &mPut, &mDelete, &mDeleteAll, &mBegin, &mCommit, &mRollback}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (mDb) sqlite3_close_v2(mDb);
    mDb = nullptr;
    mInTransaction = false;
}

// Does not save: changes since the last successful Save are lost. In replay mode no transaction is
// open, so the rollback is needed only in the first case.
SqlitePrefStore::~SqlitePrefStore() {
    if (mInTransaction || (mReplay && (!mPending.empty() || mPendingDeleteAll))) {
        Log::Warning(
            Cat("prefs: closing ", mFile.string(), " with unsaved writes; they are dropped"));
        if (mInTransaction) Run(mRollback, "rollback");
    }
    Close();
}

bool SqlitePrefStore::Run(sqlite3_stmt* statement, const char* what) {
    int rc = sqlite3_step(statement);
    bool ok = rc == SQLITE_DONE;
    if (!ok) {
        mLastError = Cat(what, ": ", sqlite3_errmsg(mDb));
        mDiskFull = (sqlite3_extended_errcode(mDb) & 0xff) == SQLITE_FULL;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

// Switches the store to replay mode. Call it right after the failed Run, while mLastError still
// holds the cause. Only the first failure of a series is logged; a successful Replay arms the
// message again.
void SqlitePrefStore::WriteFailed(const char* what) {
    if (!mFailureLogged) {
        Log::Error(Cat("prefs: cannot ", what, ' ', mFile.string(), " (", mLastError,
                       "); the game keeps what it has and saves again when the disk allows"));
        mFailureLogged = true;
    }
    // Whatever SQLite kept of the transaction, the pending writes are the whole truth now.
    if (!sqlite3_get_autocommit(mDb)) Run(mRollback, "rollback");
    mInTransaction = false;
    mReplay = true;
}

// On true, mFind stands on the row so the caller can read its columns, and the caller must reset
// it when done, or the read stays open. On false it is already reset. A read error is logged and
// then looks like an absent key.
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

// Gives the remembered state of a key in replay mode. Null means mPending knows nothing of it and
// the file decides, but after a DeleteAll the old rows no longer count, so keys without an entry
// read as erased.
const SqlitePrefStore::Pending* SqlitePrefStore::Overlay(std::string_view key) const {
    static const Pending kErased{true, Kind::Int, 0, {}};
    auto it = mPending.find(key);
    if (it != mPending.end()) return &it->second;
    return mPendingDeleteAll ? &kErased : nullptr;
}

int SqlitePrefStore::GetInt(std::string_view key, int fallback) {
    // Outside replay mode the overlay is not needed: unsaved writes sit in this connection's own
    // transaction, where Find sees them.
    if (mReplay) {
        if (const Pending* p = Overlay(key)) {
            return !p->erased && p->kind == Kind::Int ? p->intValue : fallback;
        }
    }
    if (!Find(key)) return fallback;
    int result = fallback;
    if (sqlite3_column_int(mFind, 0) == static_cast<int>(Kind::Int)) {
        sqlite3_int64 value = sqlite3_column_int64(mFind, 1);
        // A stored 3000000000 exceeds the int maximum of 2147483647 and gives the fallback instead
        // of a wrapped number; StoredText still spells it in full.
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
            result = static_cast<int>(value);
        }
    }
    sqlite3_reset(mFind);
    return result;
}

std::string SqlitePrefStore::GetString(std::string_view key, std::string_view fallback) {
    if (mReplay) {
        if (const Pending* p = Overlay(key)) {
            return !p->erased && p->kind == Kind::Text ? p->text : std::string(fallback);
        }
    }
    if (!Find(key)) return std::string(fallback);
    std::string result(fallback);
    if (sqlite3_column_int(mFind, 0) == static_cast<int>(Kind::Text)) result = ColumnText(mFind, 2);
    sqlite3_reset(mFind);
    return result;
}

bool SqlitePrefStore::HasKey(std::string_view key) {
    if (mReplay) {
        if (const Pending* p = Overlay(key)) return !p->erased;
    }
    bool found = Find(key);
    sqlite3_reset(mFind);
    return found;
}

// Overrides the generic version, which goes through GetInt, so that the 64-bit number in the row
// is spelled out unshortened.
std::optional<std::string> SqlitePrefStore::StoredText(std::string_view key) {
    if (mReplay) {
        if (const Pending* p = Overlay(key)) {
            if (p->erased) return std::nullopt;
            return p->kind == Kind::Int ? std::to_string(p->intValue) : p->text;
        }
    }
    if (!Find(key)) return std::nullopt;
    std::string text = sqlite3_column_int(mFind, 0) == static_cast<int>(Kind::Int)
                           ? std::to_string(sqlite3_column_int64(mFind, 1))
                           : std::string(ColumnText(mFind, 2));
    sqlite3_reset(mFind);
    return text;
}

// The first write after a save opens the transaction and later ones join it, so they become
// durable together. BEGIN IMMEDIATE takes the write lock at once, which makes a lock held
// elsewhere show up here and not at the commit.
bool SqlitePrefStore::BeginWrite() {
    if (mInTransaction) return true;
    mInTransaction = Run(mBegin, "begin");
    if (!mInTransaction) WriteFailed("write to");
    return mInTransaction;
}

// Replaces the whole row together with its checksum, which is how a row from before checksums
// gains one. Needs an open transaction for its write to wait for Save, and leaves the handling of
// a failure to the caller.
bool SqlitePrefStore::WriteRow(std::string_view key, Kind kind, int intValue,
                               std::string_view text) {
    BindText(mPut, 1, key);
    sqlite3_bind_int(mPut, 2, static_cast<int>(kind));
    if (kind == Kind::Int) {
        sqlite3_bind_int(mPut, 3, intValue);
    } else {
        BindText(mPut, 4, text);
    }
    sqlite3_bind_int64(mPut, 5,
                       RowSum(key, static_cast<int>(kind), kind == Kind::Int ? intValue : 0, text));
    return Run(mPut, "write");
}

// Records the value in mPending before trying the database, so a write that fails is already on
// the list Replay works from. Only the latest state per key is kept: ten writes of one key leave
// one entry.
void SqlitePrefStore::Put(std::string_view key, Kind kind, int intValue, std::string_view text) {
    if (!mInMemory) {
        auto it = mPending.find(key);
        if (it == mPending.end()) it = mPending.emplace(std::string(key), Pending{}).first;
        it->second.erased = false;
        it->second.kind = kind;
        it->second.intValue = intValue;
        it->second.text.assign(text);
    }
    // In replay mode the value is only remembered; Save is what tries the disk again.
    if (mReplay || !BeginWrite()) return;
    if (!WriteRow(key, kind, intValue, text)) WriteFailed("write to");
}

void SqlitePrefStore::SetInt(std::string_view key, int value) { Put(key, Kind::Int, value, {}); }

void SqlitePrefStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Kind::Text, 0, value);
}

void SqlitePrefStore::DeleteKey(std::string_view key) {
    if (!mInMemory) {
        auto it = mPending.find(key);
        if (it == mPending.end()) it = mPending.emplace(std::string(key), Pending{}).first;
        // The entry stays as a mark of the deletion, since the file may still hold a row that
        // Replay has to remove.
        it->second = Pending{true, Kind::Int, 0, {}};
    }
    if (mReplay || !BeginWrite()) return;
    BindText(mDelete, 1, key);
    if (!Run(mDelete, "delete")) WriteFailed("write to");
}

void SqlitePrefStore::DeleteAll() {
    if (!mInMemory) {
        // Earlier changes no longer matter once everything goes. After setting a, deleting all and
        // setting b, what remains is the flag and b, and Replay empties the table before it writes
        // b.
        mPending.clear();
        mPendingDeleteAll = true;
    }
    if (mReplay || !BeginWrite()) return;
    if (!Run(mDeleteAll, "delete all")) WriteFailed("write to");
}

// Applies all remembered changes in one transaction. If any step fails, mPending and replay mode
// are left as they were, so the next Save starts over with the complete list.
bool SqlitePrefStore::Replay() {
    if (!Run(mBegin, "begin")) return false;
    mInTransaction = true;
    // The wipe must come first, as the entries in mPending were made after it.
    bool ok = !mPendingDeleteAll || Run(mDeleteAll, "delete all");
    for (auto it = mPending.begin(); ok && it != mPending.end(); ++it) {
        const Pending& p = it->second;
        if (p.erased) {
            BindText(mDelete, 1, it->first);
            ok = Run(mDelete, "delete");
        } else {
            ok = WriteRow(it->first, p.kind, p.intValue, p.text);
        }
    }
    ok = ok && Run(mCommit, "save");
    if (!ok) {
        // Some errors make SQLite end the transaction by itself; a rollback is run only while one
        // is still open.
        if (!sqlite3_get_autocommit(mDb)) Run(mRollback, "rollback");
        mInTransaction = false;
        return false;
    }
    mInTransaction = false;
    mReplay = false;
    Log::Info(Cat("prefs: saved to ", mFile.string(), " again (", mPending.size(),
                  " values had waited for the disk)"));
    mFailureLogged = false;
    // Cleared only after the commit, and after the log line above has used the count.
    mPending.clear();
    mPendingDeleteAll = false;
    return true;
}

bool SqlitePrefStore::TruncateJournal() {
    return sqlite3_wal_checkpoint_v2(mDb, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
           SQLITE_OK;
}

bool SqlitePrefStore::Save() {
    if (mInMemory) {
        if (mInTransaction) Run(mCommit, "save");
        mInTransaction = false;
        return false;
    }
    bool ok = true;
    if (mReplay) {
        ok = Replay();
    } else if (mInTransaction) {
        ok = Run(mCommit, "save");
        if (ok) {
            mInTransaction = false;
        } else {
            WriteFailed("save to");
        }
    }
    // The journal may be what fills the disk: once folded into the store and cut to nothing,
    // the store's own pages often fit where the journal's did not.
    if (!ok && mDiskFull && TruncateJournal()) ok = Replay();
    if (ok && !mReplay) {
        mPending.clear();
        mPendingDeleteAll = false;
    }
    return ok;
}

PrefStoreCondition SqlitePrefStore::Condition() const {
    if (mInMemory) return PrefStoreCondition::MemoryOnly;
    if (mReplay) return PrefStoreCondition::SavesWaiting;
    return mSetAside ? PrefStoreCondition::StartedFresh : PrefStoreCondition::Durable;
}

void SqlitePrefStore::Checkpoint() {
    if (mInMemory || mInTransaction || mReplay || !mDb) return;
    if (!TruncateJournal())
        Log::Warning(Cat("prefs: checkpoint of ", mFile.string(), " failed (", sqlite3_errmsg(mDb),
                         "); the journal keeps its room until the next one"));
}

}  // namespace eng
