#pragma once
// A target curve for `skyhop-sim tune`: the pass rates wanted of chosen skills on chosen levels,
// and how far a sweep is from it.
//
//   level,skill,pass_rate
//   10,0.5,0.8          skill as a number 0 < S <= 1 or a bot's name; the rate from 0 to 1
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/sim/balance_table.h"

struct TunePoint {
    int level = 0;
    std::string bot;  // "skill=0.5"
    double passRate = 0.0;
};
// Null with `error` ("line 3: ...") for a file that is not a target.
std::optional<std::vector<TunePoint>> ParseTuneTarget(std::string_view text, std::string* error);

// Root mean square of (pass rate - wanted) in points over the target; a point the sweep has no
// level for counts as a pass rate of 0.
double TuneDistance(const std::vector<TunePoint>& target, const std::vector<BalanceLevel>& levels);
