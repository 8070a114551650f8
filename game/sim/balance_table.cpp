/*
 * Moves run records to and from comma-separated rows, folds them into per-level, per-bot summaries
 * with pass-rate intervals, and compares two sets of runs as text. SummariseBalance is the hub:
 * its rows feed the levels table, the affordability walk and the first half of the diff, while the
 * second half of the diff goes back to the single runs and matches them by hash. The functions
 * share no mutable state, so they can be called in any order. What ties them together is the
 * column order, which the header, the row writer and the parser each spell out and must change
 * together.
 */
#include "game/sim/balance_table.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "game/sim/bot.h"

namespace {

// Must equal the number of columns in BalanceRunsHeader and BalanceRunCsv; ParseBalanceRun turns
// away rows of any other width before it indexes a field.
constexpr std::size_t kRunFields = 16;
constexpr double kZ = 1.959963984540054;  // the normal quantile of a 95 % two-sided interval

std::string Percent(double rate) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * rate);
    return text;
}

// "34-100%"
std::string Span(const BalanceLevel& l) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f-%.0f%%", 100.0 * l.passLow, 100.0 * l.passHigh);
    return text;
}

// The ends count as part of the intervals, so two that just touch still overlap.
bool Overlap(const BalanceLevel& a, const BalanceLevel& b) {
    return a.passLow <= b.passHigh && b.passLow <= a.passHigh;
}

// "46-60, 62" from sorted levels.
std::string Ranges(const std::vector<int>& levels) {
    std::string text;
    for (std::size_t i = 0; i < levels.size();) {
        // Stretch j to the end of the consecutive levels that start at i: 46, 47, 48, 50 becomes
        // "46-48, 50". The input must be ascending, and a repeated level starts a new range.
        std::size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!text.empty()) text += ", ";
        text += j == i ? std::to_string(levels[i]) : eng::Cat(levels[i], "-", levels[j]);
        i = j + 1;
    }
    return text;
}

// The first bounce whose trail digits differ, counting from 1.
int PartingBounce(const std::string& a, const std::string& b) {
    // Four digits make one bounce, and the shorter trail sets how many can be compared. "aaaabbbb"
    // against "aaaacccc" gives 2; when the shared part is equal the answer is the bounce just
    // after it.
    const std::size_t n = std::min(a.size(), b.size()) / 4;
    for (std::size_t i = 0; i < n; ++i)
        if (a.compare(4 * i, 4, b, 4 * i, 4) != 0) return static_cast<int>(i) + 1;
    return static_cast<int>(n) + 1;
}

}  // namespace

std::vector<std::string_view> SplitBalanceFields(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        // The last piece is pushed before returning, so empty text yields one empty field and a
        // trailing separator yields an empty last one. The pieces are views into the caller's text
        // and must not outlive it.
        const auto at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

namespace {

// The Wilson interval's centre and half width for `hits` of `of`.
std::pair<double, double> Wilson(int hits, int of) {
    // `of` must be above zero, which low() and high() check first. Unlike a plain p plus or minus
    // error, the interval keeps its width at p = 1: for 5 of 5 the centre is about 0.783 and the
    // half width 0.217, so the rate reads 57-100%.
    const double n = of, p = static_cast<double>(hits) / of, z2 = kZ * kZ;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = kZ / (1 + z2 / n) * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n));
    return {centre, half};
}

}  // namespace

double Rate::low() const {
    // With no runs the interval is the whole of 0 to 1, since nothing is known about the rate.
    if (of <= 0) return 0.0;
    const auto [centre, half] = Wilson(hits, of);
    return std::max(0.0, centre - half);
}

double Rate::high() const {
    if (of <= 0) return 1.0;
    const auto [centre, half] = Wilson(hits, of);
    return std::min(1.0, centre + half);
}

std::uint32_t BalanceGameSeed(int seed, int level) {
    // A fixed mix (murmur's finaliser) so a sweep's seeds read the same on every machine; kept
    // below 2^31 so `play --seed` takes it as printed.
    std::uint32_t h = static_cast<std::uint32_t>(seed) * 0x9E3779B1u ^
                      static_cast<std::uint32_t>(level) * 0x85EBCA77u;
    // Changing a shift or a multiplier here gives every case another game, so runs recorded
    // earlier would no longer be comparable with new ones.
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h & 0x7fffffffu;
}

