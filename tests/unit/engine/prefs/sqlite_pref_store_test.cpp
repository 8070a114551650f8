/*
 * Drives SqlitePrefStore through real files: values are written, saved and read back, and files
 * damaged or changed beforehand are opened to see what is recovered and reported. Tests of
 * durability close one store and open another on the same path, since the second open shows what
 * reached the disk. The fixture supplies the path and an opener, helpers build good stores and
 * then spoil their bytes, and a table of bad files feeds one shared check. The recent log outlives
 * a single store, so it is cleared before the steps whose messages matter.
 */
#include "engine/prefs/sqlite_pref_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "support/test_guard.h"
#include "tests/unit/engine/prefs/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
    }
    void TearDown() override { Log::SetPrintLevel(LogLevel::Info); }

    // Reads `file` at call time, so a test can point it elsewhere first. A null store is only
    // recorded as a failure here, and the caller still receives the null.
    std::unique_ptr<SqlitePrefStore> Open() {
        auto store = SqlitePrefStore::Open(file);
        EXPECT_NE(store, nullptr);
        return store;
    }
    // The moved-aside copies of prefs.db in `folder`, without their journals.
    static std::vector<fs::path> CorruptCopies(const fs::path& folder) {
        // The journal moved along with a bad file shares its name plus "-wal", so skipping that
        // suffix makes one bad file count once. The order of the result is whatever the directory
        // iteration gives.
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (name.rfind("prefs.db.corrupt-", 0) == 0 && !name.ends_with("-wal")) {
                found.push_back(entry.path());
            }
        }
        return found;
    }

    testing::TempDir dir;
    // Initialised from `dir`, so it must stay declared after it.
    fs::path file = dir.path() / "prefs.db";
};

// The browser's file system has no shared memory for WAL: its store keeps a rollback journal,
// durable all the same, and that is no news worth a warning.
TEST_F(SqlitePrefStoreTest, ARollbackJournalStoreSavesWithoutWalOrWarning) {
    {
        auto store = SqlitePrefStore::Open(file, SqlitePrefStore::Journal::Rollback);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->InMemory());
        store->SetInt("_DIAMOND", 40);
        EXPECT_TRUE(store->Save());
        // Checked while the store is still open, because closing a WAL store normally removes its
        // journal and would hide a wrong mode.
        EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    }
    auto store = SqlitePrefStore::Open(file, SqlitePrefStore::Journal::Rollback);
    EXPECT_EQ(store->GetInt("_DIAMOND"), 40);
    EXPECT_FALSE(Log::Contains("prefs:", LogLevel::Warning));
}

TEST_F(SqlitePrefStoreTest, SavedWritesSurviveReopen) {
    {
        auto store = Open();
        EXPECT_FALSE(store->InMemory());
        store->SetInt("_DIAMOND", 250);
        store->SetString("_LASTLOGIN", "2024/03/05 10:20:30");
        // Set and deleted before any save, so the key must not reach the disk through the pending
        // write.
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
        EXPECT_TRUE(store->Save());
        EXPECT_TRUE(store->Save());  // nothing pending is still a success
    }
    auto store = Open();
    EXPECT_EQ(store->GetInt("_DIAMOND"), 250);
    EXPECT_EQ(store->GetString("_LASTLOGIN"), "2024/03/05 10:20:30");
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_FALSE(Log::Contains("prefs:", LogLevel::Warning));
}

TEST_F(SqlitePrefStoreTest, UnsavedWritesAreDroppedOnClose) {
    {
        auto store = Open();
        store->SetInt("kept", 1);
        ASSERT_TRUE(store->Save());
        // Three kinds of pending change follow the save: an overwrite, a new key and a full
        // delete. After the reopen "kept" must be 1, neither 2 nor missing.
        store->SetInt("kept", 2);
        store->SetString("lost", "x");
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("kept"));  // visible at once, before any save
    }
    // The warning comes from closing the store, so this check has to follow the end of the block
    // above.
    EXPECT_TRUE(Log::Contains("unsaved writes", LogLevel::Warning));
    auto store = Open();
    EXPECT_EQ(store->GetInt("kept"), 1);
    EXPECT_FALSE(store->HasKey("lost"));
}

