// Tapes read back as written; damaged, foreign or newer ones are refused with the reason.
#include "game/sim/tape.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// The settings are one line of JSON, the second line of a tape. This one leaves out the start of
// the prefs, clock, screen and overlay, so tests can check the defaults or add one such field.
const char* kHead =
    R"({"game":2,"seed":3,"ads":"fill=1","bot":"perfect","level":5,"prefs":{"keys":{"_DIAMOND":7},"records":{}}})";

TEST(Tapes, ReadBackAsWritten) {
    Tape tape;
    // Above 2147483647, so a reader that went through a signed 32-bit integer would lose it.
    tape.seed = 4000000000u;
    tape.ads = "fill=0.5,load=2s";
    tape.bot = "sloppy";
    tape.level = 12;
    tape.prefs = eng::OrderedJson::parse(
        R"({"keys":{"ENDLESS_LEVEL":12,"LastEveryDayTime":"x"},"records":{}})");
    tape.prefsAtStart = true;
    tape.clock = "2026-12-25T23:59:59.5";
    tape.width = 450;
    tape.height = 800;
    tape.overlay = true;
    // The four frames cover no pointer, a press, a release and a canceled touch. 1.0 / 60.0 has no
    // finite decimal form, so the writer must print enough digits for the reader to get the same
    // double back.
    tape.frames = {{1.0 / 60.0, false},
                   {1.0 / 60.0, true, 360.25f, 384.0f, true},
                   {0.0125, true, 1.5f, 2.0f, false},
                   {0.0093, true, 1.5f, 2.0f, false, true}};
    tape.end = eng::OrderedJson::parse(R"({"level":12,"result":"fell","hash":"00ff00ff00ff00ff"})");
    std::stringstream text;
    // Writer and reader share one stream: reading starts at the beginning of the text, since a
    // stringstream keeps separate read and write positions.
    WriteTape(tape, text);
    std::string error;
    const auto back = ReadTape(text, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->seed, tape.seed);
    EXPECT_EQ(back->ads, tape.ads);
    EXPECT_EQ(back->level, 12);
    EXPECT_EQ(back->prefs, tape.prefs);
    EXPECT_TRUE(back->prefsAtStart);
    EXPECT_EQ(back->clock, tape.clock);
    EXPECT_EQ(back->width, 450);
    EXPECT_EQ(back->height, 800);
    EXPECT_TRUE(back->overlay);
    // Stops the test when the counts differ, because the loop indexes both vectors by the size of
    // the first.
    ASSERT_EQ(back->frames.size(), tape.frames.size());
    for (std::size_t i = 0; i < tape.frames.size(); ++i) {
        EXPECT_EQ(back->frames[i].dt, tape.frames[i].dt)
            << i;  // exact: a replay steps the same time
        EXPECT_EQ(back->frames[i].set, tape.frames[i].set) << i;
        EXPECT_EQ(back->frames[i].x, tape.frames[i].x) << i;
        EXPECT_EQ(back->frames[i].down, tape.frames[i].down) << i;
        EXPECT_EQ(back->frames[i].canceled, tape.frames[i].canceled) << i;
    }
    EXPECT_EQ(back->end["hash"], "00ff00ff00ff00ff");
}

// Fields absent from the settings must not be an error: the reader fills in an empty clock, a 720
// by 1280 screen, no overlay and prefs not taken at the start.
TEST(Tapes, ATapeWithoutTheLaterFieldsReadsAsTheHeadlessOnesWere) {
    std::istringstream in("skyhop-tape 1\n" + std::string(kHead) +
                          "\nf 0.016\nend {\"hash\":\"ab\"}\n");
    std::string error;
    const auto tape = ReadTape(in, &error);
    ASSERT_TRUE(tape) << error;
    EXPECT_FALSE(tape->prefsAtStart);
    EXPECT_EQ(tape->clock, "");
    EXPECT_EQ(tape->width, 720);
    EXPECT_EQ(tape->height, 1280);
    EXPECT_FALSE(tape->overlay);
}

TEST(Tapes, DamagedForeignOrNewerTapesAreRefusedWithTheReason) {
    // Copied into a std::string because two C strings cannot be joined with +.
    const std::string head = kHead;
    const std::string end = "end {\"hash\":\"ab\"}\n";
    // The settings line with one more field.
    auto withHead = [&](const std::string& field) {
        return head.substr(0, head.size() - 1) + "," + field + "}\n";
    };
    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"", "line 1: not a skyhop tape"},
        {"\x89PNG\r\n", "line 1: not a skyhop tape"},
        {"skyhop-tape x\n", "format is not a number"},
        {"skyhop-tape 2\n" + head + "\n" + end, "format 2 is newer"},
        {"skyhop-tape 1\n", "line 2: the tape ends before its settings"},
        {"skyhop-tape 1\n{nope\n", "line 2: the settings are not a JSON object"},
        {"skyhop-tape 1\n{\"seed\":3}\n" + end, "want game, seed"},
        {"skyhop-tape 1\n" + std::string(R"({"game":9,"seed":3,"ads":"","level":1,"prefs":{}})") +
             "\n" + end,
         "game rules 9"},
        {"skyhop-tape 1\n" + std::string(R"({"game":2,"seed":-3,"ads":"","level":1,"prefs":{}})") +
             "\n" + end,
         "want game, seed"},
        {"skyhop-tape 1\n" + head + "\nf 0.016\nf 0.016 1 2\n" + end, "line 4: a frame is"},
        {"skyhop-tape 1\n" + head + "\nf 0.016 1 2 7\n" + end, "line 3: a frame is"},
        {"skyhop-tape 1\n" + head + "\nf nan\n" + end, "a frame is"},
        {"skyhop-tape 1\n" + head + "\nf 5000\n" + end, "a frame is"},
        {"skyhop-tape 1\n" + head + "\nf 0.016 1 2 1 9\n" + end, "a frame is"},
        {"skyhop-tape 1\n" + head + "\nf 0.016\nf 0.01",
         "line 4: the tape ends without its end line"},
        {"skyhop-tape 1\n" + head + "\nend {\"level\":1}\n", "the end line wants"},
        {"skyhop-tape 1\n" + withHead(R"("clock":"yesterday")") + end, "line 2: the clock wants"},
        {"skyhop-tape 1\n" + withHead(R"("clock":"2026-02-30T10:00:00")") + end, "the clock"},
        {"skyhop-tape 1\n" + withHead(R"("screen":[720])") + end, "the screen wants"},
        {"skyhop-tape 1\n" + withHead(R"("screen":[0,1280])") + end, "the screen wants"},
        {"skyhop-tape 1\n" + withHead(R"("screen":"720x1280")") + end, "the screen wants"},
        {"skyhop-tape 1\n" + withHead(R"("prefsAt":"later")") + end, "prefsAt is"},
        {"skyhop-tape 1\n" + withHead(R"("overlay":1)") + end, "overlay is true or false"},
    };
    // The text is printed with a failure because many cases differ by one field only.
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        std::string error;
        EXPECT_FALSE(ReadTape(in, &error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

}  // namespace
