/*
 * Plays each pair of bot and seed as one simulated player, day by day, and turns the days into a
 * CSV table and an HTML page. The command forks a process per player; the child plays, writes its
 * days to a numbered part file and exits, and the parent reads the parts back once the children
 * are gone. Row and ParseDay are the two ends of that hand-over and have to agree on the fields.
 * Within a day, each session launches the game, plays its runs and then shops. The page reduces
 * the seeds of a bot to medians.
 */
#include "game/sim/balance_economy.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "engine/core/date_time.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "game/data/item_catalog.h"
#include "game/data/unlock_rule.h"
#include "game/data/util.h"
#include "game/sim/balance_report.h"
#include "game/sim/balance_sweep.h"
#include "game/sim/bot.h"
#include "game/sim/play_session.h"
#include "game/sim/session_command.h"
#include "game/sim/ui_driver.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kName = "skyhop-sim balance economy";

// The nested sweep is filled by the sweep's own option parser, so bots, seeds, ads and the output
// folder are written the same way in both commands.
struct Options {
    int days = 28, sessions = 3, runsPerSession = 3, jobs = 1;
    BalanceSweep sweep;  // bots, seeds, ads, out
};

int Usage(std::ostream& err, const std::string& why) {
    err << kName << ": " << why
        << "\nusage: skyhop-sim balance economy [--days 28] [--bots skill=0.3,perfect] [--seeds "
           "1-3]\n"
           "                                  [--sessions-per-day 3] [--runs-per-session 3]\n"
           "                                  [--ads SETTINGS] [--jobs N] --out DIR\n";
    return 2;
}

// One player's weeks: sessions spread over the waking day, each starting the game afresh so the
// lobby's daily gift, calendar and online timer see them as a person's.
bool Owned(const PricedItem& item) {
    // Any kind other than "role" is looked up as a platform, and an id the catalog does not hold
    // counts as not owned.
    const ShopItemType shop = item.what == "role" ? ShopItemType::Role : ShopItemType::Platform;
    const ItemInfo* row = FindCatalogItem(shop, item.id);
    return row && UnlockRule::IsUnlock(shop, *row);
}

// An empty name means that no screen is up. BackToLobby lists no way out for it and gives up.
std::string TopName() {
    const UIBase* top = UiDriver::TopScreen();
    return top ? top->node().name() : "";
}

// Back to the lobby from whatever the shopping left on top (a task's gift box comes up over the
// shop when the lobby gives way to it); false when it cannot get there.
bool BackToLobby(PlaySession& session, std::string& why) {
    // A closed gift box is opened first, as a player would.
    static const std::map<std::string, std::vector<std::string>, std::less<>> kWayOut = {
        {"UIGiftBox", {"UIGiftBox.OnBtnOpenBox", "UIGiftBox.OnBtnThanks"}},
        {"UIItemDetail", {"UIItemDetail.OnBtnClose"}},
        {"UIRoleShop", {"UIRoleShop.OnCloseShop"}},
        {"UIPlatformShop", {"UIPlatformShop.OnCloseShop"}},
    };
    // Each try lets a simulated second pass before it looks, so a change of screen begun by the
    // last press has time to show. Screens can lie over one another, so several presses may be
    // needed.
    for (int tries = 0; tries < 8; ++tries) {
        session.Seconds(1.0);
        const std::string top = TopName();
        if (top == UIManager::kLobbyScreen) return true;
        const auto way = kWayOut.find(top);
        if (way == kWayOut.end()) {
            why = "no way back to the lobby from " + top;
            return false;
        }
        bool pressed = false;
        // Handlers are tried in order until one press works: for a gift box OnBtnOpenBox goes
        // first, and OnBtnThanks is pressed only when that fails. A failed press may leave its
        // text in why even if the next one works, so why counts only when false is returned.
        for (const std::string& handler : way->second) {
            const auto steps = ParseSessionSteps("press " + handler, &why);
            std::vector<RunReport> none;
            if (steps && RunSessionSteps(session, *steps, none, &why)) {
                pressed = true;
                break;
            }
        }
        if (!pressed) return false;
    }
    why = "still not in the lobby after 8 tries";
    return false;
}