TEST_F(SqlitePrefStoreTest, CreatesMissingFolders) {
    // Neither "a" nor "b" exists yet; opening the store has to create both.
    file = dir.path() / "a" / "b" / "prefs.db";
    auto store = Open();
    store->SetInt("k", 3);
    EXPECT_TRUE(store->Save());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(store->InMemory());
}

// A valid store with enough rows to span several pages.
void MakeStore(const fs::path& file) {
    // 300 values of 100 bytes make 30,000 bytes of text, more than seven pages of 4096. The store
    // closes on return, which lets callers edit the main file without an open connection.
    auto store = SqlitePrefStore::Open(file);
    for (int i = 0; i < 300; ++i)
        store->SetString("key" + std::to_string(i), std::string(100, 'v'));
    // A failed ASSERT leaves only this helper; the calling lambda carries on with whatever file
    // there is.
    ASSERT_TRUE(store->Save());
}

// How many of MakeStore's rows can still be read from a bad file, and are carried over.
enum class Readable { None, Some, All };

// One way to spoil a file. `make` must leave the bad file at the path it is given, and `readable`
// sets how many of the 300 rows the test demands back; entries that omit it expect none.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
    Readable readable = Readable::None;
};

const BadFile kBadFiles[] = {
    // SQLite would take it for a new store and start the player over without a word.
    {"empty file", [](const fs::path& f) { testing::WriteFile(f, ""); }},
    {"garbage bytes",
     [](const fs::path& f) {
         std::string bytes(8192, '\0');
         // The first byte is 7 and the next 138, so the file cannot begin with SQLite's "SQLite
         // format 3" header.
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
         testing::WriteFile(f, bytes);
     }},
    {"text file", [](const fs::path& f) { testing::WriteFile(f, "not a database\n"); }},
    {"stomped pages",
     [](const fs::path& f) {
         MakeStore(f);
         std::string bytes = testing::ReadFile(f);
         // Overwrites pages 2 and 3 and leaves page 1, which holds the header and the schema, so
         // the damage shows only past a valid start.
         for (std::size_t i = 4096; i < 12288 && i < bytes.size(); ++i) bytes[i] = '\xAA';
         testing::WriteFile(f, bytes);
     }},
    {"one stomped row page",
     [](const fs::path& f) {
         MakeStore(f);
         std::string bytes = testing::ReadFile(f);
         // The second leaf page of the table (type 0x0D): rows on both sides of it survive.
         int leaves = 0;
         // Starts at the second page because page 1 opens with the file header instead of a page
         // type. The counter moves only on leaf pages, so other pages in between do not shift
         // which one is hit.
         for (std::size_t page = 4096; page + 4096 <= bytes.size(); page += 4096) {
             if (bytes[page] == '\x0D' && ++leaves == 2) {
                 for (std::size_t i = page; i < page + 4096; ++i) bytes[i] = '\xAA';
                 break;
             }
         }
         testing::WriteFile(f, bytes);
     },
     Readable::Some},
    {"truncated",
     [](const fs::path& f) {
         MakeStore(f);
         std::string bytes = testing::ReadFile(f);
         // Keeps the header page but drops the later half, so the file is shorter than the page
         // count its header records.
         testing::WriteFile(f, bytes.substr(0, bytes.size() / 2));
     }},
    {"garbled header field",
     [](const fs::path& f) {
         // The replacement text below needs its explicit length of 4: it starts with a NUL, and
         // without the length it would be empty, so the replace would delete four bytes and shift
         // the rest of the file.
         MakeStore(f);
         std::string bytes = testing::ReadFile(f);
         // The schema format number: SQLite then calls the file an "unsupported file format".
         bytes.replace(44, 4, std::string("\0SQL", 4));
         testing::WriteFile(f, bytes);
     }},
    {"damaged key index",
     [](const fs::path& f) {
         MakeStore(f);
         std::string bytes = testing::ReadFile(f);
         // A key inside an index page (type 0x0A) no longer matches its row; the rows are whole.
         for (std::size_t page = 4096; page + 4096 <= bytes.size(); page += 4096) {
             if (bytes[page] != '\x0A') continue;
             // The search may run on past this page or find nothing; the test on the next line
             // rejects both, as npos is larger than any page end. A hit turns "key1" into "kez1"
             // without changing any length.
             const std::size_t at = bytes.find("key1", page);
             if (at < page + 4096) bytes[at + 2] = 'z';
             break;
         }
         testing::WriteFile(f, bytes);
     },
     Readable::All},
    {"foreign schema",
     [](const fs::path& f) {
         // Some other program's database that happens to have a "prefs" table.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE prefs(x); INSERT INTO prefs VALUES(1)", nullptr, nullptr,
                      nullptr);
         // Closing before returning releases the file, which the test then reads and the store
         // moves.
         sqlite3_close(db);
     }},
};

