// The landing judgement over every kind of platform, the combo gauge and auto-jump, the closing
// bonus, and diamonds.
#include <functional>

#include "engine/render/text_mesh.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/data/util.h"
#include "game/rewards/reward_payout.h"
#include "tests/unit/game/gameplay/gameplay_fixture.h"

namespace {

// Where the ball comes down relative to the platform's item.
enum class Spot { OnItem, OffItem, OffPlatform };

// Each row holds the set-up (item, spot, before) followed by the state expected after a single
// landing. Rows are filled by position, so a field added in the middle shifts the values of all
// rows.
struct LandingCase {
    const char* name;
    ItemType item;
    Spot spot;
    // Called last, after the reset, the lane and the item are in place, so nothing in the set-up
    // overwrites what it sets.
    std::function<void(GameManager&)> before;  // buffs or state that the case starts with
    bool gameOver;
    int point;
    int increase;  // pointIncreaseValue after
    int combos;
    // Checked twice: against the growth of the balance and against earnedDiamond itself, so
    // earnedDiamond has to be back at 0 when a case starts.
    int diamonds;  // diamonds gained
    // Looked at only for rows that have an item.
    bool itemShown;
};

}  // namespace

// Each case resets the run, dresses row 2, puts the ball on it by hand and calls the judgement
// once, with no frame in between, so the ball cannot drift and the results belong to that one
// landing.
TEST_F(GameplayFixture, LandingJudgementByItemAndSpot) {
    auto none = [](GameManager&) {};
    // Points follow pointIncreaseValue. It is 1 after a reset; a plain landing scores 1, a perfect
    // one raises it to 2 and scores 2. Landing off the mark drops a value of 3 back to 1 and
    // scores 1. Thorns that do no harm, because of the shield, auto-jump or a landing beside them,
    // score like a perfect mark, but auto-jump adds no combo. The miss starts with auto-jump steps
    // left to show that they do not save a ball that has no platform under it.
    const LandingCase cases[] = {
        {"plain", ItemType::Non, Spot::OnItem, none, false, 1, 1, 0, 0, false},
        {"perfect mark", ItemType::Perfect, Spot::OnItem, none, false, 2, 2, 1, 0, false},
        {"perfect platform, off the mark", ItemType::Perfect, Spot::OffItem,
         [](GameManager& g) { g.pointIncreaseValue = 3; }, false, 1, 1, 0, 0, true},
        {"thorns", ItemType::Thorns, Spot::OnItem, none, true, 0, 1, 0, 0, true},
        {"thorns, shielded", ItemType::Thorns, Spot::OnItem,
         [](GameManager& g) { g.mShieldSteps = 5; }, false, 2, 2, 1, 0, false},
        {"thorns, in auto-jump", ItemType::Thorns, Spot::OnItem,
         [](GameManager&) { GameManager::Run().mAutoJumpSteps = 3; }, false, 2, 2, 0, 0, false},
        {"thorns platform, beside the spikes", ItemType::Thorns, Spot::OffItem, none, false, 2, 2,
         1, 0, false},
        {"diamond", ItemType::Diamond, Spot::OnItem, none, false, 1, 1, 0, 1, false},
        {"diamond platform, beside the diamond", ItemType::Diamond, Spot::OffItem, none, false, 1,
         1, 0, 0, true},
        {"miss", ItemType::Non, Spot::OffPlatform,
         [](GameManager&) { GameManager::Run().mAutoJumpSteps = 3; }, true, 0, 1, 0, 0, false},
    };

    Load(8);  // combo target 2, so one perfect landing does not start auto-jump
    for (const LandingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset lays the lane out again, so it has to come before StraightLane and before the
        // row is looked up; a pointer or position taken earlier could belong to the old lane.
        Reset();
        StraightLane();
        Platform* p = Row(2);
        ASSERT_NE(p, nullptr);
        // The platform is centred on x = 0 and reaches 1.8 to each side, so a ball at x = 1 is
        // still on it and one at x = 6 is not.
        p->ChangePlatformSize({3.0f, 1.0f, 2.0f});  // 3.6 wide, so "beside the item" is still on it
        float x = 0.0f;
        if (c.item != ItemType::Non) {
            Carry(p, c.item);
            // Read after Carry, since showing the items is what gives the platform its current
            // item.
            eng::Node* item = p->mCurrItemGO.get();
            ASSERT_NE(item, nullptr);
            if (c.spot == Spot::OffItem) {
                // The item (the perfect mark is a narrow stripe along the lane) stays in the
                // middle or to the left; the ball comes down on the pad to its right.
                if (c.item != ItemType::Perfect)
                    item->SetLocalPosition({-1.0f, item->localPosition().y, 0.0f});
                x = 1.0f;
            } else {
                // The item's own world x keeps the case right wherever the item was put on the
                // pad.
                x = item->position().x;
            }
        }
        // StraightLane has moved the listed platforms to x = 0, so no neighbour can catch the ball
        // out here.
        if (c.spot == Spot::OffPlatform) x = 6.0f;
        c.before(*gm);
        // The balance need not start at 0, so only the gain is compared.
        const int diamondsBefore = gm->diamond;
        // Row 2 lies at z = 3.5 * (2 - 1) = 3.5.
        PlaceBall(x, 3.5f);

        gm->CheckIfPlayerIsGrounded();

        EXPECT_EQ(gm->isGameOver, c.gameOver);
        EXPECT_EQ(gm->point, c.point);
        EXPECT_EQ(gm->pointIncreaseValue, c.increase);
        EXPECT_EQ(gm->mCombos, c.combos);
        EXPECT_EQ(gm->diamond - diamondsBefore, c.diamonds);
        EXPECT_EQ(gm->earnedDiamond, c.diamonds);
        if (c.item != ItemType::Non) {
            // A missing item counts as not shown, so this holds whether collecting drops the item
            // or only hides it.
            EXPECT_EQ(p->mCurrItemGO && p->mCurrItemGO->activeSelf(), c.itemShown);
        }
        // The two outcomes exclude each other: a fall ends the run, while a landing leaves a tween
        // on the platform's node at once, before a frame has run.
        if (c.gameOver) {
            EXPECT_EQ(gm->gameState, GameState::end);
            EXPECT_EQ(GameManager::Run().mAutoJumpSteps, 0) << "a fall also ends auto-jump";
        } else {
            EXPECT_TRUE(eng::Tween::IsTweening(&p->node())) << "a landed platform sinks away";
        }
    }
}

