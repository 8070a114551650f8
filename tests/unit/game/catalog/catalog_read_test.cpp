/*
 * Feeds JSON text to RoleForm and PlatformForm and checks the rows, maps and ids that come out.
 * Both keep static state: a read replaces the list and the map, while LastTaskID carries over from
 * one read to the next, so the fixture empties both catalogs and zeroes that id around each test.
 * One test goes through ReadForm and the resources service with a temporary folder instead of
 * passing text directly. The last test needs no catalog and checks RoundHalfEven by itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "catalog_test_support.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "game/data/item_catalog.h"
#include "support/test_guard.h"

namespace {

using catalogtest::CatalogTest;

// Keeps the list's own order, so one comparison with a vector covers the contents, the order and
// any repeated id.
std::vector<int> Ids(const ItemList& list) {
    std::vector<int> ids;
    for (const ItemRow& row : list) ids.push_back(row->id);
    return ids;
}

// Walks the map in its iteration order and checks on the way that each key equals the id inside
// its row, so a row filed under a wrong key fails here.
std::vector<int> DictIds(const ItemDict& dict) {
    std::vector<int> ids;
    for (const auto& [id, row] : dict) {
        EXPECT_EQ(id, row->id);
        ids.push_back(id);
    }
    return ids;
}

// What a row with "id": 150 and the given members should read as.
ItemInfo Row150(UnlockType type, int parm, float sizeX) {
    ItemInfo row;
    row.id = 150;
    row.type = type;
    row.parm = parm;
    row.sizeX = sizeX;
    return row;
}

using ReadCatalogTest = CatalogTest;

TEST_F(ReadCatalogTest, AnyTopLevelButAnObjectGivesAnEmptyCatalog) {
    skytest::ExpectError expected("PlatformForm: not valid JSON");
    const char* texts[] = {
        "",
        "   ",
        "[{\"id\": 201, \"model\": \"Skin01\"}]",
        "201",
        "\"{\\\"a\\\": {\\\"id\\\": 201}}\"",
        "null",
        "{\"a\": {\"id\": 201}",  // cut short
        "not json",
    };
    for (const char* text : texts) {
        // Each pass starts from one loaded row, so empty results prove that the text cleared the
        // catalog and not that it never held anything.
        PlatformForm::ReadFormText("{\"a\": {\"id\": 209}}");
        ASSERT_EQ(PlatformForm::PlatformList.size(), 1u);
        PlatformForm::ReadFormText(text);
        EXPECT_TRUE(PlatformForm::PlatformList.empty()) << text;
        EXPECT_TRUE(PlatformForm::mPlatformDict.empty()) << text;
        EXPECT_EQ(PlatformForm::GetPlatformInfoByID(209), nullptr) << text;
    }
}

TEST_F(ReadCatalogTest, RowsComeOutInAscendingIdOrderWhateverTheFileOrder) {
    PlatformForm::ReadFormText(R"({"z": {"id": 205}, "a": {"id": 201}, "m": {"id": 203}})");
    EXPECT_EQ(Ids(PlatformForm::PlatformList), (std::vector<int>{201, 203, 205}));
    EXPECT_EQ(DictIds(PlatformForm::mPlatformDict), (std::vector<int>{201, 203, 205}));
    // The map and the list share their rows.
    EXPECT_EQ(PlatformForm::PlatformList[1].get(), PlatformForm::GetPlatformInfoByID(203));
    EXPECT_EQ(PlatformForm::LastTaskID, 205);
}

TEST_F(ReadCatalogTest, EveryMemberReadsIntoItsField) {
    // Four members change name on the way: getCondition 3 becomes type BestScore, parameter
    // becomes parm, text becomes desc and size_x becomes sizeX. The unknown array must not spoil
    // the row. 1.25 has an exact binary form, so the float compares equal.
    RoleForm::ReadFormText(R"({"Role107": {"id": 107, "icon": "Ball07", "model": "Ball07",
        "getCondition": 3, "parameter": 250, "text": "Reach a best score", "size_x": 1.25,
        "unknown": [1, 2]}})");
    const ItemInfo* row = RoleForm::GetRoleInfoByID(107);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(*row, (ItemInfo{.id = 107,
                              .icon = "Ball07",
                              .model = "Ball07",
                              .type = UnlockType::BestScore,
                              .parm = 250,
                              .desc = "Reach a best score",
                              .sizeX = 1.25f}));
}

// A bad value costs its own field, not the row: the field stays at its default and a warning names
// the row. An unknown kind differs, as 12 is kept as the type and still warned about. A null
// counts as a missing member and gives no warning. Halves go to the even neighbour, so 12.5 gives
// 12 and 13.5 gives 14.
TEST_F(ReadCatalogTest, OddMemberValuesReadAsTheFormatSays) {
    struct Case {
        const char* what;
        const char* row;  // members besides "id": 150
        ItemInfo expected;
        bool logged;  // a warning names the bad value
    };
    const Case cases[] = {
        {"all members missing", "", Row150(UnlockType{0}, 0, 0.0f), false},
        {"nulls read as missing", R"("icon": null, "parameter": null, "size_x": null)",
         Row150(UnlockType{0}, 0, 0.0f), false},
        {"numeric strings", R"("getCondition": "5", "parameter": " 300 ", "size_x": "2.5")",
         Row150(UnlockType::Buy, 300, 2.5f), false},
        {"a plus sign in a string", R"("parameter": "+40")", Row150(UnlockType{0}, 40, 0.0f),
         false},
        {"half rounds to the even neighbour", R"("parameter": 12.5)",
         Row150(UnlockType{0}, 12, 0.0f), false},
        {"odd half rounds up", R"("parameter": 13.5)", Row150(UnlockType{0}, 14, 0.0f), false},
        {"negative half", R"("parameter": -2.5)", Row150(UnlockType{0}, -2, 0.0f), false},
        {"just below half", R"("parameter": 2.4999)", Row150(UnlockType{0}, 2, 0.0f), false},
        {"just above half", R"("parameter": "2.5001")", Row150(UnlockType{0}, 3, 0.0f), false},
        {"exponent form", R"("parameter": 3e2)", Row150(UnlockType{0}, 300, 0.0f), false},
        {"text that is no number", R"("parameter": "300 diamonds")", Row150(UnlockType{0}, 0, 0.0f),
         true},
        {"a truth value is no number", R"("parameter": true)", Row150(UnlockType{0}, 0, 0.0f),
         true},
        {"beyond int", R"("parameter": 1e12)", Row150(UnlockType{0}, 0, 0.0f), true},
        {"beyond float", R"("size_x": "1e60")", Row150(UnlockType{0}, 0, 0.0f), true},
        {"a number where a text goes", R"("icon": 7, "text": ["a"])",
         Row150(UnlockType{0}, 0, 0.0f), true},
        {"an unknown kind is kept but never unlocks", R"("getCondition": 12)",
         Row150(UnlockType{12}, 0, 0.0f), true},
    };
    for (const Case& c : cases) {
        // The recent log outlives a pass; without this a warning from an earlier case would answer
        // for the current one.
        eng::Log::ClearRecent();
        // With no further members there must be no comma after 150, or the text would stop being
        // valid JSON and no row would be read.
        const std::string sep = *c.row ? ", " : "";
        RoleForm::ReadFormText(std::string(R"({"r": {"id": 150)") + sep + c.row + "}}");
        const ItemInfo* row = RoleForm::GetRoleInfoByID(150);
        ASSERT_NE(row, nullptr) << c.what;
        EXPECT_EQ(*row, c.expected) << c.what;
        EXPECT_EQ(eng::Log::Contains("RoleForm row 150", eng::LogLevel::Warning), c.logged)
            << c.what;
    }
}

TEST_F(ReadCatalogTest, IdsAsStringsAndFractionsAreRounded) {
    skytest::ExpectError expected("RoleForm: id");
    // Ids are rounded before they are checked for repeats: 102.5 and 101.5 both become 102, so one
    // of the two is refused with an error and two rows remain.
    RoleForm::ReadFormText(R"({"a": {"id": "104"}, "b": {"id": 102.5}, "c": {"id": 101.5}})");
    EXPECT_EQ(Ids(RoleForm::RoleList),
              (std::vector<int>{102, 104}));  // 101.5 and 102.5 meet at 102
    EXPECT_TRUE(eng::Log::Contains("id 102", eng::LogLevel::Error));
}

TEST_F(ReadCatalogTest, MembersThatAreNoRowsAreSkippedAndTheRestRead) {
    RoleForm::ReadFormText(R"({"a": 5, "b": {"id": 101}, "c": [1], "d": "row", "e": {"id": 102}})");
    EXPECT_EQ(Ids(RoleForm::RoleList), (std::vector<int>{101, 102}));
    EXPECT_TRUE(eng::Log::Contains("member \"c\"", eng::LogLevel::Warning));
}

TEST_F(ReadCatalogTest, ARepeatedIdKeepsTheRowThatComesFirstInTheText) {
    skytest::ExpectError expected("PlatformForm: id");
    // "z" sorts after "a" by name; the file order must decide, not the member names.
    PlatformForm::ReadFormText(R"({"z": {"id": 204, "model": "First"},
                                  "a": {"id": 204, "model": "Second"},
                                  "b": {"id": 206, "model": "Other"}})");
    ASSERT_EQ(PlatformForm::PlatformList.size(), 2u);
    EXPECT_EQ(PlatformForm::GetPlatformInfoByID(204)->model, "First");
    EXPECT_TRUE(eng::Log::Contains("id 204 of member \"a\" is taken", eng::LogLevel::Error));
}

TEST_F(ReadCatalogTest, LastTaskIdOnlyGrows) {
    RoleForm::ReadFormText(R"({"a": {"id": 101}, "b": {"id": 113}})");
    EXPECT_EQ(RoleForm::LastTaskID, 113);
    RoleForm::ReadFormText(R"({"a": {"id": 101}, "b": {"id": 113}})");
    EXPECT_EQ(RoleForm::LastTaskID, 113);
    RoleForm::ReadFormText(R"({"a": {"id": 101}})");
    // The list shrinks to 101 but the counter stays at 113: it behaves as a running maximum over
    // all reads, not as the highest id of the current catalog.
    EXPECT_EQ(RoleForm::LastTaskID, 113);
    EXPECT_EQ(Ids(RoleForm::RoleList), (std::vector<int>{101}));
    RoleForm::ReadFormText(R"({"a": {"id": 120}})");
    EXPECT_EQ(RoleForm::LastTaskID, 120);
    // Negative ids do not pull it below its start.
    RoleForm::LastTaskID = 0;
    RoleForm::ReadFormText(R"({"a": {"id": -4}})");
    EXPECT_EQ(RoleForm::LastTaskID, 0);
}

// Lookups hand out raw pointers, and a holder may keep one across later reads. A row whose content
// is unchanged keeps its address; a changed one gets a new object while the old one stays readable
// with its old values. This must hold even after a read that empties the catalog.
TEST_F(ReadCatalogTest, RowsAScreenHoldsSurviveARead) {
    RoleForm::ReadFormText(
        R"({"a": {"id": 101, "model": "Ball01"}, "b": {"id": 102, "model": "Ball02"}})");
    const ItemInfo* kept = RoleForm::GetRoleInfoByID(101);
    const ItemInfo* changed = RoleForm::GetRoleInfoByID(102);
    RoleForm::ReadFormText(
        R"({"a": {"id": 101, "model": "Ball01"}, "b": {"id": 102, "model": "Ball09"}})");
    EXPECT_EQ(RoleForm::GetRoleInfoByID(101), kept);  // unchanged: the very same row
    EXPECT_EQ(RoleForm::GetRoleInfoByID(102)->model, "Ball09");
    EXPECT_EQ(changed->model, "Ball02");  // the old row is still there to read (ASan checks)
    RoleForm::ReadFormText("");
    EXPECT_EQ(kept->model, "Ball01");
}

TEST_F(ReadCatalogTest, LookupsOfAbsentIdsAndOfNoCatalogGiveNone) {
    RoleForm::ReadFormText(R"({"a": {"id": 101}})");
    PlatformForm::ReadFormText(R"({"a": {"id": 201}})");
    EXPECT_EQ(RoleForm::GetRoleInfoByID(102), nullptr);
    EXPECT_EQ(PlatformForm::GetPlatformInfoByID(101), nullptr);
    EXPECT_EQ(FindCatalogItem(ShopItemType::Role, 101), RoleForm::GetRoleInfoByID(101));
    EXPECT_EQ(FindCatalogItem(ShopItemType::Platform, 201), PlatformForm::GetPlatformInfoByID(201));
    EXPECT_EQ(FindCatalogItem(ShopItemType::Platform, 101), nullptr);
    // 101 does exist in the role catalog; the kind None alone makes this lookup fail.
    EXPECT_EQ(FindCatalogItem(ShopItemType::None, 101), nullptr);
}

TEST_F(ReadCatalogTest, ReadFormLoadsTheResourceAndSaysWhenItIsMissing) {
    skytest::ExpectError expected("PlatformForm:");
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run side by side out of each other's
    // folder.
    const fs::path root =
        fs::temp_directory_path() / ("skyhop-catalog-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Form");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(root / "Form" / "RoleForm.json") << R"({"b": {"id": 102}, "a": {"id": 101}})";
    eng::Resources resources(root);
    // The service keeps a plain pointer to this local object, so it is set back to null below
    // before the object goes out of scope.
    eng::svc().resources = &resources;

    RoleForm::ReadForm();
    EXPECT_EQ(Ids(RoleForm::RoleList), (std::vector<int>{101, 102}));
    EXPECT_FALSE(eng::Log::Contains("RoleForm", eng::LogLevel::Warning));

    // Loads a row first, so that the empty list below shows a missing resource clearing the
    // catalog.
    PlatformForm::ReadFormText(R"({"a": {"id": 201}})");
    PlatformForm::ReadForm();  // no Form/PlatformForm.json
    EXPECT_TRUE(PlatformForm::PlatformList.empty());
    EXPECT_TRUE(eng::Log::Contains("\"Form/PlatformForm\" is missing", eng::LogLevel::Error));

    eng::svc().resources = nullptr;
    fs::remove_all(root);
}

// Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2. 2147483647.5 would
// round to 2147483648, which an int cannot hold, so it gives no value, while 2147483647 itself
// passes. NaN and infinity give no value either. The lowest int is spelled -2147483647 - 1 because
// the literal 2147483648 does not fit a 32-bit int.
TEST(RoundHalfEvenTest, RoundsToNearestWithTiesToEvenAndRefusesWhatIntCannotHold) {
    struct Case {
        double in;
        std::optional<int> out;
    };
    const Case cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.4, -2},
        {7.0, 7},
        {2147483647.0, 2147483647},
        {2147483647.5, std::nullopt},
        {-2147483648.0, -2147483647 - 1},
        {-2147483649.0, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
}

}  // namespace
