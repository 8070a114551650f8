// Platform spawning: where rows go, child platforms, the finish row, shrinking and restoring,
// and finding the platforms around the ball.
#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/data/util.h"
#include "game/level/level_form.h"
#include "game/level/small_pool.h"
#include "support/test_guard.h"
#include "tests/unit/game/gameplay/gameplay_fixture.h"

// Each row is compared with the one before it, so the test relies on rows collected in lane order.
TEST_F(GameplayFixture, RandomRowsNeverLieFurtherOutThanThePreviousOne) {
    Load(40);
    // Cleared after Load and followed by a reset, so the lane is laid out again without the table.
    LevelForm::mLevelDict.clear();  // no table rows: every row follows the random rules
    Reset();
    std::vector<Platform*> rows;
    for (int k = 1; k <= 20; ++k) rows.push_back(Row(k));
    for (Platform* p : rows) ASSERT_NE(p, nullptr);
    EXPECT_EQ(gm->SinglePlatform, 20) << "rows built at the reset count as single rows";
    for (std::size_t i = 1; i < rows.size(); ++i) {
        // The previous row limits only its own side. After x = -0.6 the next row may lie from -0.6
        // to 1, and after 0.4 from -1 to 0.4. It may therefore cross over and lie further from the
        // centre; a row at exactly 0 sets no further limit.
        const float prev = rows[i - 1]->node().position().x;
        const float x = rows[i]->node().position().x;
        SCOPED_TRACE(testing::Message() << "row " << i + 1 << " x " << x << " after " << prev);
        EXPECT_GE(x, -1.0f);  // step 0: the range is [-1, 1]
        EXPECT_LE(x, 1.0f);
        if (prev < 0.0f) {
            EXPECT_GE(x, prev);
        }
        if (prev > 0.0f) {
            EXPECT_LE(x, prev);
        }
    }
}

TEST_F(GameplayFixture, TableRowsTakeTheirRangeAndRowOneCarriesNothing) {
    Load(11);
    // The reset builds 20 rows, so a longer table can be checked only that far.
    const int rows = std::min(LevelForm::GetStepCount(), 20);
    ASSERT_GT(rows, 1) << "the level table has rows";
    EXPECT_EQ(Row(1)->mItemType, ItemType::Non);
    for (int k = 1; k <= rows; ++k) {
        SCOPED_TRACE(k);
        const auto info = LevelForm::GetStepInfoByID(k);
        ASSERT_TRUE(info.has_value());
        const float x = Row(k)->node().position().x;
        // The two ends of a table range may come in either order, hence the min and max; the small
        // margin allows for float rounding.
        EXPECT_GE(x, std::min(info->xOffsetMin, info->xOffsetMax) - 1e-5f);
        EXPECT_LE(x, std::max(info->xOffsetMin, info->xOffsetMax) + 1e-5f);
    }
}

TEST_F(GameplayFixture, TheFinishRowStandsAtTheCentreAndEndsPlacing) {
    Load(40);
    const int N = GameHelper::GetNumberOfPlatform();
    // Setting the counter one short of the end makes the next spawn the finish row, without
    // playing through the level.
    GameManager::Run().mSpawnPlatformCount = N - 1;
    Platform* p = Row(5);
    // An existing row is handed in as the node to place, so it moves from its old spot to the
    // finish.
    gm->SpawnPlatform(&p->node(), false, 0);
    EXPECT_EQ(GameManager::Run().mSpawnPlatformCount, N);
    EXPECT_FLOAT_EQ(p->node().position().x, 0.0f);
    EXPECT_FLOAT_EQ(p->node().position().z, 3.5f * static_cast<float>(N - 1));
    EXPECT_TRUE(p->mFlagGO->activeSelf());

    Platform* q = Row(6);
    const glm::vec3 before = q->node().position();
    // The counter already stands at N, so this call must leave the platform where it was.
    gm->SpawnPlatform(&q->node(), false, 0);
    EXPECT_EQ(q->node().position(), before) << "nothing is placed after the finish row";
}

