// Disks that refuse: a store that may not be written, a full filesystem, failing writes.
// The first two run in a child process, which may drop to another user or mount a tmpfs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "support/test_guard.h"
#include "tests/unit/engine/prefs/temp_dir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// An exit status kept apart from 0 (all checks held) and 1 (a check failed), so the parent can
// skip the test when the machine does not permit the setup.
constexpr int kCannotSetUp = 77;

// Runs `body` in a child; its exit status (0 when every check held).
int InChild(const std::function<int()>& body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        // The stories count their own error lines (ErrorLines); the guard's failures would not
        // reach this process anyway.
        const skytest::AllowError own("");
        // Leaves without running exit handlers or static destructors, which belong to the test
        // process that was copied.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by a signal gives 128 plus its number, for example 139 for signal 11, so a
    // crash is taken neither for success nor for a skip.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A check inside a child: says what failed and gives the child's exit status.
#define CHILD_CHECK(cond)                                                                 \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: %s does not hold\n", __FILE__, __LINE__, #cond); \
            return 1;                                                                     \
        }                                                                                 \
    } while (0)

int ErrorLines(std::string_view needle) {
    int count = 0;
    for (const LogLine& line : Log::Recent()) {
        if (line.level == LogLevel::Error && line.text.find(needle) != std::string::npos) ++count;
    }
    return count;
}

// Runs in the parent and closes the store on return, so the child opens a finished file. The three
// values written here are the ones counted by the "loaded 3 stored values" check.
void SaveProgress(const fs::path& file) {
    auto store = SqlitePrefStore::Open(file);
    store->SetInt("ENDLESS_LEVEL", 10);
    store->SetInt("_DIAMOND", 250);
    store->SetString("ItemLocalData", R"({"InfoList":[]})");
    ASSERT_TRUE(store->Save());
}