// At a session's end the player buys what they can afford, the cheapest first, in the real
// shops (a bought role or platform is worn at once).
bool Shop(PlaySession& session, const std::vector<PricedItem>& priced, std::vector<int>& bought,
          std::string& error) {
    // The list is sorted by price and the balance is read afresh for each item, so the first one
    // out of reach ends the shopping. With 250 diamonds and prices 100, 100 and 300, the first two
    // are bought and the walk stops at the third with 50 left.
    for (const PricedItem& item : priced) {
        if (Owned(item)) continue;
        if (Util::GetDiamond() < item.price) return true;
        // Whatever the lobby brings up as it comes back (a task's gift box) is seen to first.
        if (!BackToLobby(session, error)) return false;
        const std::string shop = item.what == "role" ? "UIRoleShop" : "UIPlatformShop";
        // For a role with id 7 this opens the role shop from the lobby, taps item 7 and presses
        // buy. The closing expect-screen fails the script when something other than the shop is on
        // top afterwards.
        const std::string script = eng::Cat(
            "press UIStart.", item.what == "role" ? "OnOpenRoleShop" : "OnOpenPlatformShop",
            "; tap-item ", item.id, "; press UIItemDetail.OnBtnBuy; expect-screen ", shop);
        std::string why;
        const auto steps = ParseSessionSteps(script, &why);
        std::vector<RunReport> none;
        const bool done = steps && RunSessionSteps(session, *steps, none, &why);
        if (!BackToLobby(session, error)) {
            // why tells how the purchase steps failed and error how the way back failed; the
            // message carries both because the first may explain the second.
            error = eng::Cat("buying ", item.what, " ", item.id, ": ", why, "; ", error);
            return false;
        }
        // Interrupted (a gift box over the shop): the next session tries again.
        if (!done || !Owned(item)) return true;
        bought.push_back(item.id);
    }
    return true;
}

// Diamonds, ownership and the top screen are read through calls that take no session, so this
// counts on a single live session in the process. On failure, days keeps the days completed before
// it.
bool PlayPlayer(const Options& o, const BotChoice& choice, int seed, const std::string& assetRoot,
                const std::vector<PricedItem>& catalog, std::vector<EconomyDay>& days,
                std::string& error) {
    // Items without a price are left out of the shopping, but the count of owned items below still
    // walks the full catalog.
    std::vector<PricedItem> priced;
    for (const PricedItem& item : catalog)
        if (item.price > 0) priced.push_back(item);
    // A stable sort keeps equal prices in catalog order, so the order of buying does not vary
    // between players or builds.
    std::stable_sort(priced.begin(), priced.end(),
                     [](const PricedItem& a, const PricedItem& b) { return a.price < b.price; });
    PlaySession::Options options;
    options.assetRoot = assetRoot;
    options.seed = BalanceGameSeed(seed, 0);
    options.ads = o.sweep.ads;
    options.clock = eng::DateTime::ParseIso8601("2027-01-04T09:00:00");
    PlaySession session(options);
    // The bot's seed is computed from the game's, so the same bot and seed number set up the same
    // player again. Adding 1 keeps it from being 0 when the game's seed is 0.
    Bot bot(choice, options.seed * 2654435761u + 1u);
    const std::string name = BotChoiceName(choice);
    // Sessions are spread over half a day. Three of them give 12 / 24 / 3 = 1/6 day, or 4 hours,
    // between starts.
    const double gap = 12.0 / 24.0 / std::max(1, o.sessions);  // days between sessions
    for (int day = 1; day <= o.days; ++day) {
        EconomyDay row{.bot = name, .seed = seed, .day = day};
        for (int s = 0; s < o.sessions; ++s) {
            // The first session of day 1 uses the game as just built; each later one relaunches
            // it. With three sessions the night is 1 - 2/6 = 2/3 day, so 16 + 4 + 4 hours add up
            // to one day per round.
            if (day > 1 || s > 0) session.Relaunch(s == 0 ? 1.0 - gap * (o.sessions - 1) : gap);
            if (!SettleAfterLaunch(session)) {
                error = eng::Cat(name, " seed ", seed, " day ", day, ": no screen after launch");
                return false;
            }
            for (int r = 0; r < o.runsPerSession; ++r) {
                const auto report = session.PlayRun(bot, &error);
                if (!report) {
                    error = eng::Cat(name, " seed ", seed, " day ", day, ": ", error);
                    return false;
                }
                ++row.runs;
                row.passed += report->result == "passed";
            }
            if (!Shop(session, priced, row.bought, error)) {
                error = eng::Cat(name, " seed ", seed, " day ", day, ": ", error);
                return false;
            }
        }
        // Taken after the last session's shopping, so the balance is what is left once the day's
        // purchases are paid for.
        row.diamonds = Util::GetDiamond();
        row.level = session.prefs().GetInt("ENDLESS_LEVEL", 1);
        for (const PricedItem& item : catalog) row.owned += Owned(item);
        days.push_back(row);
    }
    return true;
}

