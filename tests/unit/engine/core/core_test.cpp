/*
 * Checks the frame clock's cap and scaling, the seeded draws, the ring of recent log lines and the
 * forgiving JSON field readers. Clocks and generators are local to their test, but the log is
 * shared by the whole process. Tests that look into it therefore clear it first, and the ring test
 * also sets the capacity again at its end.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "support/test_guard.h"

namespace eng {
namespace {

TEST(TimeTest, DeltaIsCappedScaledAndCounted) {
    Time t;
    t.Advance(1.0 / 60.0);
    EXPECT_NEAR(t.deltaTime(), 1.0f / 60.0f, 1e-7f);
    t.Advance(2.0);  // a stall
    EXPECT_FLOAT_EQ(t.deltaTime(), Time::kMaxDelta);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), Time::kMaxDelta);
    // The cap holds for the deltas only; real time adds up the raw steps, 1/60 + 2.0.
    EXPECT_NEAR(t.realtimeSinceStartup(), 2.0 + 1.0 / 60.0, 1e-9);
    t.SetTimeScale(0.5f);
    t.Advance(0.05);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.025f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.05f);
    t.SetTimeScale(-3.0f);
    EXPECT_EQ(t.timeScale(), 0.0f);
    // A backwards step still counts as a frame: 1/60, 2.0, 0.05 and -1.0 make four.
    t.Advance(-1.0);
    EXPECT_EQ(t.deltaTime(), 0.0f);
    EXPECT_EQ(t.frameCount(), 4);
}

TEST(RandomTest, FloatDrawStaysInsideEitherOrderAndRepeatsWithTheSeed) {
    Random a(42), b(42);
    for (int i = 0; i < 2000; ++i) {
        const float x = a.Range(3.0f, -1.0f);
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 3.0f);
        // Exact equality needs both generators to draw once per pass; an extra draw on one side
        // would shift all later pairs.
        EXPECT_EQ(x, b.Range(3.0f, -1.0f));
    }
    EXPECT_EQ(a.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, IntegerDrawExcludesTheUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(r.Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty range gives its lower bound, and [5, 6) has 5 as its sole value.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 6), 5);
}

TEST(LogTest, RingKeepsRecentLinesWithLevels) {
    skytest::ExpectError expected("three");
    Log::ClearRecent();
    // Four lines go into three places, so the oldest, "one", drops out and "two" becomes the
    // front.
    Log::SetRingCapacity(3);
    Log::Info("one");
    Log::Warning("two");
    Log::Error("three");
    Log::Info("four");
    auto lines = Log::Recent();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.front().text, "two");
    EXPECT_FALSE(Log::Contains("one"));
    EXPECT_TRUE(Log::Contains("thr", LogLevel::Error));
    EXPECT_FALSE(Log::Contains("four", LogLevel::Warning));
    Log::SetRingCapacity(256);
    EXPECT_EQ(Cat("a", 1, 'b', 2.5), "a1b2.5");
}

TEST(JsonTest, FieldReadsFallBackOnWrongShapes) {
    skytest::ExpectError expected0("json: field bad is not a number ([");
    skytest::ExpectError expected1("Form/Thing: not valid JSON");
    auto j = ParseJson(R"({"f": 1.5, "i": 3, "s": "x", "n": "12", "b": true, "bad": [1]})", "t");
    ASSERT_TRUE(j);
    EXPECT_FLOAT_EQ(JsonFloat(*j, "f"), 1.5f);
    EXPECT_EQ(JsonInt(*j, "i"), 3);
    EXPECT_EQ(JsonInt(*j, "n"), 12);
    EXPECT_EQ(JsonInt(*j, "missing", 9), 9);
    EXPECT_EQ(JsonInt(*j, "bad", 4), 4);
    EXPECT_EQ(JsonString(*j, "s"), "x");
    EXPECT_EQ(JsonString(*j, "i", "fb"), "3");  // tables mix numbers and number texts
    EXPECT_EQ(JsonString(*j, "bad", "fb"), "fb");
    EXPECT_TRUE(JsonBool(*j, "b"));
    // With the ring emptied here, the warning found below must come from the broken text parsed
    // next.
    Log::ClearRecent();
    EXPECT_FALSE(ParseJson("{ broken", "Form/Thing"));
    EXPECT_TRUE(Log::Contains("Form/Thing", LogLevel::Warning));
}

}  // namespace
}  // namespace eng
