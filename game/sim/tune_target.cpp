/*
 * Reads a target curve from text and scores a sweep's pass rates against it. ParseTuneTarget
 * stores each skill under the name BotChoiceName gives it, and TuneDistance finds the sweep's
 * entry by level and that exact name. The first bad row ends the parse with no points returned.
 */
#include "game/sim/tune_target.h"

#include <cmath>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "game/sim/bot.h"

std::optional<std::vector<TunePoint>> ParseTuneTarget(std::string_view text, std::string* error) {
    std::vector<TunePoint> points;
    std::istringstream in{std::string(text)};
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& why) -> std::optional<std::vector<TunePoint>> {
        if (error) *error = eng::Cat("line ", number, ": ", why);
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        // A header is accepted on the first line only; lower down it is read as a row and fails.
        if (number == 1 && line.rfind("level", 0) == 0) continue;
        // Without a first comma the second search starts at npos and finds nothing. In 10,0.5,0.8
        // the commas are at 2 and 6, so the skill is the 3 characters from index 3.
        const auto a = line.find(','), b = line.find(',', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos || line.find(',', b + 1) != line.npos)
            return fail("a target row is level,skill,pass_rate");
        TunePoint p;
        const std::string_view row = line;
        if (!eng::ParseWhole(row.substr(0, a), p.level) || p.level < 1)
            return fail("the level is a whole number from 1");
        const std::string_view skill = row.substr(a + 1, b - a - 1);
        double s = 0.0;
        std::optional<BotChoice> bot = eng::ParseWhole(skill, s)
                                           ? ParseBotChoice("skill=" + std::string(skill))
                                           : ParseBotChoice(skill);
        if (!bot) return fail("the skill is a number 0 < S <= 1 or a bot's name");
        p.bot = BotChoiceName(*bot);
        if (!eng::ParseWhole(row.substr(b + 1), p.passRate) || p.passRate < 0.0 || p.passRate > 1.0)
            return fail("the pass rate is a number from 0 to 1");
        points.push_back(p);
    }
    if (points.empty()) {
        if (error) *error = "no target rows";
        return std::nullopt;
    }
    return points;
}

double TuneDistance(const std::vector<TunePoint>& target, const std::vector<BalanceLevel>& levels) {
    double sum = 0.0;
    for (const TunePoint& p : target) {
        double rate = 0.0;
        // There is no early exit: if the sweep lists a level and bot twice, the last entry counts.
        for (const BalanceLevel& l : levels)
            if (l.level == p.level && l.bot == p.bot) rate = l.passRate;
        sum += (rate - p.passRate) * (rate - p.passRate);
    }
    // Two points, one met exactly and one off by 0.1, give 100 * sqrt(0.01 / 2), about 7.07.
    return target.empty() ? 0.0 : 100.0 * std::sqrt(sum / static_cast<double>(target.size()));
}