// Ids are joined with spaces because commas separate the fields: buying 4 and then 9 ends the row
// with "4 9", and buying nothing ends it with a bare comma.
std::string Row(const EconomyDay& d) {
    std::string bought;
    for (int id : d.bought) bought += (bought.empty() ? "" : " ") + std::to_string(id);
    return eng::Cat(d.bot, ",", d.seed, ",", d.day, ",", d.diamonds, ",", d.owned, ",", d.level,
                    ",", d.runs, ",", d.passed, ",", bought, "\n");
}

// Reads one line written by Row, without its newline. A wrong number of fields, an unknown bot
// name or a number that does not parse gives nullopt.
std::optional<EconomyDay> ParseDay(std::string_view line) {
    std::vector<std::string> f;
    std::stringstream in{std::string(line)};
    for (std::string part; std::getline(in, part, ',');) f.push_back(part);
    EconomyDay d;
    if (f.size() == 8) f.emplace_back();  // getline leaves no field after a trailing comma
    if (f.size() != 9 || !ParseBotChoice(f[0]) || !eng::ParseWhole(f[1], d.seed) ||
        !eng::ParseWhole(f[2], d.day) || !eng::ParseWhole(f[3], d.diamonds) ||
        !eng::ParseWhole(f[4], d.owned) || !eng::ParseWhole(f[5], d.level) ||
        !eng::ParseWhole(f[6], d.runs) || !eng::ParseWhole(f[7], d.passed))
        return std::nullopt;
    d.bot = f[0];
    std::stringstream ids(f[8]);
    for (int id = 0; ids >> id;) d.bought.push_back(id);
    return d;
}

// Takes a copy because it sorts. An even count averages the middle two, so 2, 3, 7, 10 gives 5,
// and an empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Names come out in order of first appearance, which settles the colour of each bot's line and the
// order of the table's columns.
std::vector<std::string> Bots(const std::vector<EconomyDay>& days) {
    std::vector<std::string> bots;
    for (const auto& d : days)
        if (std::find(bots.begin(), bots.end(), d.bot) == bots.end()) bots.push_back(d.bot);
    return bots;
}