// A pickup landing scores 1 like a plain one and sets its buff at once. Speed-up and slow share
// one step counter and differ only in the flag, 1.2 against 0; the shield has its own counter and
// leaves the flag at the neutral 1.
TEST_F(GameplayFixture, BuffPickupsStartTheirBuffs) {
    struct Case {
        ItemType item;
        int speedSteps;
        float speedFlag;
        int shieldSteps;
    };
    const Case cases[] = {
        {ItemType::SpeedUp, 10, 1.2f, 0},
        {ItemType::Slow, 10, 0.0f, 0},
        {ItemType::Shield, 0, 1.0f, 10},
    };
    Load(40);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.item));
        // Without a new run the 10 speed steps of one case would still be there in the shield
        // case, which expects 0.
        Reset();
        StraightLane();
        Platform* p = Row(2);
        Carry(p, c.item);
        // Aimed at the item and not at the pad's centre, because a landing beside an item does not
        // collect it.
        PlaceBall(p->mCurrItemGO->position().x, 3.5f);
        gm->CheckIfPlayerIsGrounded();
        EXPECT_FALSE(gm->isGameOver);
        EXPECT_EQ(gm->mSpeedSteps, c.speedSteps);
        EXPECT_FLOAT_EQ(gm->mSpeedFlag, c.speedFlag);
        EXPECT_EQ(gm->mShieldSteps, c.shieldSteps);
        EXPECT_EQ(gm->point, 1);
        EXPECT_FALSE(p->mCurrItemGO && p->mCurrItemGO->activeSelf()) << "collected";
    }
}