TEST_F(SqlitePrefStoreTest, UnusableFileIsMovedAsideAndAFreshStoreUsed) {
    skytest::ExpectError expected("is not a usable store");
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A folder per case keeps the count of moved-aside copies at one; in a shared folder the
        // copies of earlier cases would add up.
        testing::TempDir caseDir;
        file = caseDir.path() / "prefs.db";
        bad.make(file);
        // Taken before the open, because afterwards this path holds the fresh store and only the
        // copy can show the old bytes.
        std::string original = testing::ReadFile(file);
        fs::remove(file.string() + "-wal");
        // Building the file may itself have opened a store and logged, and so did earlier cases;
        // without this their messages could satisfy the checks below.
        Log::ClearRecent();

        auto store = Open();
        ASSERT_NE(store, nullptr);
        EXPECT_FALSE(store->InMemory());
        std::vector<fs::path> copies = CorruptCopies(caseDir.path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(testing::ReadFile(copies[0]) == original) << "the copy was altered";
        EXPECT_TRUE(Log::Contains(file.string(), LogLevel::Error));
        EXPECT_TRUE(Log::Contains(copies[0].string(), LogLevel::Error));

        int carried = 0;
        for (int i = 0; i < 300; ++i) {
            const std::string key = "key" + std::to_string(i);
            // Missing rows are allowed at this point, but a row that was carried over must have
            // its full value.
            if (!store->HasKey(key)) continue;
            ++carried;
            EXPECT_EQ(store->GetString(key), std::string(100, 'v')) << key;
        }
        if (bad.readable == Readable::None) {
            EXPECT_EQ(carried, 0);
        } else {
            EXPECT_GT(carried, 0);
            // For Some this demands a count from 1 to 299, together with the check above; for All
            // it must be exactly 300.
            EXPECT_EQ(carried == 300, bad.readable == Readable::All) << carried;
            EXPECT_TRUE(
                Log::Contains(Cat("carried over ", carried, " stored values"), LogLevel::Error));
        }
        store->SetInt("fresh", 1);
        EXPECT_TRUE(store->Save());
        // Closes the store before the path is opened again, so the next line reads what was saved
        // and not what was pending.
        store.reset();
        EXPECT_EQ(Open()->GetInt("fresh"), 1);
    }
}

