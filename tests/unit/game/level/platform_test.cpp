// The platform object: indices and items, showing items, motion, size, skins, the landing
// geometry of the authored template, recycling and child platforms.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/tween/tween.h"
#include "game/data/util.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/small_pool.h"
#include "game/level/upgrade_manager.h"
#include "level_fixture.h"
#include "support/test_guard.h"

namespace {

using leveltest::LevelFixture;
using L = LaneController;

// Adds the pools, the skin switch and the ray probe that several tests share; the scene, the lane
// and the platforms come from LevelFixture.
class PlatformTest : public LevelFixture {
protected:
    ObjPlatformManager* MakeSkinPool() {
        return scene().CreateNode("ObjPlatformManager")->AddComponent<ObjPlatformManager>();
    }
    // The pool's node lies 100 below the rows; platforms given back to the pool become its
    // children, so this is where they are parked.
    SmallPool* MakeSmallPool() {
        eng::Node* n = scene().CreateNode("SmallPool");
        n->SetPosition({0.0f, -100.0f, 0.0f});
        return n->AddComponent<SmallPool>();
    }
    // The event carries no id, so the choice has to be stored before it is sent; the platforms can
    // then look it up when they react.
    void SelectSkin(int id) {
        Util::SetPlatformIdx(id);
        XSingleton<EventManager>::Instance().SendListening(EventEnum::SelectPlatform);
    }
    // What a ray straight down from (x, 0, z) meets first: the hit node, or null.
    static eng::Node* Below(float x, float z = 0.0f, eng::RaycastHit* out = nullptr) {
        eng::RaycastHit hit;
        // The ray starts at y 0, above the pad surface at -0.9, so it meets an item standing on
        // the pad before the pad itself. On a miss, out is left untouched.
        if (!eng::svc().physics->Raycast({x, 0.0f, z}, {0.0f, -1.0f, 0.0f}, hit)) return nullptr;
        if (out) *out = hit;
        return hit.node;
    }
    // Counts the Platform components in the scene, which lets a test tell reused children from
    // newly made ones.
    static std::size_t Platforms(eng::Scene& s) {
        std::size_t n = 0;
        s.ForEachNode([&](eng::Node& node) { n += node.GetComponent<Platform>() ? 1 : 0; });
        return n;
    }
};

// ------------------------------------------------------------------ indices and items

TEST_F(PlatformTest, MainPlatformsTakeConsecutiveIndicesChildrenShareTheNext) {
    Platform* a = MakePlatform();
    Platform* child = MakePlatform();
    Platform* b = MakePlatform();
    a->RefreshIndex(false);
    // A child takes the next index without using it up: a gets 1 and moves Index to 2, the child
    // reads 2 and leaves it, then b gets 2 and moves it to 3.
    child->RefreshIndex(true);
    b->RefreshIndex(false);
    EXPECT_EQ(a->mIndex, 1);
    EXPECT_EQ(child->mIndex, 2);
    EXPECT_EQ(b->mIndex, 2);
    EXPECT_EQ(Platform::Index, 3);
}

TEST_F(PlatformTest, ItemBookkeepingRaisesTheMatchingCounter) {
    struct Case {
        ItemType type;
        int* counter;
    };
    // The counter addresses are taken once, so Run() must go on returning the same object and
    // ZeroItemCounters must reset it in place.
    const Case cases[] = {
        {ItemType::Resize, &L::Run().mResizeCount},  {ItemType::Perfect, &L::Run().mPerfectCount},
        {ItemType::Thorns, &L::Run().mThornsCount},  {ItemType::Diamond, &L::Run().mDiamondCount},
        {ItemType::SpeedUp, &L::Run().mSpeedCount},  {ItemType::Slow, &L::Run().mSlowCount},
        {ItemType::Shield, &L::Run().mShieldCount},  {ItemType::AutoJump, &L::Run().mJumpCount},
        {ItemType::BigSize, &L::Run().mBigSizeCount}};
    Platform* p = MakePlatform();
    for (const Case& c : cases) {
        L::Run().ZeroItemCounters();
        const int index = Platform::Index;
        p->RecordItems(c.type, false);
        EXPECT_EQ(*c.counter, 1) << static_cast<int>(c.type);
        EXPECT_EQ(Platform::Index, index + 1);
    }
    L::Run().ZeroItemCounters();
    p->RecordItems(ItemType::Non, true);
    // With no item, no counter may move; the sum over the whole table checks them together, which
    // works because they were zeroed just before.
    int total = 0;
    for (const Case& c : cases) total += *c.counter;
    EXPECT_EQ(total, 0);
}

TEST_F(PlatformTest, GivenItemsRaiseNoCounterAndResizeSchedulesTheNext) {
    Platform* p = MakePlatform();
    // The return value tells the resize item from the others: false for the shield here, true for
    // Resize below.
    EXPECT_FALSE(p->SpawnGivenItem(ItemType::Shield, false));
    EXPECT_EQ(p->Type(), ItemType::Shield);
    EXPECT_EQ(L::Run().mShieldCount, 0);
    Platform::Index = 40;
    EXPECT_TRUE(p->SpawnGivenItem(ItemType::Resize, false));
    EXPECT_EQ(p->mIndex, 40);
    // The next resize is drawn 15 to 24 steps after the current index, so from 40 it falls between
    // 55 and 64.
    EXPECT_GE(L::Run().mNextResizeItemStep, 55);
    EXPECT_LE(L::Run().mNextResizeItemStep, 64);
}

TEST_F(PlatformTest, DiamondChancesTakeAFurtherIndexWhenTheySucceed) {
    Platform* p = MakePlatform();
    int successes = 0, tries = 0;
    // Runs until three diamonds have come up; the cap of 500 tries ends the loop if they never do,
    // and the check on successes then fails.
    while (successes < 3 && tries < 500) {
        ++tries;
        // Without this, a diamond from the previous try would still be the type and be counted as
        // a new success.
        p->HideItems();
        p->RefreshIndex(false);
        const int before = Platform::Index;
        p->SpawnRandomStar();
        if (p->Type() == ItemType::Diamond) {
            ++successes;
            // RefreshIndex has already used one index for the row, so a row that wins a diamond
            // uses two in all.
            EXPECT_EQ(Platform::Index, before + 1);
        } else {
            EXPECT_EQ(Platform::Index, before);
        }
    }
    EXPECT_EQ(successes, 3);
    // The expected share is about 0.18. With three diamonds counted, the tolerance accepts 11 to
    // 36 tries: 3/11 is 0.27 and 3/36 is 0.083.
    EXPECT_NEAR(static_cast<double>(L::Run().mDiamondCount) / tries, 2.0 / 11.0, 0.1);
    // SpawnTeachingStar(100) always passes, (-1) never.
    p->HideItems();
    p->SpawnTeachingStar(100);
    EXPECT_EQ(p->Type(), ItemType::Diamond);
    p->HideItems();
    p->SpawnTeachingStar(-1);
    EXPECT_EQ(p->Type(), ItemType::Non);
}

TEST_F(PlatformTest, MovingPlatformsCarryNothing) {
    Platform* p = MakePlatform();
    // The diamond is given first, so that the type Non below shows MarkMoving removing an item and
    // not merely finding none.
    p->SpawnGivenItem(ItemType::Diamond, false);
    p->MarkMoving(false);
    EXPECT_TRUE(p->mIsMoveing);
    EXPECT_EQ(p->Type(), ItemType::Non);
    EXPECT_EQ(L::Run().mMovePlatformCount, 1);
}

TEST_F(PlatformTest, RandomItemsRespectLevelThresholdsAndNeverGiveTableOnlyItems) {
    struct Case {
        int level, steps;
        std::set<ItemType> allowed;
    };
    const Case cases[] = {
        {10, 300, {ItemType::Non, ItemType::Perfect, ItemType::Diamond}},
        {11, 300, {ItemType::Non, ItemType::Perfect, ItemType::Diamond, ItemType::SpeedUp}},
        {15,
         300,
         {ItemType::Non, ItemType::Perfect, ItemType::Diamond, ItemType::SpeedUp, ItemType::Slow}},
        {60,
         300,
         {ItemType::Non, ItemType::Perfect, ItemType::Diamond, ItemType::SpeedUp, ItemType::Slow,
          ItemType::BigSize, ItemType::Thorns}},
    };
    Platform* p = MakePlatform();
    for (const Case& c : cases) {
        // Clears what the previous case left in the static run state; level, steps and schedule
        // are set after it so that the reset cannot undo them.
        leveltest::ResetStatics();
        SetLevel(c.level);
        L::Run().mSteps = c.steps;
        // Index counts up from 1 and so never equals -1, which keeps the scheduled resize out of
        // the draws; that is why no allowed set holds Resize.
        L::Run().mNextResizeItemStep = -1;
        std::set<ItemType> seen;
        // Enough draws for rare kinds to appear: one with a chance of 1 in 100 per draw would be
        // missed in about 1 of 400 runs.
        for (int i = 0; i < 600; ++i) {
            p->HideItems();
            p->SpawnRandomItem(false);
            seen.insert(p->Type());
        }
        // This loop names the kind that should not have come up; the set comparison after it also
        // fails when an allowed kind is absent.
        for (ItemType t : seen)
            EXPECT_TRUE(c.allowed.count(t))
                << "level " << c.level << " gave " << static_cast<int>(t);
        EXPECT_EQ(seen, c.allowed) << "level " << c.level << ": every allowed kind shows up";
    }
}

TEST_F(PlatformTest, RandomItemHonoursTheResizeScheduleOnMainPlatformsOnly) {
    Platform* p = MakePlatform();
    Platform::Index = 12;
    L::Run().mNextResizeItemStep = 12;
    // The child's call must leave Index at 12 and the schedule standing, or the main platform
    // below would miss its resize.
    p->SpawnRandomItem(true);  // a child never takes the scheduled resize
    EXPECT_NE(p->Type(), ItemType::Resize);
    p->HideItems();
    p->SpawnRandomItem(false);
    EXPECT_EQ(p->Type(), ItemType::Resize);
    EXPECT_EQ(L::Run().mResizeCount, 1);
    EXPECT_EQ(p->mIndex, 12);
    // Unlike a given resize, which counts from the platform's own index, this one is scheduled
    // after Index has gone from 12 to 13, so the next lies between 28 and 37.
    EXPECT_GE(L::Run().mNextResizeItemStep, 13 + 15) << "scheduled from the raised index";
    EXPECT_LE(L::Run().mNextResizeItemStep, 13 + 24);
}

// ------------------------------------------------------------------ showing items

TEST_F(PlatformTest, ItemsStandOnTheirSpot) {
    Platform* p = MakePlatform();
    const float y = p->mLeftPos->localPosition().y;
    const float left = p->mLeftPos->localPosition().x, right = p->mRightPos->localPosition().x;
    struct Case {
        ItemType type;
        eng::NodeRef node;
    };
    // Diamond and Thorns are left out because their place is drawn at random; they are tested
    // further down.
    for (const Case& c :
         {Case{ItemType::Resize, p->mResizeGO}, Case{ItemType::SpeedUp, p->mSpeedGO},
          Case{ItemType::Slow, p->mSlowGO}, Case{ItemType::Shield, p->mShieldGO},
          Case{ItemType::BigSize, p->mBigSizeGO}, Case{ItemType::Perfect, p->mPerfectGO}}) {
        p->HideItems();
        p->SpawnGivenItem(c.type, false);
        p->ShowItems();
        ASSERT_TRUE(c.node);
        EXPECT_EQ(p->mCurrItemGO.get(), c.node.get());
        EXPECT_TRUE(c.node->activeSelf());
        // Exact comparison works here because x and z are plain zeros and y is taken straight from
        // the left anchor.
        EXPECT_EQ(c.node->localPosition(), glm::vec3(0.0f, y, 0.0f)) << static_cast<int>(c.type);
        EXPECT_EQ(c.node->localScale(), glm::vec3(1.0f));
    }
    // Thorns at pad scale 1 stand on one of the three anchors, left for draws below 30.
    std::map<float, int> spots;
    // The map is keyed by the float x itself. That holds only while each draw uses an anchor's
    // exact coordinate; any computed offset would add a fourth key and fail the size check.
    for (int i = 0; i < 300; ++i) {
        p->HideItems();
        p->SpawnGivenItem(ItemType::Thorns, false);
        p->ShowItems();
        ++spots[p->mThornsGO->localPosition().x];
    }
    ASSERT_EQ(spots.size(), 3u);
    // The spread of a 0.3 share over 300 draws is about 0.026, so 0.08 allows roughly three times
    // that.
    EXPECT_NEAR(spots[left] / 300.0, 0.3, 0.08);
    EXPECT_NEAR(spots[0.0f] / 300.0, 0.4, 0.08);
    EXPECT_NEAR(spots[right] / 300.0, 0.3, 0.08);
    // On a wider pad they stand anywhere between the scaled anchors.
    p->ChangePlatformSize({1.3f, 1.0f, 1.0f});
    // More than 90 different values in 100 draws rule out a choice among three fixed anchors. The
    // small slack on the bounds covers float rounding in the scaled anchors.
    std::set<float> xs;
    for (int i = 0; i < 100; ++i) {
        p->HideItems();
        p->SpawnGivenItem(ItemType::Diamond, false);
        p->ShowItems();
        const float x = p->mDiamondGO->localPosition().x;
        ASSERT_GE(x, left * 1.3f - 1e-5f);
        ASSERT_LE(x, right * 1.3f + 1e-5f);
        xs.insert(x);
    }
    EXPECT_GT(xs.size(), 90u);
}

// Thorns keep their size while the pad shrinks, and a row is laid many bounces before the ball
// comes down on it: wherever they stand, the smallest pad of the level still leaves a strip to
// land on beside them.
TEST_F(PlatformTest, ThornsLeaveALandingStripOnTheSmallestPad) {
    Platform* p = MakePlatform();
    const float left = p->mLeftPos->localPosition().x, right = p->mRightPos->localPosition().x;
    struct Case {
        int level;
        float floor;  // the smallest the pads get at that level
    };
    for (const Case& c : {Case{1, 0.6f}, Case{35, 0.5f}, Case{46, 0.5f}}) {
        SetLevel(c.level);
        // Stops the test if the shrink rule changes, since the strip would then be measured on a
        // pad size the level no longer uses.
        ASSERT_EQ(GameHelper::GetShrinkRule().floor, c.floor);
        std::map<float, int> spots;
        float narrowest = 1.0f;
        constexpr int kDraws = 300;
        for (int i = 0; i < kDraws; ++i) {
            // The previous draw left the node at the floor size, so full size is restored before
            // the thorns are placed, as when a row is laid.
            p->node().SetLocalScale(glm::vec3(1.0f));
            p->HideItems();
            p->SpawnGivenItem(ItemType::Thorns, false);
            p->ShowItems();
            ++spots[p->mThornsGO->localPosition().x];
            // Scaling the node shrinks the pad and its items alike; RescaleItem gets the same
            // factor so that the thorns return to their own size.
            p->node().SetLocalScale({c.floor, 1.0f, c.floor});
            p->RescaleItem(c.floor);
            // The widest run of pad the landing ray meets beside the thorns.
            constexpr float kStep = 0.005f;
            float widest = 0.0f, run = 0.0f;
            for (float x = -0.7f; x <= 0.7f; x += kStep) {
                // A run grows by one step for each neighbouring ray that meets the pad and drops
                // to 0 on thorns or beyond the edge. Eighteen hits in a row make about 0.09, the
                // least that is accepted below.
                run = Below(x) == p->mPlaneGO.get() ? run + kStep : 0.0f;
                widest = std::max(widest, run);
            }
            // Keeps the worst draw: widest is the best strip for one thorns position, narrowest
            // the smallest of those over all 300 positions.
            narrowest = std::min(narrowest, widest);
        }
        EXPECT_GE(narrowest, 0.09f) << "level " << c.level;
        // Left below 30 of 100, right above 70, the middle between.
        EXPECT_NEAR(spots[left] / double(kDraws), 0.3, 0.08) << "level " << c.level;
        EXPECT_NEAR(spots[0.0f] / double(kDraws), 0.4, 0.08) << "level " << c.level;
        EXPECT_NEAR(spots[right] / double(kDraws), 0.3, 0.08) << "level " << c.level;
    }
}

TEST_F(PlatformTest, HideItemsClearsEverything) {
    Platform* p = MakePlatform();
    p->SpawnGivenItem(ItemType::Diamond, false);
    p->ShowItems();
    p->ActivateFlag();
    // Starts the growth tween and runs no frame, so the tween is still under way when HideItems is
    // called.
    p->BigSize();
    EXPECT_TRUE(p->mFlagGO->activeSelf());
    p->HideItems();
    EXPECT_EQ(p->Type(), ItemType::Non);
    EXPECT_FALSE(p->BigFlag());
    EXPECT_FALSE(p->mCurrItemGO);
    for (const eng::NodeRef* n :
         {&p->mResizeGO, &p->mDiamondGO, &p->mPerfectGO, &p->mThornsGO, &p->mSlowGO, &p->mSpeedGO,
          &p->mShieldGO, &p->mBigSizeGO, &p->mFlagGO})
        EXPECT_FALSE((*n)->activeSelf()) << (*n)->name();
    // If it lived on, a platform used again for another row would go on growing towards the big
    // size.
    EXPECT_FALSE(eng::Tween::IsTweening(&p->node())) << "the big-size tween is killed";
}

// ------------------------------------------------------------------ motion and size

TEST_F(PlatformTest, MovingPlatformsHeadForTheOtherSideAndLoop) {
    // Platforms left of or at the centre set off to the right, those on the right to the left.
    const std::pair<float, float> cases[] = {{-1.2f, 1.0f}, {0.0f, 1.0f}, {1.0f, -1.0f}};
    for (auto [x0, direction] : cases) {
        Platform* p = MakePlatform();
        p->node().SetPosition({x0, 0.0f, 50.0f});
        p->MarkMoving(false);
        Frames(12);  // the routine starts the loop on the first frame
        ASSERT_TRUE(p->sequence.IsActive()) << x0;
        // Multiplying by the direction lets one check serve both ways: from 1.0 to 0.9 with
        // direction -1 gives +0.1.
        EXPECT_GT((p->node().position().x - x0) * direction, 0.0f) << x0;
        // One full loop lasts at most 2 x 3 / 0.5 + 3 = 15 s; it comes back to x0 each time.
        const float period = p->sequence.Duration(false);
        EXPECT_LE(period, 15.0f + 1e-3f);
        EXPECT_LE(std::fabs(p->node().position().x - x0), 3.0f + 1e-4f);
        // Still active after three periods, so the motion repeats and does not end after one round
        // trip.
        Seconds(period * 3.0f);
        EXPECT_TRUE(p->sequence.IsActive());
        p->HideItems();
        EXPECT_FALSE(p->sequence.IsActive());
    }
}

TEST_F(PlatformTest, TravelGrowsWithStepsUpToThree) {
    L::Run().mSteps = 200;
    Platform* p = MakePlatform();
    p->node().SetPosition({-2.0f, 0.0f, 50.0f});
    // Sets the flag and calls StartMove directly, so the motion starts here without waiting for
    // the platform's routine.
    p->mIsMoveing = true;
    float far = -2.0f;
    p->StartMove();
    // At 60 frames a second this covers 16 s, more than the 15 s a loop can last, so the far
    // turning point is seen whatever travel was drawn.
    for (int i = 0; i < 60 * 16; ++i) {
        Frames(1);
        far = std::max(far, p->node().position().x);
    }
    // The travel must lie between 0.5 and 3: from -2 the platform has to get past -1.5 and may not
    // go beyond 1.
    EXPECT_GT(far, -2.0f + 0.5f);
    EXPECT_LE(far, -2.0f + 3.0f + 1e-4f);
}

TEST_F(PlatformTest, PerfectMarkFollowsThePadOnceItsColliderIsKnown) {
    Platform* p = MakePlatform();
    eng::BoxCollider* perfect = p->mPerfectCollider.get();
    ASSERT_NE(perfect, nullptr);
    p->mPlaneCollider = {};  // as before the first skin or size
    const glm::vec3 before = perfect->size;
    p->ChangePlatformSize({2.0f, 1.0f, 1.5f});
    EXPECT_EQ(perfect->size, before) << "the first call only fetches the pad collider";
    EXPECT_EQ(p->mPlaneGO->localScale(), glm::vec3(2.0f, 1.0f, 1.5f));
    // The same size again: with the pad collider now known, this call is the one that fits the
    // perfect mark.
    p->ChangePlatformSize({2.0f, 1.0f, 1.5f});
    const float padX = p->mPlaneCollider->size.x;
    EXPECT_FLOAT_EQ(perfect->size.x, padX * 2.0f);
    EXPECT_EQ(p->mPerfectScaleValue, perfect->size);

    p->SpawnGivenItem(ItemType::Perfect, false);
    p->ShowItems();
    p->RescaleItem(0.8f);
    EXPECT_EQ(p->mPerfectGO->localScale(), glm::vec3(1.25f, 1.0f, 1.25f));
    // The node grows by 1.25 while the collider width is cut by 0.8, and 1.25 x 0.8 = 1. The drawn
    // mark thus keeps its size on a shrinking pad, while its landing width shrinks along with the
    // pad.
    EXPECT_FLOAT_EQ(perfect->size.x, padX * 2.0f * 0.8f);
    EXPECT_FLOAT_EQ(perfect->size.y, p->mPerfectScaleValue.y);
}

TEST_F(PlatformTest, BigSizeGrowsAndBounceSinks) {
    Platform* p = MakePlatform();
    p->node().SetPosition({0.0f, 0.0f, 40.0f});
    p->SpawnGivenItem(ItemType::Slow, false);
    p->ShowItems();
    p->BigSize();
    EXPECT_TRUE(p->BigFlag());
    // The item gets its counter scale at once, before the pad has grown: 1/1.6 is 0.625, and 1.6 x
    // 0.625 brings it back to 1 when the tween ends.
    EXPECT_NEAR(p->mSlowGO->localScale().x, 1.0f / 1.6f, 1e-5f);
    Seconds(0.3f);
    EXPECT_NEAR(p->node().localScale().x, 1.6f, 1e-4f);
    EXPECT_NEAR(p->node().localScale().z, 1.6f, 1e-4f);

    p->OnPlayerBounce(false);
    EXPECT_TRUE(p->mSlowGO->activeSelf()) << "not collected: the item stays";
    // The pad sinks by a tween, so time has to pass before it is 8 units down.
    Seconds(1.05f);
    EXPECT_NEAR(p->node().position().y, -8.0f, 1e-3f);

    Platform* q = MakePlatform();
    q->SpawnGivenItem(ItemType::Diamond, false);
    q->ShowItems();
    // True means the item was collected: it is hidden and its type cleared within the call, with
    // no frame run in between.
    q->OnPlayerBounce(true);
    EXPECT_FALSE(q->mDiamondGO->activeSelf());
    EXPECT_EQ(q->Type(), ItemType::Non);
}

TEST_F(PlatformTest, ReviveOperationsPullBackToTheMiddle) {
    Platform* p = MakePlatform();
    p->node().SetPosition({2.0f, 0.0f, 7.0f});
    p->MarkMoving(false);
    // Started by hand, because the routine would only do so on the first frame; without a running
    // sequence, the inactive check below would prove nothing.
    p->StartMove();
    p->mBigFlag = true;
    p->ZeroXOff();
    EXPECT_FALSE(p->mIsMoveing);
    EXPECT_FALSE(p->BigFlag());
    EXPECT_FALSE(p->sequence.IsActive());
    // ZeroXOff glides to the centre, which takes about half a second, while the flags and the loop
    // are cleared at once.
    Seconds(0.55f);
    EXPECT_NEAR(p->node().position().x, 0.0f, 1e-4f);

    Platform* q = MakePlatform();
    q->node().SetPosition({-1.5f, 0.0f, 10.5f});
    q->SpawnGivenItem(ItemType::Thorns, false);
    q->ShowItems();
    // This one jumps, as no frame runs before the checks; only x goes to 0, and the row keeps its
    // z of 10.5.
    q->ZeroPosAndItem();
    EXPECT_EQ(q->node().position(), glm::vec3(0.0f, 0.0f, 10.5f));
    EXPECT_EQ(q->Type(), ItemType::Non);
    EXPECT_FALSE(q->mThornsGO->activeSelf());
}

TEST_F(PlatformTest, AutoJumpAimsAtThePickupOrBesideTheThorns) {
    Platform* p = MakePlatform();
    p->node().SetPosition({1.0f, 0.0f, 0.0f});
    // World positions, since the result is a world x as well: with the platform at x 1, an item at
    // local 0.35 gives 1.35.
    const float mid = p->mMidPos->position().x, left = p->mLeftPos->position().x;
    struct Case {
        ItemType type;
        float itemLocalX;
        float expected;
    };
    // For thorns the aim depends on where they stand: in the middle it moves to the left anchor,
    // off to the right at 0.35 it goes to the middle.
    const Case cases[] = {
        {ItemType::Diamond, 0.35f, 1.35f}, {ItemType::Resize, 0.0f, 1.0f},
        {ItemType::Perfect, 0.0f, 1.0f},   {ItemType::Thorns, 0.0f, left},
        {ItemType::Thorns, 0.35f, mid},    {ItemType::Non, 0.0f, mid},
        {ItemType::Shield, 0.0f, 1.0f},    {ItemType::SpeedUp, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        p->HideItems();
        p->SpawnGivenItem(c.type, false);
        p->ShowItems();
        // Overwrites the random spot of diamonds and thorns so that the expected x is fixed. With
        // no item there is no node, and the step is skipped.
        if (eng::Node* item = p->mCurrItemGO.get())
            item->SetLocalPosition({c.itemLocalX, item->localPosition().y, 0.0f});
        EXPECT_NEAR(p->GetAutoJumpDropX(), c.expected, 1e-5f)
            << static_cast<int>(c.type) << " at " << c.itemLocalX;
    }
}

// ------------------------------------------------------------------ skins

TEST_F(PlatformTest, WearsTheSelectedSkinAndParksTheOldOne) {
    ObjPlatformManager* skins = MakeSkinPool();
    Platform* p = MakePlatform();
    eng::Node* pad = p->mPlaneGO.get();
    SelectSkin(201);
    ASSERT_EQ(pad->childCount(), 1u);
    eng::Node* modelA = pad->child(0);
    EXPECT_EQ(modelA->name(), "TestSkinA");
    EXPECT_EQ(modelA->localScale(), glm::vec3(1.25f, 1.0f, 0.96f)) << "the template's own scale";
    EXPECT_EQ(p->CurPlatformKey, "Prefab/Platform/TestSkinA");
    EXPECT_FLOAT_EQ(p->mPlaneCollider->size.x, 1.3f);
    // The width of the perfect mark derives from the skin's width, so each change of skin has to
    // refit both colliders.
    EXPECT_FLOAT_EQ(p->mPerfectCollider->size.x, 1.3f * p->mLimitScale_X);
    EXPECT_EQ(pad->localPosition(), glm::vec3(0.0f, -0.6f, 0.0f));
    ASSERT_TRUE(p->mCurPlatform);
    EXPECT_EQ(p->mCurPlatform->id, 201);

    SelectSkin(201);  // already worn: nothing happens
    ASSERT_EQ(pad->childCount(), 1u);
    // Comparing the pointer, not the name, shows that the model was kept and not taken off and
    // built again.
    EXPECT_EQ(pad->child(0), modelA);

    SelectSkin(202);
    ASSERT_EQ(pad->childCount(), 1u);
    EXPECT_EQ(pad->child(0)->name(), "TestSkinB");
    EXPECT_FLOAT_EQ(p->mPlaneCollider->size.x, 1.0f);
    // The old model is parked under its template path, the key by which the next selection of that
    // skin finds it.
    ASSERT_TRUE(skins->pool().count("Prefab/Platform/TestSkinA"));
    EXPECT_FALSE(modelA->activeSelf());

    SelectSkin(201);  // back again: the parked model is reused
    EXPECT_EQ(pad->child(0), modelA);
    // Parking and putting back must not touch the template's own scale, or a reused model would
    // look stretched.
    EXPECT_EQ(modelA->localScale(), glm::vec3(1.25f, 1.0f, 0.96f));
}

TEST_F(PlatformTest, OffsetSkinsAndBadRows) {
    skytest::ExpectError expected(
        "Platform: skin template Prefab/Platform/NoSuchSkin not found under assets/; the pad has "
        "no look");
    MakeSkinPool();
    Platform* p = MakePlatform();
    eng::Node* pad = p->mPlaneGO.get();
    SelectSkin(205);
    EXPECT_EQ(pad->localPosition(), glm::vec3(0.0f, -0.7f, 0.0f));
    // Skin 205 lowered the pad to -0.7; the next skin has to bring it back to -0.6, so the offset
    // does not carry over. Here the model is shifted inside the pad instead.
    SelectSkin(209);
    EXPECT_EQ(pad->localPosition(), glm::vec3(0.0f, -0.6f, 0.0f));
    EXPECT_EQ(pad->child(0)->localPosition(), glm::vec3(0.55f, 0.0f, 0.0f));
    SelectSkin(210);
    EXPECT_EQ(pad->child(0)->localPosition(), glm::vec3(0.3f, 0.0f, 0.0f));

    // No size_x: the pad keeps a landable width.
    SelectSkin(201);
    // Skin 201 was put on just before so that the width to be kept is a known 1.3.
    SelectSkin(212);
    EXPECT_FLOAT_EQ(p->mPlaneCollider->size.x, 1.3f);
    EXPECT_TRUE(eng::Log::Contains("has no size_x", eng::LogLevel::Warning));

    // A model that does not exist: logged, no look, no crash; a later good skin still works.
    SelectSkin(211);
    // The previous model comes off even though the new one cannot be loaded, so the pad does not
    // go on showing a skin that is not selected.
    EXPECT_EQ(pad->childCount(), 0u);
    EXPECT_TRUE(eng::Log::Contains("NoSuchSkin", eng::LogLevel::Error));
    SelectSkin(201);
    EXPECT_EQ(pad->childCount(), 1u);

    // An id the catalog does not know falls back to skin 201.
    SelectSkin(299);
    EXPECT_EQ(p->CurPlatformKey, "Prefab/Platform/TestSkinA");
}

TEST_F(PlatformTest, AnUnknownStoredSkinWearsTheDefaultWithOneWarning) {
    MakeSkinPool();
    // Platform ids the catalog does not hold; ids of no platform at all read as 201 already.
    for (const int stored : {250, 298}) {
        // Adds the stored id to each failure message, as both rounds run the same checks.
        SCOPED_TRACE(stored);
        eng::Log::ClearRecent();
        const Platform* platforms[] = {MakePlatform(), MakePlatform(), MakePlatform()};
        SelectSkin(stored);
        for (const Platform* p : platforms) {
            EXPECT_EQ(p->CurPlatformKey, "Prefab/Platform/TestSkinA") << "skin 201";
            EXPECT_EQ(p->mPlaneGO->childCount(), 1u) << "the pad has a look";
        }
        // Three platforms react to the one event, so a warning per platform would give 3 or more
        // here.
        int warnings = 0;
        for (const eng::LogLine& line : eng::Log::Recent())
            warnings += line.text.find("stored skin") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warnings, 1);
        EXPECT_FALSE(eng::Log::Contains("PlatformForm", eng::LogLevel::Error));
        // The fallback changes what is worn, not what is saved: the unknown id is not replaced by
        // 201.
        EXPECT_EQ(Util::GetPlatformIdx(), stored) << "the stored choice is kept";
    }
}

// The authored template as the landing ray sees it: only direct children of the platform
// node collide, the pad is as wide as the skin says, the perfect mark is a narrow centre band.
TEST_F(PlatformTest, LandingGeometryOfTheTemplate) {
    MakeSkinPool();
    Platform* p = MakePlatform();
    SelectSkin(201);  // landing width 1.3
    eng::RaycastHit hit;
    eng::Node* h = Below(0.0f, 0.0f, &hit);
    ASSERT_EQ(h, p->mPlaneGO.get());
    EXPECT_EQ(h->parent(), &p->node());
    EXPECT_NEAR(hit.point.y, -0.9f, 1e-4f) << "the ball's bottom touches the surface at y -0.9";
    // Half of the width 1.3 is 0.65, so a ray at 0.6 still meets the pad and one at 0.7 passes it.
    EXPECT_EQ(Below(0.6f), p->mPlaneGO.get());
    EXPECT_EQ(Below(0.7f), nullptr);

    p->ChangePlatformSize({2.0f, 1.0f, 1.5f});
    // Scaled by 2 the pad is 2.6 wide and its edge lies at 1.3, between these two rays.
    EXPECT_EQ(Below(1.25f), p->mPlaneGO.get());
    EXPECT_EQ(Below(1.35f), nullptr);

    p->SpawnGivenItem(ItemType::Perfect, false);
    p->ShowItems();
    EXPECT_EQ(Below(0.0f), p->mPerfectGO.get());
    // Together with the next check this puts half the mark's width between 0.2 and 0.3, far inside
    // the pad's 1.3.
    EXPECT_EQ(Below(0.2f), p->mPerfectGO.get());
    EXPECT_EQ(Below(0.3f), p->mPlaneGO.get()) << "beside the mark is a plain landing";
    EXPECT_EQ(p->mPerfectGO->tag(), "perfect");
    EXPECT_EQ(p->mPerfectGO->name(), "perfect");

    const std::pair<ItemType, const char*> tags[] = {
        {ItemType::Resize, "resize"},  {ItemType::Diamond, "diamond"},
        {ItemType::Thorns, "thorns"},  {ItemType::SpeedUp, "speedup"},
        {ItemType::Slow, "slow"},      {ItemType::Shield, "shield"},
        {ItemType::BigSize, "bigsize"}};
    for (auto [type, tag] : tags) {
        p->HideItems();
        p->SpawnGivenItem(type, false);
        p->ShowItems();
        // Diamonds and thorns stand at a drawn spot, so the ray is aimed at the item's own world x
        // and not at the centre.
        const float x = p->mCurrItemGO->position().x;
        eng::Node* item = Below(x);
        ASSERT_NE(item, nullptr) << tag;
        EXPECT_EQ(item->tag(), tag);
        EXPECT_EQ(item->parent(), &p->node());
    }
    EXPECT_EQ(p->node().tag(), "platform");
    // The skin adds no collider of its own.
    std::vector<eng::BoxCollider*> colliders;
    p->mPlaneGO->GetComponentsInChildren(colliders, true);
    // The one collider is the pad's own. Another inside the skin model could be hit first and give
    // the ray a node that is not a direct child of the platform.
    EXPECT_EQ(colliders.size(), 1u);
}

// ------------------------------------------------------------------ recycling and children

TEST_F(PlatformTest, RecyclesOnceTheCameraHasPassedUnlessAnUpgradeShowRuns) {
    eng::Node* cam = MakeCamera(-8.63f);
    Platform* p = MakePlatform();
    lane->SpawnPlatform(&p->node(), false, 0);  // row 1 at z 0
    p->SpawnGivenItem(ItemType::Diamond, false);
    Seconds(2.0f);
    // The one call is the test's own above; the platform has not yet asked to be placed again.
    EXPECT_EQ(lane->calls.size(), 1u) << "still ahead of the camera";
    EXPECT_TRUE(p->mDiamondGO->activeSelf()) << "the routine showed its item";

    UpgradeManager* upgrades = scene().CreateNode("Upgrades")->AddComponent<UpgradeManager>();
    upgrades->isUpgrading = true;
    // The camera is now 5.5 beyond the row, far enough to recycle it, so only the upgrade show
    // holds it back.
    cam->SetPosition({0.0f, 5.0f, 5.5f});
    Seconds(2.0f);
    EXPECT_EQ(lane->calls.size(), 1u) << "no recycling during the upgrade show";

    upgrades->isUpgrading = false;
    // Without moving the camera: once the show is over, the waiting routine picks the recycle up
    // by itself.
    Seconds(0.35f);
    ASSERT_EQ(lane->calls.size(), 2u);
    EXPECT_EQ(lane->calls[1].node, &p->node());
    EXPECT_FALSE(lane->calls[1].child);
    EXPECT_EQ(lane->counted, 1);
    // The row moved one spacing of 3.5 on from z 0, still the same platform object.
    EXPECT_FLOAT_EQ(p->node().position().z, 3.5f);
    EXPECT_EQ(p->Type(), ItemType::Non) << "recycling clears the item";
    EXPECT_FALSE(p->mDiamondGO->activeSelf());
    // At z 3.5 it is only 2 behind the camera: it waits.
    Seconds(2.0f);
    EXPECT_EQ(lane->calls.size(), 2u);
    // Now 9 - 3.5 = 5.5 behind again, the distance that led to the first recycle.
    cam->SetPosition({0.0f, 5.0f, 9.0f});
    Seconds(0.35f);
    EXPECT_EQ(lane->calls.size(), 3u) << "the restarted routine keeps watching";
}

TEST_F(PlatformTest, ChildrenComeOnlyAboveLevel30WithChildPlatformsOpen) {
    MakeSmallPool();
    struct Case {
        int level;
        TriplePlatform triple;
        bool children;
    };
    // The first two cases each lack one of the two conditions, so neither the level nor the switch
    // is enough alone.
    for (const Case& c :
         {Case{30, TriplePlatform::Open, false}, Case{31, TriplePlatform::Close, false},
          Case{31, TriplePlatform::Open, true}}) {
        SetLevel(c.level);
        lane->TriblePlatform = c.triple;
        Platform* p = MakePlatform();
        p->BornChildPlatfrom();
        EXPECT_EQ(static_cast<bool>(p->other1), c.children) << c.level;
        // The second child is checked only when none may come; with children open it is a matter
        // of chance, as the next test shows.
        if (!c.children) {
            EXPECT_FALSE(p->other2);
        }
    }
}

TEST_F(PlatformTest, RowsRecycleWithChildrenFromTheSmallPool) {
    MakeSkinPool();
    SmallPool* pool = MakeSmallPool();
    eng::Node* cam = MakeCamera(-8.63f);
    SetLevel(40);
    lane->SinglePlatform = 10;
    lane->OnePlatfromNum = 5;  // children due
    Platform* p = MakePlatform();
    SelectSkin(201);
    lane->SpawnPlatform(&p->node(), false, 0);
    Frames(2);

    int withLeft = 0;
    // Taken after the row is placed but before its first recycle, so it counts the platforms made
    // ahead of any child.
    const std::size_t baseline = Platforms(scene());
    std::size_t most = baseline;
    for (int round = 0; round < 24; ++round) {
        // Moves the camera 6 past wherever the row now stands, so each round brings one more
        // recycle.
        cam->SetPosition({0.0f, 5.0f, p->node().position().z + 6.0f});
        Seconds(1.4f);
        // other1 is dereferenced next, so the test has to stop here if the right child is missing.
        ASSERT_TRUE(p->other1) << round;
        Platform* right = p->other1.get();
        EXPECT_EQ(right->MainPlatform.get(), p);
        EXPECT_FLOAT_EQ(right->node().position().x, p->node().position().x + 3.0f);
        EXPECT_FLOAT_EQ(right->node().position().z, p->node().position().z);
        EXPECT_EQ(right->CurPlatformKey, "Prefab/Platform/TestSkinA")
            << "a child wears its row's skin";
        EXPECT_EQ(right->mPlaneGO->childCount(), 1u);
        if (Platform* left = p->other2.get()) {
            ++withLeft;
            EXPECT_FLOAT_EQ(left->node().position().x, p->node().position().x - 3.0f);
        }
        most = std::max(most, Platforms(scene()));
    }
    // The left child comes by chance: 3 to 19 times in 24 rounds counts as sometimes, neither
    // never nor nearly each time.
    EXPECT_GT(withLeft, 2);
    EXPECT_LT(withLeft, 20);
    EXPECT_LE(most, baseline + 2) << "children are reused, never more than two made";
    EXPECT_LE(pool->platforms.size(), 2u);
}

TEST_F(PlatformTest, ASpareChildShowsTheItemItIsGiven) {
    MakeSkinPool();
    SmallPool* pool = MakeSmallPool();
    SetLevel(40);
    Platform* main = MakePlatform();
    Platform* spare = MakePlatform();
    Frames(2);  // the spare has run its first frame, like any child parked after use
    pool->ReturnPool(spare);
    EXPECT_FALSE(spare->node().activeSelf());
    EXPECT_EQ(spare->node().parent(), &pool->node());

    // Spawning gives a child its own item when it places it.
    class ItemLane final : public LaneController {
    public:
        // Handles children only, and gives the item during placing, while BornChildPlatfrom is
        // still running.
        void SpawnPlatform(eng::Node* n, bool child, int) override {
            if (child) n->GetComponent<Platform>()->SpawnGivenItem(ItemType::Diamond, true);
        }
        void AddSinglePlatform(Platform*) override {}
        void RefreshDiamondText() override {}
        void AudioInit() override {}
    } itemLane;
    LaneController::current = &itemLane;
    random().Seed(3);
    main->BornChildPlatfrom();
    LaneController::current = lane.get();
    ASSERT_EQ(main->other1.get(), spare) << "the parked platform is handed out first";
    EXPECT_TRUE(spare->node().activeSelf());
    EXPECT_EQ(spare->node().parent(), nullptr);
    // No frame has run since the child was handed out, so its item must be shown on that path and
    // not by a later first frame.
    EXPECT_TRUE(spare->mDiamondGO->activeSelf());
}

TEST_F(PlatformTest, ANewChildIsACopyOfItsRow) {
    skytest::ExpectError expected(
        "SmallPool::GivePlatform: the given node carries no Platform; no child made");
    MakeSkinPool();
    SmallPool* pool = MakeSmallPool();
    Platform* p = MakePlatform();
    SelectSkin(201);
    // Size and motion are set so that the copy can be told apart from a fresh platform: the size
    // must carry over, the motion must not.
    p->ChangePlatformSize({2.0f, 1.0f, 1.5f});
    p->MarkMoving(false);
    Platform* copy = pool->GivePlatform(&p->node());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, p);
    EXPECT_EQ(copy->CurPlatformKey, p->CurPlatformKey);
    ASSERT_TRUE(copy->mCurPlatform);
    EXPECT_EQ(copy->mCurPlatform->id, 201);
    EXPECT_EQ(copy->mPlaneGO->localScale(), glm::vec3(2.0f, 1.0f, 1.5f));
    EXPECT_FLOAT_EQ(copy->mPlaneCollider->size.x, 1.3f);
    EXPECT_FALSE(copy->mIsMoveing);
    // The links to other platforms start empty; a copied one would tie the new child to its row's
    // neighbours.
    EXPECT_FALSE(copy->MainPlatform);
    EXPECT_FALSE(copy->other1);
    EXPECT_FALSE(eng::Tween::IsTweening(&copy->node()));