// Both pickups act on other platforms than the one landed on, so the checks look at row 5 and then
// at the whole lane.
TEST_F(GameplayFixture, ResizeAndBigSizePickupsChangeThePlatforms) {
    Load(40);
    StraightLane();
    Platform* resize = Row(2);
    Carry(resize, ItemType::Resize);
    // The step counter is set by hand and ScalePlatforms applies it, which gives the resize
    // landing something to undo.
    GameManager::Run().mStepsForScale = 12;
    gm->ScalePlatforms();
    const int colourBefore = gm->colorIndex;
    PlaceBall(0.0f, 3.5f);
    gm->CheckIfPlayerIsGrounded();
    EXPECT_EQ(GameManager::Run().mStepsForScale, 0);
    EXPECT_NE(gm->colorIndex, colourBefore) << "with several colours the colour always changes";
    EXPECT_TRUE(gm->mIsRotateLeft) << "a resize landing starts the forward roll";
    // 0.3 s is 18 frames, enough for the scale tween to bring the rows back to full width.
    Seconds(0.3f);
    EXPECT_NEAR(Row(5)->node().localScale().x, 1.0f, 1e-4f);

    Platform* big = Row(3);
    Carry(big, ItemType::BigSize);
    PlaceBall(0.0f, 7.0f);
    gm->CheckIfPlayerIsGrounded();
    const int m = big->mIndex;
    for (Platform* p : gm->ListedPlatforms()) {
        // The bonus covers the nine indices after the landed platform and not that platform
        // itself: with m = 3 it is 4 to 12, and 13 stays normal.
        const bool inRange = p->mIndex > m && p->mIndex < m + 10;
        EXPECT_EQ(p->BigFlag(), inRange) << "platform index " << p->mIndex;
    }
}

// Two perfect landings fill a gauge with target 2, even with a plain landing between them. Filling
// it empties the count and turns the gauge text from combos into remaining auto-jump steps.
TEST_F(GameplayFixture, ComboGaugeFillsAndStartsAutoJump) {
    Load(8);  // combo target 2
    // Lands on the perfect mark of the given row by calling the judgement directly. The z comes
    // from the platform, so the ball matches whichever row is asked for.
    auto perfectLanding = [this](int row) {
        Platform* p = Row(row);
        Carry(p, ItemType::Perfect);
        PlaceBall(p->mCurrItemGO->position().x, p->node().position().z);
        gm->CheckIfPlayerIsGrounded();
    };
    StraightLane();
    perfectLanding(2);
    EXPECT_EQ(gm->mCombos, 1);
    EXPECT_EQ(gm->mAutoJumpText->text, "1/2");
    // One combo out of two fills half of the gauge.
    EXPECT_FLOAT_EQ(gm->mAutoJumpRate->fillAmount(), 0.5f);
    EXPECT_EQ(GameManager::Run().mAutoJumpSteps, 0);

    // A plain landing in between does not clear the combo count.
    PlaceBall(0.0f, 7.0f);
    gm->CheckIfPlayerIsGrounded();
    EXPECT_EQ(gm->mCombos, 1);

    perfectLanding(4);
    // The second combo reaches the target, so the count falls back to 0 and 10 steps are handed
    // out.
    EXPECT_EQ(gm->mCombos, 0);
    EXPECT_EQ(GameManager::Run().mAutoJumpSteps, 10);
    EXPECT_EQ(gm->mAutoJumpText->text, "10");
    EXPECT_FLOAT_EQ(gm->mAutoJumpRate->fillAmount(), 0.0f);
    ASSERT_TRUE(gm->mAutoJumpEffect);
    EXPECT_TRUE(gm->mAutoJumpEffect->activeSelf());
    EXPECT_TRUE(gm->effectSpeedLine->activeSelf());

    // While auto-jump runs no combo counts.
    perfectLanding(5);
    EXPECT_EQ(gm->mCombos, 0);
}