std::string BalanceRunsHeader() {
    return "level,bot,seed,game_seed,run,result,cause,bounces,points,diamonds,revives,auto_jumps,"
           "end_z,seconds,hash,trail";
}

std::string BalanceRunCsv(const BalanceRun& r) {
    // One `result` string fills two columns: "passed" is written as passed,none and "fell" as
    // ended,fell. ParseBalanceRun folds them back into one.
    const bool passed = r.result == "passed";
    char tail[96];
    // Both values are rounded to two decimals, so a run read back from its row can differ slightly
    // from the one in memory.
    std::snprintf(tail, sizeof tail, "%.2f,%.2f", r.endZ, r.seconds);
    return eng::Cat(r.level, ",", r.bot, ",", r.seed, ",", r.gameSeed, ",", r.run, ",",
                    passed ? "passed" : "ended", ",", passed ? "none" : r.result, ",", r.bounces,
                    ",", r.points, ",", r.diamonds, ",", r.revives, ",", r.autoJumps, ",", tail,
                    ",", r.hash, ",", r.trail);
}

std::optional<BalanceRun> ParseBalanceRun(std::string_view line, std::string* error) {
    const auto f = SplitBalanceFields(line, ',');
    // `error` may be null; the reason is then dropped and the caller just gets nullopt.
    auto fail = [&](std::string why) -> std::optional<BalanceRun> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (f.size() != kRunFields)
        return fail(eng::Cat("a runs.csv row has ", kRunFields, " fields, this one ", f.size()));
    BalanceRun r;
    // The name is kept as spelled in the row, and grouping later compares that exact text.
    r.bot = std::string(f[1]);
    if (!ParseBotChoice(r.bot)) return fail("unknown bot \"" + r.bot + "\"");
    if (f[5] != "passed" && f[5] != "ended")
        return fail("result is passed or ended, not \"" + std::string(f[5]) + "\"");
    r.result = f[5] == "passed" ? "passed" : std::string(f[6]);
    if (r.result != "passed" && r.result != "fell" && r.result != "thorns" && r.result != "timeout")
        return fail("unknown end cause \"" + std::string(f[6]) + "\"");
    // Read as a double because it holds each 32-bit unsigned value exactly, which an int does not.
    double gameSeed = 0.0;
    if (!eng::ParseWhole(f[0], r.level) || !eng::ParseWhole(f[2], r.seed) ||
        !eng::ParseWhole(f[3], gameSeed) || !eng::ParseWhole(f[4], r.run) ||
        !eng::ParseWhole(f[7], r.bounces) || !eng::ParseWhole(f[8], r.points) ||
        !eng::ParseWhole(f[9], r.diamonds) || !eng::ParseWhole(f[10], r.revives) ||
        !eng::ParseWhole(f[11], r.autoJumps) || !eng::ParseWhole(f[12], r.endZ) ||
        !eng::ParseWhole(f[13], r.seconds))
        return fail("a number field is not a number");
    // The range must be checked before the cast below, as converting an out-of-range double to an
    // integer is undefined. A NaN is caught too, since it differs from its own floor.
    if (gameSeed < 0 || gameSeed > 4294967295.0 || gameSeed != std::floor(gameSeed))
        return fail("game_seed is a whole number from 0 to 4294967295");
    r.gameSeed = static_cast<std::uint32_t>(gameSeed);
    r.hash = std::string(f[14]);
    r.trail = std::string(f[15]);
    // PartingBounce steps through the trail four characters at a time, hence the length rule. An
    // empty trail is accepted. The cast to unsigned char matters because isxdigit is undefined for
    // negative char values.
    if (r.trail.size() % 4 != 0 || !std::all_of(r.trail.begin(), r.trail.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        }))
        return fail("trail is hex digits, four a bounce");
    return r;
}