// Level 1 lays out 10 rows of the 20 it builds; the rest stay under row 1 unseen. They are
// not drawn, and a run that has room for them shows them again.
TEST_F(GameplayFixture, RowsTheLevelHasNoPlaceForAreNotDrawnUntilPlaced) {
    eng::Scene& scene = *app->services().scene;
    // Counts the enabled renderers under the pad. anyHidden is only ever set to true here, so the
    // caller has to clear it before each platform.
    auto drawnRenderers = [](const Platform& p, bool& anyHidden) {
        std::vector<eng::MeshRenderer*> renderers;
        p.mPlaneGO->GetComponentsInChildren<eng::MeshRenderer>(renderers, true);
        int drawn = 0;
        for (eng::MeshRenderer* r : renderers) {
            if (r->enabled())
                ++drawn;
            else
                anyHidden = true;
        }
        return drawn;
    };
    // Goes through the tag and not ListedPlatforms, since unplaced rows are not listed. Child
    // platforms, which have a MainPlatform, are skipped, so the two counts add up to the 20 rows
    // built.
    auto count = [&](int& shown, int& hidden) {
        shown = hidden = 0;
        for (eng::Node* n : scene.FindWithTag("platform")) {
            const Platform* p = n->GetComponent<Platform>();
            if (!p || p->MainPlatform) continue;
            bool anyHidden = false;
            const int drawn = drawnRenderers(*p, anyHidden);
            SCOPED_TRACE(n->Path());
            if (p->shown()) {
                ++shown;
                EXPECT_GT(drawn, 0) << "a placed row shows its skin";
                EXPECT_FALSE(anyHidden);
            } else {
                ++hidden;
                EXPECT_EQ(drawn, 0) << "an unplaced row draws nothing";
            }
        }
    };
    Load(1);
    ASSERT_EQ(GameHelper::GetNumberOfPlatform(), 10);
    int shown = 0, hidden = 0;
    count(shown, hidden);
    EXPECT_EQ(shown, 10);
    EXPECT_EQ(hidden, 10);
    for (Platform* p : gm->ListedPlatforms()) EXPECT_TRUE(p->shown()) << "listed rows are placed";

    // A skin change puts a new model under every pad, hidden ones included.
    Util::SetPlatformIdx(Util::GetPlatformIdx() == 202 ? 203 : 202);
    XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectPlatform);
    count(shown, hidden);
    EXPECT_EQ(hidden, 10) << "the new skin stays hidden on unplaced rows";

    store->SetInt("ENDLESS_LEVEL", 40);
    // Resets the same scene instead of loading a new one, so rows hidden until now have to be
    // shown again.
    Reset();
    count(shown, hidden);
    EXPECT_EQ(hidden, 0) << "level 40 places all 20 rows";
    EXPECT_EQ(shown, 20);
}

// Children are placed from their row's position and share its z, so they must not move the spawn
// counter, which decides where the next row goes.
TEST_F(GameplayFixture, ChildPlatformsStandBesideTheirRowWithoutTakingARow) {
    Load(35);
    ASSERT_NE(SmallPool::Instance, nullptr);
    Platform* main = Row(4);
    const int count = GameManager::Run().mSpawnPlatformCount;
    main->BornChildPlatfrom();
    ASSERT_TRUE(main->other1);
    EXPECT_EQ(GameManager::Run().mSpawnPlatformCount, count);
    const glm::vec3 m = main->node().position();
    const glm::vec3 right = main->other1->node().position();
    EXPECT_FLOAT_EQ(right.z, m.z);
    // The gap beside the row is random between 2.7 and 4, so only its limits can be checked.
    EXPECT_GE(right.x - m.x, 2.7f);
    EXPECT_LE(right.x - m.x, 4.0f);
    // The second child is optional and stands on the left.
    if (main->other2) {
        const float left = main->other2->node().position().x - m.x;
        EXPECT_GE(left, -4.0f);
        EXPECT_LE(left, -2.7f);
    }
    const auto listed = gm->ListedPlatforms();
    // Children are in the list too, so code that wants rows only has to filter on MainPlatform, as
    // Row does.
    EXPECT_NE(std::find(listed.begin(), listed.end(), main->other1.get()), listed.end());
}

// One scene serves all three levels: the level is stored first, and the reset then starts a run
// that uses it.
TEST_F(GameplayFixture, ShrinkingFollowsTheLevelState) {
    struct Case {
        int level;
        float scale;
    };
    const Case cases[] = {{10, 0.6f}, {30, 0.55f}, {50, 0.5f}};
    Load(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store->SetInt("ENDLESS_LEVEL", c.level);
        Reset();
        // Set after the reset, so that the count belongs to the new run.
        GameManager::Run().mStepsForScale = 45;
        gm->ScalePlatforms();
        EXPECT_NEAR(gm->PlatScale, c.scale, 1e-5f);
        EXPECT_NEAR(Row(3)->node().localScale().x, c.scale, 1e-5f);
        EXPECT_FLOAT_EQ(Row(3)->node().localScale().y, 1.0f);

        gm->ResizePlatforms();
        EXPECT_EQ(GameManager::Run().mStepsForScale, 0);
        // The platforms grow back over the next 15 frames, but PlatScale keeps the shrunken value,
        // so it does not tell how wide the rows are now.
        EXPECT_NEAR(gm->PlatScale, c.scale, 1e-5f) << "restoring leaves PlatScale";
        Seconds(0.25f);
        EXPECT_NEAR(Row(3)->node().localScale().x, 1.0f, 1e-4f);
    }
}

