// The tutorial layouts of levels 1 to 10, the tutorial x rule and the combo target.
#include "game/level/teaching_manager.h"

#include <cmath>

#include "level_fixture.h"

namespace {

using leveltest::LevelFixture;
using L = LaneController;

// The tests call SpawnPlatform directly and read back a snapshot of each row, because the single
// platform is overwritten by the next row.
class TeachingManagerTest : public LevelFixture {
protected:
    // What one row looked like once its layout ran.
    struct Row {
        // pad is the local scale of the platform's plane, so x is the width and z the depth of the
        // pad.
        glm::vec3 pos, pad;
        ItemType type;
        bool moving;
        int index;
    };
    // Lays out every row of `level` in turn on one platform, cleared between rows as
    // recycling clears it, and keeps what each row got.
    std::vector<Row> LayOut(int level) {
        SetLevel(level);
        const int n = GameHelper::GetNumberOfPlatform();
        if (!platform) platform = MakePlatform();
        std::vector<Row> rows;
        // Rows count from 1, so row k ends up at rows[k - 1] in the returned list.
        for (int k = 1; k <= n; ++k) {
            platform->HideItems();
            tm.SpawnPlatform(k, level, L::Run().zDistance, platform);
            rows.push_back({platform->node().position(), platform->mPlaneGO->localScale(),
                            platform->Type(), platform->mIsMoveing, platform->mIndex});
        }
        return rows;
    }

