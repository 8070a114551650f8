// The store file itself: the input is the bytes of prefs.db in a fresh data folder. The store
// must open on disk whatever the file holds, and the game must start on it and keep what the
// store could read.
#include <unistd.h>

#include <fstream>

#include "engine/prefs/sqlite_pref_store.h"
#include "game_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("skyhop-fuzz-store-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "prefs.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    fuzz::Holdings before;
    {
        auto store = eng::SqlitePrefStore::Open(folder / "prefs.db");
        FUZZ_CHECK(store != nullptr);
        FUZZ_CHECK(!store->InMemory());  // the folder is writable: a bad file is set aside
        before = fuzz::Holdings::Read(*store);
    }
    {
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