TEST(SqlitePrefStoreDiskTest, StoreThatCannotBeWrittenIsLoadedAndSaysChangesAreNotKept) {
    Log::SetPrintLevel(LogLevel::Error);
    struct Case {
        const char* name;
        // SQLite creates its journal beside the database, so a folder without write permission
        // blocks writing even when the file's own mode allows it.
        bool fileReadOnly, folderReadOnly;
    } cases[] = {
        {"read-only file and folder", true, true},
        {"read-only folder (no room for the journal)", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const fs::path file = dir.path() / "prefs.db";
        SaveProgress(file);
        int status = InChild([&] {
            if (c.fileReadOnly) chmod(file.c_str(), 0444);
            // Mode 0555 keeps the search bit, without which the file inside could not be opened
            // even for reading.
            if (c.folderReadOnly) chmod(dir.path().c_str(), 0555);
            // Root may write anything: become someone the modes apply to, owning the file.
            if (geteuid() == 0) {
                if (chown(file.c_str(), 65534, 65534) != 0) return kCannotSetUp;
                // The group has to change first: once the user id is given up, the process may no
                // longer change its group.
                if (setgid(65534) != 0 || setuid(65534) != 0) return kCannotSetUp;
            }
            Log::ClearRecent();
            auto store = SqlitePrefStore::Open(file);
            // The store falls back to memory but starts with the values it could read from the
            // file.
            CHILD_CHECK(store && store->InMemory());
            CHILD_CHECK(store->GetInt("ENDLESS_LEVEL") == 10);
            CHILD_CHECK(store->GetInt("_DIAMOND") == 250);
            CHILD_CHECK(store->GetString("ItemLocalData") == R"({"InfoList":[]})");
            CHILD_CHECK(Log::Contains("loaded 3 stored values", LogLevel::Error));
            CHILD_CHECK(Log::Contains("changes will not be kept", LogLevel::Error));
            // The change must be visible for the rest of the session although Save reports that it
            // was not kept.
            store->SetInt("_DIAMOND", 260);
            CHILD_CHECK(store->GetInt("_DIAMOND") == 260);
            CHILD_CHECK(!store->Save());
            return 0;
        });
        // The parent never changed user, so it can put the modes and owner back and open the file
        // normally below.
        chmod(dir.path().c_str(), 0755);
        chmod(file.c_str(), 0644);
        if (geteuid() == 0) chown(file.c_str(), 0, 0);
        if (status == kCannotSetUp) GTEST_SKIP() << "cannot drop to another user here";
        EXPECT_EQ(status, 0);
        // The child set 260 in memory, so 250 here shows that nothing reached the file.
        EXPECT_EQ(SqlitePrefStore::Open(file)->GetInt("_DIAMOND"), 250) << "the file was written";
    }
    Log::SetPrintLevel(LogLevel::Info);
}

// The whole story of a full disk: play on, one line, nothing lost, saved once there is room.
int FullDiskStory(const fs::path& folder, const std::function<void()>& fill,
                  const std::function<void()>& free) {
    const fs::path file = folder / "prefs.db";
    auto store = SqlitePrefStore::Open(file);
    // The story has to start with a store on disk; one held in memory refuses to save whether or
    // not there is room.
    CHILD_CHECK(store && !store->InMemory());
    store->SetInt("_DIAMOND", 100);
    store->SetString("ItemLocalData", R"({"InfoList":[{"Id":101,"IsUnlock":true}]})");
    CHILD_CHECK(store->Save());

    fill();
    // The store first gives back its journal's room, which then goes to the filler too.
    store->Checkpoint();
    fill();
    // Forgets what filling and the checkpoint logged, so the count of error lines covers the five
    // failing saves alone.
    Log::ClearRecent();
    for (int i = 1; i <= 5; ++i) {
        // The rounds set _DIAMOND to 101 up to 105 and add ITEM101 up to ITEM105, so each failed
        // save leaves more changes waiting.
        store->SetInt("_DIAMOND", 100 + i);
        store->SetInt("ITEM" + std::to_string(100 + i), 1);
        CHILD_CHECK(!store->Save());
    }
    // A deletion made while saves fail must be remembered as well: ITEM101 has to be missing after
    // the store is reopened, not merely now.
    store->DeleteKey("ITEM101");
    CHILD_CHECK(store->GetInt("_DIAMOND") == 105);
    CHILD_CHECK(store->HasKey("ITEM103") && !store->HasKey("ITEM101"));
    // Five failed saves may leave one error line between them, not one each.
    CHILD_CHECK(ErrorLines("prefs: cannot") == 1);

    free();
    // Nothing was set since the last failure, so this single Save has to write all the waiting
    // changes.
    CHILD_CHECK(store->Save());
    CHILD_CHECK(Log::Contains("again", LogLevel::Info));
    // Closes the store before opening it again, so the checks below read what the file holds and
    // not this object's memory.
    store.reset();
    store = SqlitePrefStore::Open(file);
    CHILD_CHECK(store->GetInt("_DIAMOND") == 105);
    CHILD_CHECK(store->GetInt("ITEM105") == 1 && !store->HasKey("ITEM101"));
    CHILD_CHECK(store->GetString("ItemLocalData") ==
                R"({"InfoList":[{"Id":101,"IsUnlock":true}]})");
    return 0;
}

TEST(SqlitePrefStoreDiskTest, FullTmpfsKeepsPlayingAndSavesOnceThereIsRoom) {
    Log::SetPrintLevel(LogLevel::Warning);
    testing::TempDir dir;
    const fs::path folder = dir.path() / "tiny";
    fs::create_directories(folder);
    const fs::path filler = folder / "filler";
    int status = InChild([&] {
        // A mount namespace of its own normally needs privilege. A new user namespace created
        // along with it grants that on systems that let ordinary users make one.
        if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            return kCannotSetUp;
        }
        // Makes the mounts private first, so the tmpfs does not spread to the namespace the child
        // came from.
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
            return kCannotSetUp;
        }
        auto fill = [&] {
            // The second call truncates the filler and writes it anew, so it also takes the room
            // the checkpoint gave back.
            int fd = open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            char block[4096] = {};
            // Block sizes halve from 4096 down to 1. A short or refused write ends the inner loop,
            // and the smaller size then tries the space that is left.
            for (std::size_t size = sizeof block; size > 0; size /= 2) {
                while (write(fd, block, size) == static_cast<ssize_t>(size)) {
                }
            }
            close(fd);
        };
        // The store is a local of FullDiskStory and is closed by the time it returns, so no file
        // is open on the tmpfs when it is unmounted.
        int result = FullDiskStory(folder, fill, [&] { fs::remove(filler); });
        umount(folder.c_str());
        return result;
    });
    if (status == kCannotSetUp) GTEST_SKIP() << "cannot mount a tmpfs here";
    EXPECT_EQ(status, 0);
    Log::SetPrintLevel(LogLevel::Info);
}

// A VFS over the default one whose writes or syncs fail on demand, for errors no tmpfs gives,
// or that runs out of room as a disk of `capacity` bytes holding the files in `disk` would.
struct FailingVfs {
    // The error code that writes return, with SQLITE_OK meaning pass them on. The state is static
    // because SQLite calls plain function pointers, which cannot carry captured variables.
    static inline int failWrites = SQLITE_OK;
    static inline int failSyncs = SQLITE_OK;
    // A negative capacity means no limit, in which case the folder is not measured at all.
    static inline sqlite3_int64 capacity = -1;
    static inline fs::path disk;