std::vector<BalanceLevel> SummariseBalance(const std::vector<BalanceRun>& runs) {
    // Bots are numbered by first appearance and the number, not the name, goes into the map key.
    // With perfect seen before idle, perfect is 0 and sorts first within each level, though idle
    // comes first in the alphabet.
    std::vector<std::string> bots;
    for (const auto& r : runs)
        if (std::find(bots.begin(), bots.end(), r.bot) == bots.end()) bots.push_back(r.bot);
    std::map<std::pair<int, std::size_t>, std::vector<const BalanceRun*>> groups;
    for (const auto& r : runs) {
        const auto b =
            static_cast<std::size_t>(std::find(bots.begin(), bots.end(), r.bot) - bots.begin());
        // A group comes into being with its first run, so none is empty and the median and the
        // mean below can divide without a check. The pointers refer into `runs`, which must stay
        // unchanged meanwhile.
        groups[{r.level, b}].push_back(&r);
    }
    std::vector<BalanceLevel> levels;
    for (const auto& [key, group] : groups) {
        BalanceLevel l;
        l.level = key.first;
        l.bot = bots[key.second];
        l.runs = static_cast<int>(group.size());
        std::vector<int> bounces;
        double diamonds = 0.0;
        for (const BalanceRun* r : group) {
            l.passed += r->result == "passed";
            l.fell += r->result == "fell";
            l.thorns += r->result == "thorns";
            l.timeouts += r->result == "timeout";
            l.revives += r->revives;
            bounces.push_back(r->bounces);
            diamonds += r->diamonds;
        }
        std::sort(bounces.begin(), bounces.end());
        const std::size_t n = bounces.size();
        // An even count takes the mean of the middle two: 4, 7, 9, 20 gives 8. This relies on the
        // sort just above.
        l.medianBounces = n % 2 ? bounces[n / 2] : 0.5 * (bounces[n / 2 - 1] + bounces[n / 2]);
        const Rate pass{l.passed, l.runs};
        l.passRate = pass.value();
        l.passLow = pass.low();
        l.passHigh = pass.high();
        l.meanDiamonds = diamonds / l.runs;
        levels.push_back(l);
    }
    return levels;
}

std::string BalanceLevelsCsv(const std::vector<BalanceLevel>& levels) {
    std::string csv =
        "level,bot,runs,pass_rate,pass_low,pass_high,median_bounces,fell,thorns,timeout,"
        "mean_diamonds,revives\n";
    for (const auto& l : levels) {
        char nums[96];
        std::snprintf(nums, sizeof nums, "%.3f,%.3f,%.3f,%.1f", l.passRate, l.passLow, l.passHigh,
                      l.medianBounces);
        char mean[32];
        std::snprintf(mean, sizeof mean, "%.2f", l.meanDiamonds);
        csv += eng::Cat(l.level, ",", l.bot, ",", l.runs, ",", nums, ",", l.fell, ",", l.thorns,
                        ",", l.timeouts, ",", mean, ",", l.revives, "\n");
    }
    return csv;
}

std::vector<std::string> BalanceBots(const std::vector<BalanceLevel>& levels) {
    std::vector<std::string> bots;
    for (const auto& l : levels)
        if (std::find(bots.begin(), bots.end(), l.bot) == bots.end()) bots.push_back(l.bot);
    return bots;
}

std::optional<int> RunsToAfford(const std::vector<BalanceLevel>& levels, std::string_view bot,
                                int price) {
    // Keyed by level so the walk climbs in ascending order whatever the order of `levels`; if a
    // level occurs twice for the bot, the later row wins.
    std::map<int, const BalanceLevel*> byLevel;
    for (const auto& l : levels)
        if (l.bot == bot) byLevel[l.level] = &l;
    if (byLevel.empty()) return std::nullopt;
    // Say level 1 earns 30 a run and passes 80 %, level 2 earns 20 and passes 20 %, and the price
    // is 80. One run on level 1 saves 30, then three on level 2 reach 50, 70 and 90, so the answer
    // is 4. A price of 0 needs 0 runs.
    double saved = 0.0;
    int runs = 0;
    auto at = byLevel.begin();
    // A player who keeps failing a level keeps playing it; give up once nothing more is earned.
    while (saved < price && runs < 100000) {
        const BalanceLevel& l = *at->second;
        // Both conditions matter: a level that earns nothing but is usually passed is still worth
        // a run, because it leads to the next one.
        if (l.meanDiamonds <= 0.0 && l.passRate < 0.5) return std::nullopt;
        saved += l.meanDiamonds;
        ++runs;
        if (l.passRate >= 0.5) {
            auto next = std::next(at);
            // A gap in the levels ends the climb just as the last level does. The run just played
            // still counts, so a price it covers is met.
            if (next == byLevel.end() || next->first != l.level + 1) {
                if (saved < price) return std::nullopt;
                break;
            }
            at = next;
        }
    }
    // The loop can also end at its run limit with too little saved, which is reported as not
    // affordable.
    return saved >= price ? std::optional<int>(runs) : std::nullopt;
}