TEST_F(GameplayFixture, FindingThePlatformsAroundTheBall) {
    skytest::ExpectError expected("### 放大跳台时，找不到当前跳台 ###");
    Load(40);
    // The lane is not straightened here, so the ball takes row 3's own x; z = 7 is 3.5 * 2.
    PlaceBall(Row(3)->node().position().x, 7.0f);
    ASSERT_EQ(gm->GetCurrPlatform(), Row(3));
    Platform* next = gm->GetNextPlatform();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->mIndex, Row(3)->mIndex + 1);

    PlaceBall(0.0f, 5.0f);  // between rows
    // Row 2 lies at z = 3.5 and row 3 at 7, so at 5 no platform is under the ball.
    EXPECT_EQ(gm->GetCurrPlatform(), nullptr);
    next = gm->GetNextPlatform();
    ASSERT_NE(next, nullptr);
    // With no current platform the search falls back to the last main row made. Platform::Index is
    // one past the highest index given out, hence the + 1.
    EXPECT_EQ(next->mIndex + 1, Platform::Index) << "the newest main row";

    // Without a platform to count from, the call has to log the error and return.
    gm->PlatformLargen();
    EXPECT_TRUE(eng::Log::Contains("###", eng::LogLevel::Error));
}

// Rows without an item keep the index of their last use, so the index after the ball's row can
// belong to a platform far ahead; the auto-jump must still go to the row one step on.
TEST_F(GameplayFixture, NextPlatformIsTheRowAheadWhateverItsIndex) {
    Load(40);
    Platform* here = Row(3);
    Platform* ahead = Row(4);
    Platform* far = Row(9);
    ASSERT_TRUE(here && ahead && far);
    // The indices are set to mislead: the row ahead gets 999 and row 9 gets the one that follows
    // the ball's row. A search by index would return row 9; only the position gives row 4.
    ahead->mIndex = 999;
    far->mIndex = here->mIndex + 1;
    PlaceBall(here->node().position().x, here->node().position().z);
    EXPECT_EQ(gm->GetNextPlatform(), ahead);
}

namespace {

// What a lane looks like to the player and to the rules, platform by platform.
std::string LaneLayout(std::span<Platform* const> lane) {
    std::ostringstream out;
    auto v = [&out](glm::vec3 x) { out << x.x << ',' << x.y << ',' << x.z << ' '; };
    for (const Platform* p : lane) {
        v(p->node().position());
        v(p->node().localScale());
        out << static_cast<int>(p->mItemType) << ' ' << p->mIndex << ' ' << p->mIsMoveing << ' '
            << p->BigFlag() << ' ' << p->mLimitScale_X << ' ';
        v(p->mPerfectScaleValue);
        // Optional parts are written only when present, so a part that one lane lacks also makes
        // the strings differ.
        if (const eng::Node* pad = p->mPlaneGO.get()) {
            v(pad->localPosition());
            v(pad->localScale());
            out << pad->childCount() << ' ';
            if (const auto* c = pad->GetComponent<eng::BoxCollider>()) v(c->size);
        }
        if (p->mPerfectCollider) v(p->mPerfectCollider->size);
        if (const eng::Node* item = p->mCurrItemGO.get()) {
            out << item->name() << ' ' << item->activeSelf() << ' ';
            v(item->localPosition());
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace

// Lays out two lanes from the same seed, one from newly made platforms and one from worn, reused
// ones. Anything a reset fails to put back shows up as a difference in the layout text.
TEST_F(GameplayFixture, ARunResetLaysTheOldPlatformsOutAsNewOnes) {
    Load(60);
    eng::Scene& scene = *app->services().scene;
    // Wear the lane out: children, sizes, items, sinking, half-run tweens.
    auto wearOut = [&] {
        // Children are made before the loop, so they are in the list and get worn out as well.
        for (int k : {3, 4, 6}) Row(k)->BornChildPlatfrom();
        for (Platform* p : gm->ListedPlatforms()) {
            p->ChangePlatformSize({2.0f, 1.0f, 2.0f});
            p->BigSize();
            p->RescaleItem(0.5f);
            p->OnPlayerBounce(false);
        }
        Frames(20);
    };
    wearOut();
    // A lane made from the template: nothing parked to reuse.
    for (eng::Node* n : scene.FindWithTag("platform")) scene.Destroy(n);
    Frames(1);
    // An empty pool makes sure the next reset has to build its platforms.
    ASSERT_TRUE(SmallPool::Instance->retired.empty());
    // Seeded right before the reset, so that both layouts draw the same random numbers from the
    // start.
    app->services().random->Seed(kSeed);
    Reset();
    const auto fresh = gm->ListedPlatforms();
    // A copy of the pointers, because wearing the lane out and resetting it change the manager's
    // list.
    const std::vector<Platform*> made(fresh.begin(), fresh.end());
    // Taken as text now, since these same platforms are about to be worn out.
    const std::string madeLayout = LaneLayout(made);

    wearOut();
    // Counted after the wear, so the extra children are included and the reset has to keep them as
    // well.
    const std::size_t nodes = scene.nodeCount();
    app->services().random->Seed(kSeed);
    Reset();
    const auto reused = gm->ListedPlatforms();
    EXPECT_EQ(LaneLayout(reused), madeLayout);
    for (Platform* p : reused)
        EXPECT_NE(std::find(made.begin(), made.end(), p), made.end()) << "a platform was made anew";
    // An equal count alone would miss one node made for one destroyed; for the listed platforms
    // the pointer check above rules that out.
    EXPECT_EQ(scene.nodeCount(), nodes) << "nothing made or destroyed by the reset";
}
