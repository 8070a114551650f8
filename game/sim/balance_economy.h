#pragma once
// `skyhop-sim balance economy`: simulated weeks of a player of each bot's skill, played through
// the real screens (daily gift, online rewards, seven-day calendar, tasks' gift boxes, the shops,
// ads with the given fill and outcomes), a day at a time, and what the player has at each day's
// end. After each session the player buys what they can afford, the cheapest first.
//
//   balance economy [--days 28] [--bots skill=0.3,skill=0.7,perfect] [--seeds 1-3]
//                   [--sessions-per-day 3] [--runs-per-session 3] [--ads SETTINGS] [--jobs N]
//                   --out DIR
//
// DIR gets economy.csv (a row per bot, seed and day) and economy.html: diamonds and items owned
// per day and the day each priced item is first affordable and bought, per bot (median over the
// seeds).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "game/sim/balance_table.h"

struct EconomyDay {
    std::string bot = "";
    int seed = 0;
    int day = 0;                   // 1..days
    int diamonds = 0;              // the balance at the day's end
    int owned = 0;                 // catalog items owned
    int level = 0;                 // the stored level
    int runs = 0, passed = 0;      // that day
    std::vector<int> bought = {};  // the items bought that day, in order
};

std::string EconomyCsv(const std::vector<EconomyDay>& days);
// The day the player first affords item `id` and buys it (median over seeds, rounded up);
// nullopt when fewer than half the seeds get there.
std::optional<int> BoughtDay(const std::vector<EconomyDay>& days, const std::string& bot, int id);
std::string EconomyHtml(const std::vector<EconomyDay>& days, const std::vector<PricedItem>& items);

int RunEconomyCommand(const std::vector<std::string>& args, const std::string& assetRoot,
                      std::ostream& out, std::ostream& err);
