// The level table: odd inputs, and the authored "Form/InitialLevel".
#include <cmath>

#include "level_fixture.h"
#include "support/test_guard.h"

namespace {

using leveltest::LevelFixture;

// Adds nothing to LevelFixture; it exists to give these tests a suite name of their own.
class LevelFormTest : public LevelFixture {};

TEST_F(LevelFormTest, OddTablesGiveTheDocumentedRows) {
    skytest::ExpectError expected("Form/InitialLevel: not valid JSON");
    struct Case {
        const char* what;
        const char* text;
        int rows;
        const char* said = nullptr;  // the one line a table that cannot be read gives
    };
    const Case cases[] = {
        {"empty text", "", 0, "the file is empty"},
        {"not JSON", "{\"1\": {\"id\": 1", 0, "not valid JSON"},
        {"array top level", "[{\"id\": 1, \"gearType\": 2}]", 0, "expected an object of rows"},
        {"number top level", "42", 0, "expected an object of rows"},
        {"empty object", "{}", 0},
        {"null members skipped", R"({"a": null, "b": {"id": 1}, "c": null})", 1},
        {"non-object member skipped", R"({"a": {"id": 1}, "b": 7, "c": "x", "d": {"id": 2}})", 2},
        {"names are not read", R"({"zzz": {"id": 2}, "aaa": {"id": 1}})", 2},
        {"a gap ends the table",
         R"({"a": {"id": 1}, "b": {"id": 2}, "c": {"id": 4}, "d": {"id": 5}})", 2},
        {"no row 1: nothing usable", R"({"a": {"id": 2}, "b": {"id": 3}})", 0},
        {"ids below 1 dropped", R"({"a": {"id": 0}, "b": {"id": -3}, "c": {"id": 1}})", 1},
        {"repeated id keeps one row", R"({"a": {"id": 1}, "b": {"id": 1}, "c": {"id": 2}})", 2},
    };
    for (const Case& c : cases) {
        // The log is emptied for each row, since the check below wants exactly one line and would
        // otherwise count what an earlier text left behind.
        eng::Log::ClearRecent();
        LevelForm::ReadText(c.text);
        EXPECT_EQ(LevelForm::GetStepCount(), c.rows) << c.what;
        if (c.said) {
            const auto lines = eng::Log::Recent();
            // ASSERT rather than EXPECT, because lines[0] is read next; a failure here ends the
            // whole test, so later rows are not tried.
            ASSERT_EQ(lines.size(), 1u) << c.what;
            EXPECT_NE(lines[0].text.find(c.said), std::string::npos) << lines[0].text;
        }
        // Looks up each id the table is said to hold. For ids 1, 2, 4, 5 that means 1 and 2, as
        // the gap at 3 cuts off the rest; with 0 rows the loop does not run.
        for (int id = 1; id <= c.rows; ++id)
            EXPECT_TRUE(LevelForm::GetStepInfoByID(id)) << c.what << " id " << id;
    }
}

TEST_F(LevelFormTest, MembersAreReadWithDefaultsAndEvenRounding) {
    LevelForm::ReadText(R"({
      "r1": {"id": 1, "gearType": 7, "xOffset": -1.25, "xOffsetMax": 0.75},
      "r2": {"id": 2.5, "xOffset": 2},
      "r3": {"id": 3.0, "gearType": 2.5},
      "r4": {"id": 4, "gearType": 1.5},
      "r5": {"id": 5, "gearType": 12},
      "r6": {"id": 6, "gearType": "4", "xOffsetMax": "x"}})");
    // Rounding 2.5 up would make r2 a second id 3 and leave no id 2, and the gap would end the
    // table after one row. A count of 6 therefore proves the rounding of ids too.
    ASSERT_EQ(LevelForm::GetStepCount(), 6);  // 2.5 rounds to 2, 3.0 to 3
    const StepInfo r1 = *LevelForm::GetStepInfoByID(1);
    EXPECT_EQ(r1.type, ItemType::Shield);
    EXPECT_FLOAT_EQ(r1.xOffsetMin, -1.25f);
    EXPECT_FLOAT_EQ(r1.xOffsetMax, 0.75f);
    const StepInfo r2 = *LevelForm::GetStepInfoByID(2);  // 2.5 -> 2, no gearType: no item
    EXPECT_EQ(r2.type, ItemType::Non);
    // The pair is kept as read: xOffset 2 with the default maximum 0 leaves the minimum above the
    // maximum, and nothing swaps or clamps them.
    EXPECT_FLOAT_EQ(r2.xOffsetMin, 2.0f);
    EXPECT_FLOAT_EQ(r2.xOffsetMax, 0.0f);
    EXPECT_EQ(LevelForm::GetStepInfoByID(3)->type, ItemType::Perfect);  // 2.5 -> 2
    // The two halves together pin down the rule: truncation would turn 1.5 into 1, and rounding
    // halves up would turn 2.5 into 3.
    EXPECT_EQ(LevelForm::GetStepInfoByID(4)->type, ItemType::Perfect);  // 1.5 -> 2
    EXPECT_EQ(LevelForm::GetStepInfoByID(5)->type, ItemType::Non);      // unknown kind
    EXPECT_EQ(LevelForm::GetStepInfoByID(6)->type, ItemType::Non);      // not a number
    EXPECT_FALSE(LevelForm::GetStepInfoByID(7));
    EXPECT_TRUE(eng::Log::Contains("unknown gearType 12", eng::LogLevel::Warning));
}

