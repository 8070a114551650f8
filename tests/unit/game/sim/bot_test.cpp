// Bot names as the command line and runs.csv spell them.
#include "game/sim/bot.h"

#include <gtest/gtest.h>

namespace {

TEST(BotSpecs, NamesReadBackAsTheBotThatPlayed) {
    struct Case {
        const char* text;
        const char* name;  // nullptr: refused
    };
    // A skill must be above 0 and at most 1, and is kept to two decimals. 0.001 would round to
    // 0.00, so it is refused like 0.
    const Case cases[] = {
        {"perfect", "perfect"},        {"sloppy", "sloppy"},     {"idle", "idle"},
        {"skill=0.5", "skill=0.5"},    {"skill=1", "skill=1"},   {"skill=0.25", "skill=0.25"},
        {"skill=0.333", "skill=0.33"}, {"skill=0", nullptr},     {"skill=-0.5", nullptr},
        {"skill=1.01", nullptr},       {"skill=0.001", nullptr}, {"skill=", nullptr},
        {"skill=x", nullptr},          {"skill", nullptr},       {"Perfect", nullptr},
    };
    for (const Case& c : cases) {
        const auto choice = ParseBotChoice(c.text);
        if (!c.name) {
            EXPECT_FALSE(choice) << c.text;
            continue;
        }
        ASSERT_TRUE(choice) << c.text;
        EXPECT_EQ(BotChoiceName(*choice), c.name);
        // For 0.333 this needs the rounding to happen in the parser: the name reads back as 0.33,
        // which must equal the first choice.
        EXPECT_EQ(ParseBotChoice(BotChoiceName(*choice)), choice) << c.text;
    }
}

}  // namespace