// Follows the step counters through a whole auto-jump: mSteps 1 leaves 9 steps, mSteps 9 lines up
// the rows ahead, mSteps 10 leaves none, and mSteps 11 is the first to show the normal jump mode.
TEST_F(GameplayFixture, AutoJumpSpansTenBouncesAndEndsOnALinedUpLane) {
    Load(40);  // a long level, so ten bounces stay inside it
    StraightLane();
    // Auto-jump is switched on before the start, so the first bounce already runs at its speed.
    gm->StartAutoJump();
    gm->StartTheGame();
    // The value is about 0.0729 s, so the frame limits below leave plenty of room.
    EXPECT_NEAR(gm->speedBounceInSeconds, 3.5f / 24.0f * 0.5f, 1e-5f);

    // RunUntil tests before each frame and stops on the first one that shows the count. A count
    // that was skipped would run into the limit and fail here.
    ASSERT_TRUE(RunUntil([] { return GameManager::Run().mSteps == 1; }, 100));
    EXPECT_EQ(gm->jumpMode, JumpMode::AutoJump);
    EXPECT_FALSE(gm->AutoCamera);
    EXPECT_EQ(GameManager::Run().mAutoJumpSteps, 9);
    EXPECT_EQ(gm->mAutoJumpText->text, "9");

    // The bounce that starts with one step left ends auto-jump and lines up the rows ahead.
    ASSERT_TRUE(RunUntil([] { return GameManager::Run().mSteps == 9; }, 400));
    EXPECT_FALSE(gm->mAutoJumpEffect->activeSelf());
    // GetCurrPlatform gives null between rows. The step count has only just changed, so the ball
    // is still at its row.
    Platform* current = gm->GetCurrPlatform();
    ASSERT_NE(current, nullptr);
    for (Platform* q : gm->ListedPlatforms()) {
        const int i = q->mIndex;
        // Five indices ahead are checked; the current platform is left out.
        if (i > current->mIndex && i <= current->mIndex + 5) {
            EXPECT_FLOAT_EQ(q->node().position().x, 0.0f);
            EXPECT_EQ(q->mItemType, ItemType::Non);
        }
    }
    ASSERT_TRUE(RunUntil([] { return GameManager::Run().mSteps == 10; }, 100));
    EXPECT_EQ(GameManager::Run().mAutoJumpSteps, 0);
    // With no steps left the text goes back to combos over target, which is 8 at this level.
    EXPECT_EQ(gm->mAutoJumpText->text, "0/8");
    EXPECT_FALSE(gm->isGameOver);
    ASSERT_TRUE(RunUntil([] { return GameManager::Run().mSteps == 11; }, 100));
    // The mode changes one bounce later than the counter, so it is checked at step 11 and not at
    // step 10.
    EXPECT_EQ(gm->jumpMode, JumpMode::NormalJump);
}

// The step count and the ball's place are both set by hand and have to agree: row 9 lies at z =
// 3.5 * 8 = 28.
TEST_F(GameplayFixture, LandingBeforeTheFinishScoresTheClosingBonus) {
    Load(1);  // 10 platforms: the landing on platform 9 is the last one judged
    StraightLane();
    GameManager::Run().mSteps = 8;
    // Starting from 2 instead of 1 tells a bonus of 3 times the value, which is 6, from a fixed
    // bonus of 3.
    gm->pointIncreaseValue = 2;
    PlaceBall(0.0f, 3.5f * 8.0f);
    gm->CheckIfPlayerIsGrounded();
    EXPECT_EQ(gm->point, 6) << "3 x pointIncreaseValue";
    EXPECT_EQ(gm->cameraMode, CameraMode::End);
}