    // Adds up the files in the folder afresh on each call, so the database and the journal beside
    // it draw on the same room.
    static sqlite3_int64 Used() {
        sqlite3_int64 used = 0;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(disk, ec))
            if (entry.is_regular_file(ec)) used += static_cast<sqlite3_int64>(entry.file_size(ec));
        return used;
    }
    static bool Fits(sqlite3_file* f, int n, sqlite3_int64 offset) {
        sqlite3_int64 size = 0;
        // If the size cannot be read the write goes ahead, leaving the real file to report its own
        // error.
        if (capacity < 0 || Real(f)->pMethods->xFileSize(Real(f), &size) != SQLITE_OK) return true;
        // Only growth needs room. In an 8192-byte file, 4096 bytes at offset 4096 are an overwrite
        // and fit, while the same write at offset 8192 adds 4096 to the space used.
        return offset + n <= size || Used() + (offset + n - size) <= capacity;
    }
    // Also marks whether Install has run. Without that check a second call would find this VFS as
    // the default and make it forward to itself.
    static inline sqlite3_vfs* inner = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods methods{};

    struct File {
        // Must stay the first member: SQLite hands back a sqlite3_file pointer, which Real casts
        // to File.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static void Install() {
        if (inner) return;
        inner = sqlite3_vfs_find(nullptr);
        // The copy keeps the default's other callbacks, such as those that delete files or check
        // that they exist, so only opening is replaced.
        vfs = *inner;
        vfs.zName = "failing";
        // SQLite allocates this many bytes per file: File first, then the space the default VFS
        // needs for its own structure.
        vfs.szOsFile = static_cast<int>(sizeof(File)) + inner->szOsFile;
        vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags,
                       int* outFlags) {
            File* file = reinterpret_cast<File*>(f);
            // The address just past File is where the inner file's structure begins, inside the
            // same allocation.
            file->real = reinterpret_cast<sqlite3_file*>(file + 1);
            int rc = inner->xOpen(inner, name, file->real, flags, outFlags);
            if (rc != SQLITE_OK || !file->real->pMethods) {
                // A null pMethods tells SQLite that there is no open file to close.
                file->base.pMethods = nullptr;
                return rc;
            }
            // Copying the table keeps its version number, so SQLite sees the same abilities as in
            // the real file. The entries are then replaced because the inner functions expect
            // their own structure and must be given Real(f), not f.
            methods = *file->real->pMethods;
            methods.xClose = [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); };
            methods.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
                return Real(f)->pMethods->xRead(Real(f), b, n, o);
            };
            methods.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                // The forced error comes before the capacity check and leaves the file untouched,
                // as does a write that does not fit.
                if (failWrites != SQLITE_OK) return failWrites;
                if (!Fits(f, n, o)) return SQLITE_FULL;
                return Real(f)->pMethods->xWrite(Real(f), b, n, o);
            };
            methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 s) {
                return Real(f)->pMethods->xTruncate(Real(f), s);
            };
            methods.xSync = [](sqlite3_file* f, int flags) {
                if (failSyncs != SQLITE_OK) return failSyncs;
                return Real(f)->pMethods->xSync(Real(f), flags);
            };
            methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) {
                return Real(f)->pMethods->xFileSize(Real(f), s);
            };
            methods.xLock = [](sqlite3_file* f, int l) {
                return Real(f)->pMethods->xLock(Real(f), l);
            };
            methods.xUnlock = [](sqlite3_file* f, int l) {
                return Real(f)->pMethods->xUnlock(Real(f), l);
            };
            methods.xCheckReservedLock = [](sqlite3_file* f, int* r) {
                return Real(f)->pMethods->xCheckReservedLock(Real(f), r);
            };
            methods.xFileControl = [](sqlite3_file* f, int op, void* a) {
                return Real(f)->pMethods->xFileControl(Real(f), op, a);
            };
            methods.xSectorSize = [](sqlite3_file* f) {
                return Real(f)->pMethods->xSectorSize(Real(f));
            };
            methods.xDeviceCharacteristics = [](sqlite3_file* f) {
                return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
            };
            // Shared memory, used by the write-ahead log, is passed straight through; neither the
            // forced errors nor the capacity apply to it.
            methods.xShmMap = [](sqlite3_file* f, int page, int size, int extend,
                                 void volatile** p) {
                return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
            };
            methods.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            };
            methods.xShmBarrier = [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); };
            methods.xShmUnmap = [](sqlite3_file* f, int del) {
                return Real(f)->pMethods->xShmUnmap(Real(f), del);
            };
            // Pages handed out by mmap would bypass the reads above.
            methods.xFetch = [](sqlite3_file*, sqlite3_int64, int, void** p) {
                *p = nullptr;
                // Success with a null pointer means that no mapped page is available, and SQLite
                // then falls back to xRead.
                return SQLITE_OK;
            };
            methods.xUnfetch = [](sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; };
            file->base.pMethods = &methods;
            return SQLITE_OK;
        };
        // The 1 makes this the default VFS, so a store opened by path alone goes through it.
        // SQLite keeps the pointer, which is why vfs is static.
        sqlite3_vfs_register(&vfs, 1);
    }
};

