/*
 * Turns failed checks and error log lines into failures of the running GoogleTest test. A
 * listener, added during static initialisation, hooks the check handler and the log observer as a
 * test starts. Both hooks consult one mutex-guarded list of expected substrings, which ExpectError
 * and AllowError objects fill for the length of their scope. A matching line is counted and let
 * through; others fail the test.
 */
#include "support/test_guard.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/log.h"

namespace skytest {
namespace {

constexpr std::string_view kCheckPrefix = "check failed: ";

struct Expectation {
    int id;
    std::string needle;
    int seen = 0;
};

struct State {
    std::mutex mutex;
    bool inTest = false;
    int nextId = 1;
    std::vector<Expectation> expected;
};

// Built on first use, so it is ready whenever another static object needs it.
State& S() {
    static State state;
    return state;
}

// True if an expectation takes the line; counts it.
bool Expected(std::string_view line) {
    std::lock_guard lock(S().mutex);
    // The earliest matching entry takes the line, so with overlapping needles later ones are not
    // counted.
    for (Expectation& e : S().expected) {
        if (line.find(e.needle) != std::string_view::npos) {
            ++e.seen;
            return true;
        }
    }
    return false;
}

bool InTest() {
    std::lock_guard lock(S().mutex);
    return S().inTest;
}

void OnCheckFailed(std::string_view message) {
    // InTest releases the mutex before Expected takes it; std::mutex cannot be locked twice by one
    // thread.
    if (!InTest() || Expected(message)) return;
    ADD_FAILURE() << message;
}

void OnLogLine(const eng::LogLine& line) {
    if (line.level != eng::LogLevel::Error || !InTest()) return;
    // A failed check reports itself through the handler.
    if (std::string_view(line.text).substr(0, kCheckPrefix.size()) == kCheckPrefix) return;
    if (Expected(line.text)) return;
    ADD_FAILURE() << "unexpected error log line: " << line.text;
}

class Guard final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        {
            std::lock_guard lock(S().mutex);
            S().inTest = true;
            S().expected.clear();
        }
        eng::SetCheckHandler(OnCheckFailed);
        eng::Log::SetObserver(OnLogLine);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // The check handler stays installed, but with inTest false it reports nothing.
        eng::Log::SetObserver(nullptr);
        std::lock_guard lock(S().mutex);
        S().inTest = false;
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Guard);
    return true;
}();

int Add(std::string needle) {
    std::lock_guard lock(S().mutex);
    const int id = S().nextId++;
    S().expected.push_back({id, std::move(needle)});
    return id;
}

Expectation Take(int id) {
    std::lock_guard lock(S().mutex);
    auto& list = S().expected;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->id == id) {
            Expectation mine = *it;
            list.erase(it);
            return mine;
        }
    }
    return {};
}

}  // namespace

ExpectError::ExpectError(std::string needle) : mId(Add(std::move(needle))) {}

ExpectError::~ExpectError() {
    const Expectation mine = Take(mId);
    EXPECT_GT(mine.seen, 0) << "expected an error log line containing \"" << mine.needle << "\"";
}

AllowError::AllowError(std::string needle) : mId(Add(std::move(needle))) {}

AllowError::~AllowError() { Take(mId); }

}  // namespace skytest