// Three numbers are kept apart: the run's balance, the stored balance and the HUD text. They start
// at 40; a pickup makes them 41, 40 and 41, and the reward screen's diamond makes them 42, 41 and
// 41.
TEST_F(GameplayFixture, DiamondsCountAndStore) {
    // Stored before Load, because the manager takes its balance from the store while loading.
    store->SetInt("_DIAMOND", 40);
    Load(1);
    EXPECT_EQ(gm->diamond, 40);
    gm->Add1Diamond();
    EXPECT_EQ(gm->diamond, 41);
    EXPECT_EQ(gm->diamondText->text, "41");
    EXPECT_EQ(Util::GetDiamond(), 40) << "stored only at the end of the run";

    // The reward screen's diamond goes on the stored balance, not on the shown one.
    gm->Fly1Diamond();
    EXPECT_EQ(gm->diamond, 42);
    EXPECT_EQ(Util::GetDiamond(), 41);
    EXPECT_EQ(gm->diamondText->text, "41");

    gm->isGameOver = true;
    gm->Add1Diamond();
    EXPECT_EQ(gm->diamond, 42) << "no pickups after the end";
    gm->ForceAdd1Diamond();
    EXPECT_EQ(gm->diamond, 43) << "the level-passed rain counts after the end";

    gm->earnedDiamond = 5;
    gm->watchedRewarded();
    // The payout adds the earned diamonds to the run's balance, 43 + 5 = 48, and not to the stored
    // 41.
    EXPECT_EQ(Util::GetDiamond(), 48);
}

// Signed overflow is undefined in C++, so each addition has to stop at the top before it passes
// it; a check on the finished sum would come too late.
TEST_F(GameplayFixture, BalancesAndScoresStopAtTheTopInsteadOfWrapping) {
    // The largest value a 32-bit signed int can hold.
    constexpr int kTop = 2'147'483'647;
    store->SetInt("_DIAMOND", kTop - 3);
    Load(1);
    struct Case {
        const char* name;
        std::function<void()> add;
    };
    const Case cases[] = {
        {"pickup", [this] { gm->Add1Diamond(); }},
        {"level-passed rain", [this] { gm->ForceAdd1Diamond(); }},
        {"reward star", [this] { gm->Fly1Diamond(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gm->diamond = kTop - 2;
        // Two additions reach the top and the other three must change nothing.
        for (int i = 0; i < 5; ++i) c.add();
        EXPECT_EQ(gm->diamond, kTop);
    }
    // It began at kTop - 3, and the five reward stars alone would have taken it past the top.
    EXPECT_EQ(Util::GetDiamond(), kTop) << "the stored balance too";

    // Both amounts are near the top, so their sum, wrapped to 32 bits, would come out as -22.
    gm->diamond = kTop - 10;
    gm->earnedDiamond = kTop - 10;
    gm->watchedRewarded();
    EXPECT_EQ(Util::GetDiamond(), kTop);
    // Paying into a full balance returns the capped balance.
    EXPECT_EQ(PayDiamonds(500), kTop);

    gm->isGameOver = false;
    gm->point = kTop - 1;
    gm->pointIncreaseValue = 5;
    gm->AddPoint(false);
    EXPECT_EQ(gm->point, kTop);
}

// The text is filled in and placed by the landing itself; stepping frames afterwards only plays
// its scale animation.
TEST_F(GameplayFixture, PerfectLandingShowsThePraiseOnTheFloatingText) {
    Load(8);
    StraightLane();
    Platform* p = Row(2);
    Carry(p, ItemType::Perfect);
    PlaceBall(p->mCurrItemGO->position().x, 3.5f);
    gm->CheckIfPlayerIsGrounded();
    eng::Node* text = gm->bonusText.get();
    ASSERT_NE(text, nullptr);
    auto* mesh = text->GetComponent<eng::TextMesh>();
    ASSERT_NE(mesh, nullptr);
    // Only the second line is checked: +2, from a first perfect landing that raises the value from
    // 1 to 2. The praise above it is left open.
    EXPECT_NE(mesh->text.find("\n+2"), std::string::npos) << mesh->text;
    EXPECT_NEAR(text->position().z, 3.5f, 1e-4f) << "over the landing, where the camera looks";
    // Six frames in, the text is near its peak of 1.2; after 36 more it has shrunk away.
    Seconds(0.1f);
    EXPECT_NEAR(text->localScale().x, 1.2f, 0.05f);
    Seconds(0.6f);
    EXPECT_NEAR(text->localScale().x, 0.0f, 1e-4f);
}
