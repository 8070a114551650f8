// A saved write must survive the process being killed at any moment, and the store must open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/prefs/sqlite_pref_store.h"
#include "tests/unit/engine/prefs/temp_dir.h"

namespace eng {
namespace {

std::string TextFor(int i) { return "value " + std::to_string(i) + " ✓"; }

// Child: continues the counter where the last run stopped, acknowledging each saved step.
[[noreturn]] void WriterLoop(const std::filesystem::path& file, int ackFd) {
    auto store = SqlitePrefStore::Open(file);
    if (!store || store->InMemory()) _exit(2);
    for (int i = store->GetInt("next", 0);; ++i) {
        store->SetInt("k" + std::to_string(i), i);
        store->SetString("s" + std::to_string(i), TextFor(i));
        store->SetInt("next", i + 1);
        if (!store->Save()) _exit(3);
        if (write(ackFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// The last acknowledgement the child managed to send, or `previous` if none.
int LastAcknowledged(int fd, int previous) {
    int last = previous, value = 0;
    while (read(fd, &value, sizeof value) == sizeof value) last = value;
    return last;
}

TEST(SqlitePrefStoreKillTest, AcknowledgedWritesSurviveSigkill) {
    Log::SetPrintLevel(LogLevel::Error);
    testing::TempDir dir;
    const std::filesystem::path file = dir.path() / "prefs.db";
    std::mt19937 rng(20240305);
    std::uniform_int_distribution<int> delayUs(500, 6000);
    constexpr int kKills = 200;

    int acknowledged = -1;
    for (int round = 0; round < kKills; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            WriterLoop(file, fds[1]);
        }
        close(fds[1]);
        int first = acknowledged;
        if (round % 2 == 1) {
            // Odd rounds kill inside the write loop; even ones may land in open or recovery.
            pollfd ready{fds[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 20000), 1) << "round " << round << ": child never saved";
            ASSERT_EQ(read(fds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first))
                << "round " << round << ": child died before its first save";
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Any other ending means the child failed on its own (open, save or pipe).
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "round " << round << ": child exited with " << WEXITSTATUS(status);
        acknowledged = LastAcknowledged(fds[0], first);
        close(fds[0]);

        Log::ClearRecent();
        auto store = SqlitePrefStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_FALSE(store->InMemory());
        ASSERT_FALSE(Log::Contains("not a usable store", LogLevel::Error)) << "round " << round;
        ASSERT_GE(store->GetInt("next", 0), acknowledged + 1) << "round " << round;
        for (int i = 0; i <= acknowledged; ++i) {
            ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), i) << "round " << round;
            ASSERT_EQ(store->GetString("s" + std::to_string(i)), TextFor(i)) << "round " << round;
        }
    }
    std::printf("%d kills, %d saves acknowledged\n", kKills, acknowledged + 1);
    Log::SetPrintLevel(LogLevel::Info);
}

}  // namespace
}  // namespace eng
