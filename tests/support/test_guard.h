#pragma once
// Linked into every test program. A failed SKY_CHECK fails the running test, and so does any
// error log line. A test that provokes one on purpose says so first:
//
//   skytest::ExpectError expected("no preference store");
//   ...code that must log it...
//
// and the expectation fails the test if nothing matching was logged by the end of its scope.
#include <string>

namespace skytest {

class ExpectError {
public:
    explicit ExpectError(std::string needle);
    ~ExpectError();
    ExpectError(const ExpectError&) = delete;
    ExpectError& operator=(const ExpectError&) = delete;

private:
    int mId;
};

// Lets error lines containing `needle` pass without asking for one: for a fixture whose code
// runs without a part of the game that logs each time it is missed (screens made without the
// run's sound centre). A test of that error uses ExpectError.
class AllowError {
public:
    explicit AllowError(std::string needle);
    ~AllowError();
    AllowError(const AllowError&) = delete;
    AllowError& operator=(const AllowError&) = delete;

private:
    int mId;
};

}  // namespace skytest