// The median over seeds of one value per day, a line per bot.
std::vector<PlotLine> PerDay(const std::vector<EconomyDay>& days,
                             double (*value)(const EconomyDay&)) {
    std::vector<PlotLine> lines;
    for (const std::string& bot : Bots(days)) {
        // The map sorts the days, so a line runs from left to right whatever the order of the
        // rows. A player that stopped early adds nothing to later days, whose medians then rest on
        // fewer seeds.
        std::map<int, std::vector<double>> byDay;
        for (const auto& d : days)
            if (d.bot == bot) byDay[d.day].push_back(value(d));
        PlotLine line{.name = bot, .points = {}};
        for (const auto& [day, values] : byDay)
            line.points.push_back({static_cast<double>(day), Median(values)});
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace

std::string EconomyCsv(const std::vector<EconomyDay>& days) {
    // The names follow the order in which Row writes the fields. A new column has to go into both,
    // and into the field count and indices of ParseDay.
    std::string csv = "bot,seed,day,diamonds,owned,level,runs,passed,bought\n";
    for (const auto& d : days) csv += Row(d);
    return csv;
}

std::optional<int> BoughtDay(const std::vector<EconomyDay>& days, const std::string& bot, int id) {
    std::map<int, int> first;  // seed -> day
    std::map<int, bool> seeds;
    // The first matching row of a seed is kept, so the days of a seed have to come in ascending
    // order.
    for (const auto& d : days) {
        if (d.bot != bot) continue;
        seeds[d.seed] = true;
        if (std::find(d.bought.begin(), d.bought.end(), id) != d.bought.end() &&
            !first.contains(d.seed))
            first[d.seed] = d.day;
    }
    // With three seeds, one buyer gives 2 < 3 and no day, while two buyers give 4 and go on.
    if (seeds.empty() || first.size() * 2 < seeds.size()) return std::nullopt;
    // Seeds that never get there count as later than any that do.
    std::vector<double> when;
    for (const auto& [seed, _] : seeds) when.push_back(first.contains(seed) ? first[seed] : 1e9);
    const double m = Median(when);
    if (m >= 1e9) return std::nullopt;
    // A median between two days is rounded up: days 4 and 5 give 4.5, reported as day 5.
    return static_cast<int>(std::ceil(m));
}

std::string EconomyHtml(const std::vector<EconomyDay>& days, const std::vector<PricedItem>& items) {
    std::ostringstream html;
    html << "<p>Each line is the median over the seeds of a player who plays every session "
            "through the lobby's gifts, the calendar, the online rewards and the ads, and buys "
            "what they can afford, the cheapest first, at each session's end.</p>\n";
    // The lambda captures nothing, which lets it convert to the plain function pointer PerDay
    // takes.
    html << BalancePlotHtml("Diamonds at the end of each day", "day", "diamonds (balance)",
                            PerDay(days, [](const EconomyDay& d) { return double(d.diamonds); }));
    html << BalancePlotHtml("Items owned", "day", "role and platform items",
                            PerDay(days, [](const EconomyDay& d) { return double(d.owned); }));
    html << BalancePlotHtml("Level reached", "day", "stored level",
                            PerDay(days, [](const EconomyDay& d) { return double(d.level); }));
    const auto bots = Bots(days);
    html << "<h2>The day each priced item is first affordable (and bought)</h2>\n";
    html << BalanceItemTableHtml(items, bots, [&](const PricedItem& item, const std::string& b) {
        const auto day = BoughtDay(days, b, item.id);
        return day ? "day " + std::to_string(*day) : std::string("not yet");
    });
    return BalancePageHtml("Skyhop economy", html.str());
}

int RunEconomyCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err) {
    Options o;
    o.sweep = BalanceSweep::Defaults();
    o.sweep.seeds = {1, 2, 3};
    o.sweep.bots = {
        *ParseBotChoice("skill=0.3"), *ParseBotChoice("skill=0.7"), {.kind = BotKind::Perfect}};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if ((a == "--days" || a == "--sessions-per-day" || a == "--runs-per-session") &&
            i + 1 < args.size()) {
            // n refers to the chosen option itself, so the parse below writes straight into o. A
            // further name added to the test above needs its own branch here, or it would set
            // runsPerSession.
            int& n = a == "--days"               ? o.days
                     : a == "--sessions-per-day" ? o.sessions
                                                 : o.runsPerSession;
            if (!eng::ParseWhole(args[++i], n) || n < 1 || n > 365)
                return Usage(err, a + " wants a whole number from 1 to 365");
            continue;
        }
        // Refused before the sweep's parser sees them, because PlayPlayer uses none of these
        // settings and would leave them without effect.
        if (a == "--levels" || a == "--shard" || a == "--runs")
            return Usage(err, a + " is a sweep's: a player here climbs the levels as they pass");
        const auto error = o.sweep.ParseOption(args, i);
        if (!error) return Usage(err, "unknown argument \"" + a + "\"");
        if (!error->empty()) return Usage(err, *error);
    }
    if (o.sweep.out.empty()) return Usage(err, "--out DIR is required");
    std::error_code ec;
    fs::create_directories(o.sweep.out, ec);
    if (ec) {
        err << kName << ": cannot make the folder " << o.sweep.out.string() << "\n";
        return 1;
    }
    // Loaded once before any fork, so each child starts with its own copy of the list.
    const auto catalog = BalanceCatalog(assetRoot, false);
    struct Player {
        BotChoice bot;
        int seed;
    };
    std::vector<Player> players;
    for (const BotChoice& b : o.sweep.bots)
        for (int s : o.sweep.seeds) players.push_back({b, s});
    // A process per player, at most --jobs at once; each writes its days to its own file.
    auto part = [&](std::size_t i) { return o.sweep.out / (".economy-" + std::to_string(i)); };
    int failed = 0;
    std::size_t next = 0, running = 0;
    // A forked child inherits a copy of text still waiting in the buffers. Flushing first keeps
    // that text from coming out twice.
    std::fflush(nullptr);
    err.flush();
    while (next < players.size() || running > 0) {
        // Starts players while there is room and otherwise waits for one to end. With 9 players
        // and --jobs 4, four start at once and each exit lets in the next.
        if (next < players.size() && running < static_cast<std::size_t>(o.sweep.jobs)) {
            const std::size_t i = next++;
            const pid_t pid = fork();
            if (pid < 0) {
                err << kName << ": cannot start a player's process\n";
                failed = 1;
                // Starts no further players but stays in the loop, so those already running are
                // still waited for.
                next = players.size();
                continue;
            }
            if (pid == 0) {
                eng::Log::SetPrintLevel(eng::LogLevel::Error);
                std::vector<EconomyDay> days;
                std::string why;
                const bool ok =
                    PlayPlayer(o, players[i].bot, players[i].seed, assetRoot, catalog, days, why);
                // The days are written even when the player failed, so the report can show it up
                // to that point.
                std::ofstream file(part(i), std::ios::trunc);
                for (const auto& d : days) file << Row(d);
                file.close();
                if (!ok) err << kName << ": " << why << "\n";
                // _Exit ends the child here, before it could go on into the parent's loop. It runs
                // no destructors, which is why the file is closed by hand first; the state after
                // that close also tells whether the rows were written.
                std::_Exit(ok && file ? 0 : 1);
            }
            ++running;
            continue;
        }
        int status = 0;
        if (wait(&status) > 0) {
            --running;
            // A child killed by a signal counts as failed, like one that returned a nonzero
            // status.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = 1;
        }
    }
    std::vector<EconomyDay> days;
    // Parts are read by player number, not by who finished first, so the order of rows does not
    // depend on --jobs. A part that cannot be opened adds no rows.
    for (std::size_t i = 0; i < players.size(); ++i) {
        std::ifstream in(part(i));
        for (std::string line; std::getline(in, line);)
            if (auto d = ParseDay(line)) days.push_back(*d);
        fs::remove(part(i), ec);
    }
    std::ofstream csv(o.sweep.out / "economy.csv", std::ios::trunc);
    csv << EconomyCsv(days);
    std::ofstream html(o.sweep.out / "economy.html", std::ios::trunc);
    html << EconomyHtml(days, BalanceCatalog(assetRoot, true));
    // Closing flushes both streams, so a failed last write shows in the check that follows.
    csv.close();
    html.close();
    if (!csv || !html) {
        err << kName << ": cannot write in " << o.sweep.out.string() << "\n";
        return 1;
    }
    out << kName << ": " << players.size() << " players over " << o.days << " days; wrote "
        << (o.sweep.out / "economy.html").string() << "\n";
    // The table and page are written even when a player failed; the status is then 1.
    return failed;
}
