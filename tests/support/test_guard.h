#pragma once
// Linked into every test program. A failed SKY_CHECK fails the running test; in the end-to-end
// program any error log line does too. A test that provokes one on purpose says so first:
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

}  // namespace skytest