TEST_F(SqlitePrefStoreTest, JournalOfABadFileIsKeptWithItAndNotReplayed) {
    skytest::ExpectError expected("is not a usable store");
    const fs::path wal = file.string() + "-wal";
    const fs::path staleWal = dir.path() / "stale-wal";
    {
        auto store = Open();
        store->SetInt("old", 1);
        ASSERT_TRUE(store->Save());
        ASSERT_TRUE(fs::exists(wal));  // not yet checkpointed while the store is open
        // The journal is copied while the store is open, since the checkpoint at close would leave
        // none to copy.
        fs::copy_file(wal, staleWal);
    }
    // Runs after the block has closed the store, so that close cannot write over the planted bytes
    // or remove the planted journal.
    testing::WriteFile(file, std::string(8192, '\x5A'));
    fs::copy_file(staleWal, wal, fs::copy_options::overwrite_existing);

    auto store = Open();
    EXPECT_FALSE(store->InMemory());
    // "old" exists only in the journal now, so finding it would mean the journal had been replayed
    // into the fresh store.
    EXPECT_FALSE(store->HasKey("old"));
    std::vector<fs::path> copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(testing::ReadFile(copies[0].string() + "-wal") == testing::ReadFile(staleWal));
}

TEST_F(SqlitePrefStoreTest, SecondBadFileInTheSameSecondKeepsTheFirstCopy) {
    skytest::ExpectError expected("is not a usable store");
    for (int round = 0; round < 2; ++round) {
        testing::WriteFile(file, "not a database, round " + std::to_string(round));
        // The returned store is destroyed at once, which frees the path for the next round to
        // overwrite. The round number in the text makes the two copies differ.
        Open();
    }
    std::vector<fs::path> copies = CorruptCopies(dir.path());
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_NE(testing::ReadFile(copies[0]), testing::ReadFile(copies[1]));
}

TEST_F(SqlitePrefStoreTest, UnreachableFileFallsBackToMemory) {
    skytest::ExpectError expected("prefs: cannot use");
    // A regular file stands where the parent folder should be, so the folder cannot be created and
    // the path cannot be opened.
    testing::WriteFile(dir.path() / "blocker", "a file where a folder should be");
    file = dir.path() / "blocker" / "prefs.db";
    auto store = Open();
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(store->InMemory());
    EXPECT_TRUE(Log::Contains("in memory only", LogLevel::Error));
    store->SetInt("k", 5);
    EXPECT_EQ(store->GetInt("k"), 5);
    EXPECT_FALSE(store->Save());  // nothing is durable
    // Falling back to memory must not move anything aside, as there was no bad store at this path.
    EXPECT_TRUE(CorruptCopies(dir.path()).empty());
}

// The values a player owns, saved and closed, so they sit in the main file.
void SaveOwned(const fs::path& file) {
    auto store = SqlitePrefStore::Open(file);
    store->SetInt("_DIAMOND", 120);
    store->SetInt("ITEM101", 1);
    store->SetString("ItemLocalData", R"({"InfoList":[{"Id":101,"IsUnlock":true}]})");
    ASSERT_TRUE(store->Save());
}