std::string BalanceDiff(const std::vector<BalanceRun>& beforeRuns,
                        const std::vector<BalanceRun>& afterRuns) {
    const auto before = SummariseBalance(beforeRuns);
    const auto after = SummariseBalance(afterRuns);
    struct Change {
        const BalanceLevel *from, *to;
    };
    // Holds pointers into `before` and `after`, so those two must not be modified while it is in
    // use. A level and bot present on one side alone is left out.
    std::vector<Change> changes;
    for (const auto& a : after)
        for (const auto& b : before)
            if (a.level == b.level && a.bot == b.bot && std::fabs(a.passRate - b.passRate) >= 0.01)
                changes.push_back({&b, &a});
    // Stable, so changes of equal size stay in level order and then bot order.
    std::stable_sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
        return std::fabs(x.to->passRate - x.from->passRate) >
               std::fabs(y.to->passRate - y.from->passRate);
    });
    std::string text;
    for (const auto& c : changes) {
        char line[256];
        // The c_str() pointers come from temporaries that live until the end of this statement, so
        // the strings must be built inside the call or be kept in named variables.
        std::snprintf(
            line, sizeof line, "level %d %s: %s by %.0f points (pass %s -> %s)%s\n", c.to->level,
            c.to->bot.c_str(), c.to->passRate < c.from->passRate ? "harder" : "easier",
            100.0 * std::fabs(c.to->passRate - c.from->passRate), Percent(c.from->passRate).c_str(),
            Percent(c.to->passRate).c_str(),
            Overlap(*c.from, *c.to) ? eng::Cat(" - not shown: the 95% intervals ", Span(*c.from),
                                               " and ", Span(*c.to), " overlap")
                                          .c_str()
                                    : "");
        text += line;
    }

    // The same case and run on both sides, played differently. One change of a run can show on
    // many levels (a lane the levels share): count each distinct change once.
    using Key = std::tuple<int, std::string, int, int>;
    // Indexes the old runs by case and run number; when a key repeats, the later run replaces the
    // earlier one.
    std::map<Key, const BalanceRun*> old;
    for (const auto& r : beforeRuns) old[{r.level, r.bot, r.seed, r.run}] = &r;
    struct Moved {
        const BalanceRun *from, *to;
        std::vector<int> levels;
    };
    std::vector<Moved> moved;
    int changed = 0;
    for (const auto& r : afterRuns) {
        const auto it = old.find({r.level, r.bot, r.seed, r.run});
        // A run with no counterpart in the old sweep is not counted as changed, and equal hashes
        // mean the path stayed the same.
        if (it == old.end() || it->second->hash == r.hash) continue;
        ++changed;
        // Two changes are the same when both the old and the new hash agree. If a run changes
        // alike on levels 46 to 60, that is 15 changed runs but one distinct entry, shown with the
        // seed and run number of the first one met.
        auto same = std::find_if(moved.begin(), moved.end(), [&](const Moved& m) {
            return m.from->hash == it->second->hash && m.to->hash == r.hash;
        });
        if (same == moved.end()) {
            moved.push_back({it->second, &r, {}});
            // push_back may move the vector's storage, so the iterator has to be taken again
            // before it is used.
            same = std::prev(moved.end());
        }
        same->levels.push_back(r.level);
    }
    if (changes.empty() && changed == 0) return "no level changed\n";
    // Pass rates can move without a matched run changing, for instance when the new sweep has
    // extra seeds.
    if (changed == 0) return text + "no run changed its path\n";
    text += eng::Cat(changed, changed == 1 ? " run" : " runs", " changed, ", moved.size(),
                     " distinct:\n");
    for (Moved& m : moved) {
        // The runs may come in any order, and Ranges needs the levels ascending.
        std::sort(m.levels.begin(), m.levels.end());
        text += eng::Cat("  ", m.to->bot, " seed ", m.to->seed, " run ", m.to->run, " on level",
                         m.levels.size() == 1 ? " " : "s ", Ranges(m.levels), ": ", m.from->result,
                         " at bounce ", m.from->bounces, " -> ", m.to->result, " at bounce ",
                         m.to->bounces, "; parts from the old run at bounce ",
                         PartingBounce(m.from->trail, m.to->trail), "\n");
    }
    return text;
}