    // Parked ones come back first in, first out.
    Platform* second = pool->GivePlatform(&p->node());
    pool->ReturnPool(copy);
    pool->ReturnPool(second);
    EXPECT_EQ(pool->GivePlatform(&p->node()), copy);
    EXPECT_EQ(pool->GivePlatform(&p->node()), second);
    // The two calls above emptied the pool, so there is no parked platform to hand out and null
    // gives null with the expected message.
    EXPECT_EQ(pool->GivePlatform(nullptr), nullptr) << "nothing parked and nothing to copy";
}

TEST_F(PlatformTest, ARowPlacedNoMoreStaysBehind) {
    skytest::ExpectError expected(
        "Platform Platform: no run controller to place the row again; it stays behind");
    // Once the flag row is placed spawning places nothing; the platform simply waits.
    eng::Node* cam = MakeCamera(30.0f);
    Platform* p = MakePlatform();
    // Makes row 0 the last one, so the lane still records the request to place the platform but
    // does not move it.
    lane->lastRow = 0;
    Seconds(1.5f);
    EXPECT_GE(lane->calls.size(), 1u);
    // The platform did ask, as the recorded call shows, and stays at z 0 because nothing placed
    // it.
    EXPECT_EQ(p->node().position().z, 0.0f);
    (void)cam;
    // Without a run controller a recycle is refused with a message.
    LaneController::current = nullptr;
    p->DODestroy();
    // Restored before the check, so that the test ends with the fixture's own lane current again.
    LaneController::current = lane.get();
    EXPECT_TRUE(eng::Log::Contains("no run controller", eng::LogLevel::Error));
}

}  // namespace