// Uses its own connection and so goes around SqlitePrefStore, including its checksums. Opening a
// path with no file creates a new database there.
void Exec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST_F(SqlitePrefStoreTest, ValueChangedOnDiskIsNamedAtOpen) {
    skytest::ExpectError expected("no longer match their checksums");
    struct Case {
        const char* name;
        const char* key;
        void (*change)(const fs::path& file);
    } cases[] = {
        // SQLite's own checks pass: only the bytes of the value differ.
        {"one byte of a text", "ItemLocalData",
         [](const fs::path& f) {
             std::string bytes = testing::ReadFile(f);
             std::size_t at = bytes.find("\"Id\":101");
             ASSERT_NE(at, std::string::npos);
             // Offset 5 is the first digit after the colon, so the Id changes from 101 to 901. The
             // length stays the same and the page layout remains valid.
             bytes[at + 5] = '9';
             testing::WriteFile(f, bytes);
         }},
        {"a number rewritten by another program", "_DIAMOND",
         [](const fs::path& f) {
             Exec(f, "UPDATE prefs SET int_value = 99999 WHERE key = '_DIAMOND'");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir caseDir;
        file = caseDir.path() / "prefs.db";
        SaveOwned(file);
        c.change(file);
        Log::ClearRecent();

        auto store = Open();
        EXPECT_FALSE(store->InMemory());
        // Exactly one key may be listed: the untouched values must not be reported along with the
        // changed one.
        EXPECT_EQ(store->ChangedKeys(), std::vector<std::string>{c.key});
        EXPECT_TRUE(Log::Contains(Cat('"', c.key, '"'), LogLevel::Error));
        EXPECT_TRUE(Log::Contains("checksums", LogLevel::Error));
        EXPECT_EQ(store->GetInt("ITEM101"), 1);  // the rest reads as saved
        // Rewriting the value is what makes it trusted again.
        store->SetInt(c.key == std::string("_DIAMOND") ? "_DIAMOND" : "ITEM101", 1);
        // Together with the line above, this rewrites the changed key in either case: "_DIAMOND"
        // there, "ItemLocalData" here.
        store->SetString("ItemLocalData", "{}");
        ASSERT_TRUE(store->Save());
        store.reset();
        EXPECT_TRUE(Open()->ChangedKeys().empty());
    }
}

TEST_F(SqlitePrefStoreTest, StoreFromBeforeChecksumsKeepsItsValuesWithoutAlarm) {
    // This table has no column for a checksum. Kind 0 goes with int_value and kind 1 with
    // text_value.
    Exec(file,
         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
         "int_value INTEGER, text_value TEXT);"
         "INSERT INTO prefs VALUES ('_DIAMOND', 0, 250, NULL), ('_LASTLOGIN', 1, NULL, 'x');");
    for (int round = 0; round < 2; ++round) {
        auto store = Open();
        EXPECT_FALSE(store->InMemory());
        // Round 0 reads the original 250, and round 1 reads the 251 saved at the end of round 0.
        // The second open thus covers a file this store has already written to.
        EXPECT_EQ(store->GetInt("_DIAMOND"), 250 + round);
        EXPECT_EQ(store->GetString("_LASTLOGIN"), "x");
        EXPECT_TRUE(store->ChangedKeys().empty());
        store->SetInt("_DIAMOND", 251);
        ASSERT_TRUE(store->Save());
    }
    EXPECT_FALSE(Log::Contains("prefs:", LogLevel::Warning));
}

// The environment belongs to the whole process, so the old values are put back after each test.
class DefaultPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // Copies the text at once, because a later setenv can invalidate the pointer from
            // getenv. An unset variable is kept as nullopt, distinct from one set to an empty
            // string.
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
    }
    void TearDown() override {
        // The indexes follow the order of the names in SetUp; change both together.
        Set("XDG_DATA_HOME", saved[0]);
        Set("HOME", saved[1]);
        Log::SetPrintLevel(LogLevel::Info);
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::optional<std::string>> saved;
};

TEST_F(DefaultPathTest, OverrideThenXdgThenHome) {
    struct Case {
        const char* dataDir;
        std::optional<std::string> xdg, home;
        const char* expected;
    } cases[] = {
        {"/tmp/custom", "/x", "/h", "/tmp/custom/prefs.db"},
        {"", "/x/data", "/h", "/x/data/skyhop/prefs.db"},
        {"", "", "/h", "/h/.local/share/skyhop/prefs.db"},
        {"", "relative/data", "/h", "/h/.local/share/skyhop/prefs.db"},
        {"", std::nullopt, "/home/p", "/home/p/.local/share/skyhop/prefs.db"},
        {"", std::nullopt, std::nullopt, "prefs.db"},
    };
    // The rows go from strongest source to weakest. An empty or relative XDG_DATA_HOME is passed
    // over in favour of HOME, and with neither variable set the result is a bare relative file
    // name.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        EXPECT_EQ(SqlitePrefStore::DefaultPath(c.dataDir), fs::path(c.expected));
    }
    // The log is not cleared between cases, so it is enough that one of them gave this warning.
    EXPECT_TRUE(Log::Contains("--data-dir", LogLevel::Warning));
}

}  // namespace
}  // namespace eng