TEST(SqlitePrefStoreDiskTest, FailingWritesKeepPlayingAndSaveOnceTheDiskRecovers) {
    struct Case {
        const char* name;
        // Points at the static setting to change. The forked child has its own copy at the same
        // address, so the change does not reach the parent.
        int* knob;
        int error;
    } cases[] = {
        {"disk full on write", &FailingVfs::failWrites, SQLITE_FULL},
        {"I/O error on write", &FailingVfs::failWrites, SQLITE_IOERR_WRITE},
        {"I/O error on fsync", &FailingVfs::failSyncs, SQLITE_IOERR_FSYNC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        // In a child, so the failing VFS never becomes the default of the test process.
        int status = InChild([&] {
            Log::SetPrintLevel(LogLevel::Warning);
            FailingVfs::Install();
            // The story calls fill twice, which is harmless here because setting the same error
            // code again changes nothing.
            return FullDiskStory(
                dir.path(), [&] { *c.knob = c.error; }, [&] { *c.knob = SQLITE_OK; });
        });
        EXPECT_EQ(status, 0);
    }
}

// The journal itself fills a small disk: left as it was, it kept the room after the first
// full save and no save of the session ever fitted again.
TEST(SqlitePrefStoreDiskTest, JournalThatFillsTheDiskIsCutSoEveryAcknowledgedSaveIsKept) {
    testing::TempDir dir;
    const fs::path file = dir.path() / "prefs.db";
    int status = InChild([&] {
        Log::SetPrintLevel(LogLevel::Error);
        FailingVfs::Install();
        FailingVfs::disk = dir.path();
        auto store = SqlitePrefStore::Open(file);
        CHILD_CHECK(store && !store->InMemory());
        // Values only grow, so the store at the end holds at least each acknowledged one.
        std::map<std::string, int> acknowledged;
        int lastAcknowledged = 0, failedAfterRoom = 0;
        auto save = [&](int i, bool roomy) {
            // Cycles through 40 keys, ITEM101 to ITEM140: i = 39 gives ITEM140 and i = 40 starts
            // over at ITEM101. Reusing keys keeps the store itself small, so it is the journal
            // that eats the room.
            const std::string key = "ITEM" + std::to_string(101 + i % 40);
            store->SetInt("_DIAMOND", i);
            store->SetInt(key, i);
            // A value whose save failed stays in the store and may be written by a later save.
            // That is why the final check accepts more than the acknowledged value.
            if (store->Save()) {
                acknowledged[key] = i;
                lastAcknowledged = i;
            } else if (roomy) {
                ++failedAfterRoom;
            }
        };
        // An ordinary disk: the journal stays far below the 4 MB it used to reach.
        for (int i = 1; i <= 300; ++i) save(i, true);
        const fs::path wal = file.string() + "-wal";
        CHILD_CHECK(fs::file_size(wal) < 400 * 1024);
        store->Checkpoint();
        // After a checkpoint the journal must be cut to nothing, not just marked for reuse, since
        // a file left at its old length would still occupy the disk.
        CHILD_CHECK(fs::file_size(wal) == 0);

        // A disk barely bigger than the store: the journal runs into the end of it.
        FailingVfs::capacity = FailingVfs::Used() + 96 * 1024;
        // Remembers the limit so that the same room can be given back after the spell without any.
        const sqlite3_int64 roomy = FailingVfs::capacity;
        // These 200 saves share 96 KiB of spare room and none may fail, so the journal's space has
        // to be won back along the way.
        for (int i = 301; i <= 500; ++i) save(i, true);
        // Someone else takes the last byte, then frees it again.
        FailingVfs::capacity = FailingVfs::Used();
        // With the capacity equal to what is used no file can grow. Saves may fail here without
        // being counted.
        for (int i = 501; i <= 540; ++i) save(i, false);
        FailingVfs::capacity = roomy;
        for (int i = 541; i <= 700; ++i) save(i, true);
        CHILD_CHECK(failedAfterRoom == 0);
        CHILD_CHECK(lastAcknowledged == 700);

        store.reset();
        // Lifted only after the store has closed, so closing too had to manage within the small
        // disk.
        FailingVfs::capacity = -1;
        store = SqlitePrefStore::Open(file);
        CHILD_CHECK(store->GetInt("_DIAMOND") == 700);
        for (const auto& [key, value] : acknowledged) CHILD_CHECK(store->GetInt(key) >= value);
        return 0;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace eng
