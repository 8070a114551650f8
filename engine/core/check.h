#pragma once
// Programmer errors: a broken contract between parts of the code, never bad outside input (that
// gets a log line and its documented fallback).
//
//   if (!SKY_CHECK(node, "UIStart: no node \"TxtLevel\" in Prefab/UI/UIStart",
//                  "add it to the template or drop the reference")) return;
//
// A failed check logs an error with what is wrong, how to fix it and where, then calls the
// failure handler: a debug build stops there (abort), a release build goes on with the caller's
// fallback, and the test programs install a handler that fails the running test. The macro
// evaluates to the condition, so the caller's fallback follows it.
#include <string_view>

namespace eng {

// Receives the whole logged message of a failed check.
using CheckHandler = void (*)(std::string_view message);

// Replaces the failure handler and returns the previous one; null restores the build's default.
CheckHandler SetCheckHandler(CheckHandler handler);

// Logs and reports a failed check; always returns false. Called by SKY_CHECK.
bool CheckFailed(std::string_view what, std::string_view fix, const char* file, int line);

}  // namespace eng

#define SKY_CHECK(cond, what, fix) \
    (static_cast<bool>(cond) || ::eng::CheckFailed((what), (fix), __FILE__, __LINE__))
