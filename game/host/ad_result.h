#pragma once
// The outcome of an advertisement, carried in the payload of Revive and Ad_Fail.
#include <cstdint>

enum class AdResult : std::int32_t { NoReady = -1, Failed = 0, Skipped = 1, Finished = 2 };