    TeachingManager tm;
    Platform* platform = nullptr;
};

TEST_F(TeachingManagerTest, LevelOneIsAStraightLineOfWidePads) {
    const auto rows = LayOut(1);
    ASSERT_EQ(rows.size(), 10u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Rows are 3.5 apart starting at 0, so the tenth row lies at z 31.5.
        EXPECT_EQ(rows[i].pos, glm::vec3(0.0f, 0.0f, 3.5f * static_cast<float>(i))) << i;
        EXPECT_EQ(rows[i].pad, glm::vec3(3.0f, 1.0f, 2.0f)) << i;
        EXPECT_EQ(rows[i].type, ItemType::Non) << i;
        EXPECT_FALSE(rows[i].moving);
    }
    EXPECT_EQ(Platform::Index, 1) << "rows without item or motion take no index";
}

TEST_F(TeachingManagerTest, EveryTutorialLevelPlacesEachRowAndSizesItsEnds) {
    // Expected pad of the first and last row, indexed by level - 1. The sizes don't shrink
    // steadily: level 6 is narrower than level 7.
    const glm::vec3 ends[] = {{3, 1, 2},       {3, 1, 2},    {3, 1, 2},       {3, 1, 2},
                              {2.8f, 1, 1.9f}, {2, 1, 1.5f}, {2.8f, 1, 1.9f}, {2.5f, 1, 1.7f},
                              {2, 1, 1.5f},    {2, 1, 1.5f}};
    for (int level = 1; level <= 10; ++level) {
        // Counters held in statics, such as the item index and the run's steps, would otherwise
        // carry over from the level before.
        leveltest::ResetStatics();
        const auto rows = LayOut(level);
        const int n = static_cast<int>(rows.size());
        for (int k = 1; k <= n; ++k) {
            const Row& p = rows[static_cast<std::size_t>(k - 1)];
            const glm::vec3 pos = p.pos;
            EXPECT_FLOAT_EQ(pos.z, 3.5f * static_cast<float>(k - 1)) << level << "/" << k;
            EXPECT_EQ(pos.y, 0.0f);
            // Levels 1 and 2 stay on the centre line. Later levels widen with the row: up to 1
            // through row 10, up to 2 through row 30 and up to 2.5 after that.
            const float bound = level <= 2 ? 0.0f : k <= 10 ? 1.0f : k <= 30 ? 2.0f : 2.5f;
            EXPECT_LE(std::fabs(pos.x), bound) << level << "/" << k;
            // The first and last rows are centred and empty on every tutorial level, whatever the
            // range for their row number would allow.
            if (k == 1 || k == n) {
                EXPECT_EQ(p.pad, ends[level - 1]) << level << "/" << k;
                EXPECT_EQ(p.type, ItemType::Non) << level << "/" << k;
                EXPECT_EQ(pos.x, 0.0f);
            }
        }
    }
}

TEST_F(TeachingManagerTest, ScriptedItemsOfRows20And23) {
    {
        const auto rows = LayOut(4);
        const Row& r20 = rows[19];
        EXPECT_EQ(r20.pad, glm::vec3(1.0f)) << "level 4's resize pad is unit size";
        EXPECT_EQ(r20.type, ItemType::Resize);
        // Placing a resize item pushes the next one at least 15 past the index this row took.
        EXPECT_GE(L::Run().mNextResizeItemStep - r20.index, 15);
    }
    for (int level = 5; level <= 10; ++level) {
        leveltest::ResetStatics();
        const auto rows = LayOut(level);
        const Row& r20 = rows[19];
        EXPECT_EQ(r20.type, ItemType::Resize) << level;
        // The resize row's pad may be anything from unit width up to the level's normal width,
        // which is 2 on levels 9 and 10 and 2.5 on levels 5 to 8.
        const float defaultX = level >= 9 ? 2.0f : 2.5f;
        EXPECT_GE(r20.pad.x, 1.0f);
        EXPECT_LE(r20.pad.x, defaultX);
        if (level == 5) {
            EXPECT_EQ(rows[22].type, ItemType::Perfect);
        }
        // Before the scripted row 20, a row stands still and carries a diamond at most.
        for (int k = 2; k < 20; ++k) {
            const ItemType t = rows[static_cast<std::size_t>(k - 1)].type;
            EXPECT_TRUE(t == ItemType::Non || t == ItemType::Diamond) << level << "/" << k;
            EXPECT_FALSE(rows[static_cast<std::size_t>(k - 1)].moving);
        }
    }
}

TEST_F(TeachingManagerTest, LaterRowsAreMovingOrCarryARandomItem) {
    // On level 10 with many steps the chances are high, so both kinds show up.
    L::Run().mSteps = 200;
    const auto rows = LayOut(10);
    int moving = 0, items = 0;
    // Starts after the scripted row 20 and stops before the last row, which is kept empty. Row 23
    // is counted like the others here.
    for (std::size_t k = 21; k < rows.size(); ++k) {
        const Row& p = rows[k - 1];
        if (p.moving) {
            ++moving;
            EXPECT_EQ(p.type, ItemType::Non) << k;
        } else if (p.type != ItemType::Non) {
            ++items;
        }
    }
    EXPECT_GT(moving, 0);
    EXPECT_GT(items, 0);
    // The run's counter covers the whole layout while the loop counts rows 21 to n - 1, so
    // equality also means that no row outside that span moved.
    EXPECT_EQ(L::Run().mMovePlatformCount, moving);
}

TEST_F(TeachingManagerTest, TutorialXRule) {
    SetLevel(6);  // 58 rows
    EXPECT_EQ(tm.GetPosX(1), 0.0f);
    EXPECT_EQ(tm.GetPosX(58), 0.0f);
    EXPECT_EQ(tm.GetPosX(70), 0.0f);
    float widest10 = 0, widest30 = 0;
    for (int i = 0; i < 300; ++i) {
        // 2 + i % 9 cycles through rows 2 to 10, and 11 + i % 20 through rows 11 to 30. The 300
        // draws check the limit and also that x comes close to it.
        widest10 = std::max(widest10, std::fabs(tm.GetPosX(2 + i % 9)));
        widest30 = std::max(widest30, std::fabs(tm.GetPosX(11 + i % 20)));
    }
    EXPECT_LE(widest10, 1.0f);
    EXPECT_GT(widest10, 0.9f);
    EXPECT_LE(widest30, 2.0f);
    EXPECT_GT(widest30, 1.8f);
    EXPECT_EQ(tm.mLastPlatformX, 0.0f) << "only the free rule remembers its x";

    // Row 31 on: the difficulty range, never further out than the previous row on its side.
    L::Run().mSteps = 30;  // range [-2.5, 2.5]
    tm.mLastPlatformX = -1.5f;
    for (int i = 0; i < 200; ++i) {
        // Reset before each draw because GetPosX stores its result here; otherwise the allowed
        // range would change from one draw to the next.
        tm.mLastPlatformX = -1.5f;
        const float x = tm.GetPosX(31);
        ASSERT_GE(x, -1.5f);
        ASSERT_LE(x, 2.5f);
        EXPECT_EQ(tm.mLastPlatformX, x);
    }
    tm.mLastPlatformX = 0.8f;
    for (int i = 0; i < 200; ++i) {
        // The mirrored case: a previous row at 0.8 caps the right side at 0.8 and leaves the left
        // side open to -2.5.
        tm.mLastPlatformX = 0.8f;
        const float x = tm.GetPosX(40);
        ASSERT_GE(x, -2.5f);
        ASSERT_LE(x, 0.8f);
    }
}

TEST_F(TeachingManagerTest, ComboTargetPerLevel) {
    // Both edges of each band: 1 up to level 7, 2 up to level 12, 4 up to level 20 and 8 from
    // level 21.
    const std::pair<int, int> cases[] = {{1, 1},  {7, 1},  {8, 2},  {12, 2},
                                         {13, 4}, {20, 4}, {21, 8}, {99, 8}};
    for (auto [level, combo] : cases) {
        SetLevel(level);
        // A wrong value set beforehand proves that SetComboMax writes 10 itself instead of finding
        // it there.
        GameHelper::AutoJumpStepMax = 3;
        TeachingManager::SetComboMax();
        EXPECT_EQ(GameHelper::ComboMax, combo) << level;
        EXPECT_EQ(GameHelper::AutoJumpStepMax, 10);
    }
}

TEST_F(TeachingManagerTest, OtherLevelsAreLeftAlone) {
    Platform* p = MakePlatform();
    p->node().SetPosition({9.0f, 9.0f, 9.0f});
    // 11 and 0 are the nearest levels on either side of the tutorial range; for both the call must
    // return without moving the platform.
    tm.SpawnPlatform(3, 11, 3.5f, p);
    tm.SpawnPlatform(3, 0, 3.5f, p);
    EXPECT_EQ(p->node().position(), glm::vec3(9.0f));
}

}  // namespace
