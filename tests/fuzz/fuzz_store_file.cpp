// The store file itself: the input is the bytes of prefs.db in a fresh data folder. The store
// must open on disk whatever the file holds, and the game must start on it and keep what the
// store could read.
//
// Opening the store takes a few milliseconds, starting the game on it most of a second, and the
// game reads nothing but the rows the opened store holds. So the game is started once for each
// set of rows (and of rows failing their checksum) the store came up with, not once per file:
// most files a mutation makes open to a set already tried.
#include <sqlite3.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <unordered_set>

#include "engine/prefs/sqlite_pref_store.h"
#include "game_fuzz.h"

namespace {

// Saves flush to disk; in memory that costs nothing.
std::filesystem::path ScratchRoot() {
    std::error_code ec;
    if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return std::filesystem::temp_directory_path();
}

// Every row of the store, in key order, with lengths so no two row sets read alike.
std::string Rows(const std::filesystem::path& file) {
    std::string rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* select = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT key, kind, int_value, text_value FROM prefs ORDER BY key",
                               -1, &select, nullptr) == SQLITE_OK) {
            int rc;
            while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
                for (int column = 0; column < 4; ++column) {
                    const int type = sqlite3_column_type(select, column);
                    const auto* text = sqlite3_column_blob(select, column);
                    const int bytes = sqlite3_column_bytes(select, column);
                    rows += std::to_string(type) + ':' + std::to_string(bytes) + ':';
                    if (text) rows.append(static_cast<const char*>(text), bytes);
                }
            }
            if (rc != SQLITE_DONE) rows += "|unread";
        }
        sqlite3_finalize(select);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder =
        ScratchRoot() / ("skyhop-fuzz-store-" + std::to_string(getpid()));
    static std::unordered_set<std::string> played;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    fuzz::Holdings before;
    std::string rows;
    {
        auto store = eng::SqlitePrefStore::Open(folder / "prefs.db");
        FUZZ_CHECK(store != nullptr);
        FUZZ_CHECK(!store->InMemory());  // the folder is writable: a bad file is set aside
        before = fuzz::Holdings::Read(*store);
        for (const std::string& key : store->ChangedKeys()) rows += key + '\n';
    }
    rows += '|' + Rows(folder / "prefs.db");
    if (played.size() > 100000) played.clear();
    if (played.insert(std::move(rows)).second) {
        PlaySession session(fuzz::GameOptions(folder));
        FUZZ_CHECK(SettleAfterLaunch(session));
        fuzz::CheckScreens();
        fuzz::CheckKept(before, fuzz::Holdings::Read(session.prefs()));
        session.prefs().SetInt("fuzz", 1);
        FUZZ_CHECK(session.prefs().Save());
    }
    std::filesystem::remove_all(folder);
    return 0;
}