TEST_F(LevelFormTest, MissingResourceLeavesTheTableEmpty) {
    // One row is loaded first, so that the count of 0 at the end shows a failed read clears the
    // old table, and not just that nothing was ever there.
    LevelForm::ReadText(R"({"a": {"id": 1}})");
    ASSERT_EQ(LevelForm::GetStepCount(), 1);
    std::filesystem::path file = leveltest::AssetRoot() / "Form/InitialLevel.json";
    std::filesystem::rename(file, file.string() + ".away");
    eng::Log::ClearRecent();
    LevelForm::ReadForm();
    // Put back before the checks, because the next test reads the same file from the asset folder.
    std::filesystem::rename(file.string() + ".away", file);
    EXPECT_EQ(LevelForm::GetStepCount(), 0);
    EXPECT_TRUE(eng::Log::Contains("Form/InitialLevel: not found", eng::LogLevel::Warning));
}

TEST_F(LevelFormTest, AuthoredTableIsAGentleRampWithTheTableOnlyPickups) {
    LevelForm::ReadForm();
    const int n = LevelForm::GetStepCount();
    ASSERT_GE(n, 20);
    EXPECT_LT(n, GameHelper::GetNumberOfPlatform(11)) << "level 11 must end beyond the table";
    int shields = 0;
    // Starting at 0 holds row 1 to the same limit, measured from the centre of the lane.
    float previousMid = 0.0f;
    for (int id = 1; id <= n; ++id) {
        const auto row = LevelForm::GetStepInfoByID(id);
        ASSERT_TRUE(row) << id;
        EXPECT_EQ(row->id, id);
        EXPECT_LE(row->xOffsetMin, row->xOffsetMax) << id;
        EXPECT_GE(row->xOffsetMin, -2.5f) << id;
        EXPECT_LE(row->xOffsetMax, 2.5f) << id;
        // The ball can cross about 3.5 units in one bounce; keep neighbours reachable.
        const float mid = (row->xOffsetMin + row->xOffsetMax) * 0.5f;
        // Compares range middles, not the worst case: rows of -2.5 to -1.5 and 1 to 2 have middles
        // -2 and 1.5, which is 3.5 apart and just passes.
        EXPECT_LE(std::fabs(mid - previousMid), 3.5f) << id;
        previousMid = mid;
        EXPECT_NE(row->type, ItemType::Thorns)
            << "thorns would meet level-11 players at row " << id;
        shields += row->type == ItemType::Shield ? 1 : 0;
    }
    EXPECT_EQ(LevelForm::GetStepInfoByID(1)->type, ItemType::Non);
    EXPECT_GE(shields, 1) << "the table is the only source of shields";
}

}  // namespace
