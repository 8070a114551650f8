// Decor upgrades (level, price, the purchase show) and the run's fog band and clearing.
#include "game/level/upgrade_manager.h"

#include "engine/prefs/pref_store.h"
#include "game/data/util.h"
#include "game/level/decor_element_order.h"
#include "game/level/smooth_camera_2d.h"
#include "level_fixture.h"
#include "support/test_guard.h"

namespace {

using leveltest::LevelFixture;

// Managers are built from JSON through the template code, so references and components are set up
// as they are for an authored prefab. The bought level lives in the preferences, and tests write
// it there directly.
class UpgradeManagerTest : public LevelFixture {
protected:
    // A manager with `pieces` decor pieces; piece i is shown from camera z 10 * (i + 1).
    UpgradeManager* MakeManager(int pieces) {
        eng::Json tree = {{"name", "Upgrades"}, {"children", eng::Json::array()}};
        eng::Json refs = eng::Json::array();
        for (int i = 0; i < pieces; ++i) {
            const std::string name = "Piece" + std::to_string(i);
            tree["children"].push_back(
                {{"name", name},
                 {"components",
                  {{{"type", "DecorElementOrder"}, {"cameraPositionZ", 10.0f * (i + 1)}}}}});
            // UPGRADABLES refers to the pieces by node name, so these names must match the
            // children added above.
            refs.push_back({{"ref", name}});
        }
        tree["components"] = {{{"type", "UpgradeManager"}, {"UPGRADABLES", refs}}};
        eng::Node* n = eng::Templates::InstantiateJson(tree, nullptr, "test upgrades");
        return n ? n->GetComponent<UpgradeManager>() : nullptr;
    }
    eng::PrefStore& prefs() { return *eng::svc().prefs; }
};

TEST_F(UpgradeManagerTest, LevelIsCappedAtThePiecesAndPricesRiseByTen) {
    UpgradeManager* m = MakeManager(3);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->level(), 0);
    EXPECT_EQ(m->price(), 10);
    // Writing the preference behind the manager's back shows that price() follows the stored
    // level: 10 + 2 * 10 = 30.
    prefs().SetInt("UpgradeManager_level", 2);
    EXPECT_EQ(m->price(), 30);
    EXPECT_FALSE(m->sold_out());
    // level() caps the stored 7 at the three pieces, while m_level keeps the uncapped number.
    // SetLevel(9) splits the same way: 3 is stored and 9 stays in the field.
    prefs().SetInt("UpgradeManager_level", 7);
    EXPECT_EQ(m->level(), 3);
    EXPECT_EQ(m->m_level, 7);
    EXPECT_TRUE(m->sold_out());
    m->SetLevel(9);
    EXPECT_EQ(prefs().GetInt("UpgradeManager_level"), 3);
    EXPECT_EQ(m->m_level, 9);
    // A broken stored value never indexes before the first piece; the store says it read the
    // key's default instead.
    {
        // Declared before the bad value is written, so the expectation is already in place when
        // level() and price() read it.
        skytest::ExpectError expected("\"UpgradeManager_level\" holds \"-4\"");
        prefs().SetInt("UpgradeManager_level", -4);
        EXPECT_EQ(m->level(), 0);
        EXPECT_EQ(m->price(), 10);
    }

    m->price_first = 5;
    m->price_update = 4;
    m->price_mutl = 1.5f;
    prefs().SetInt("UpgradeManager_level", 2);
    // The multiplier applies to the increase and not to the first price: 5 + 2 * 4 * 1.5 = 17.
    EXPECT_EQ(m->price(), 17);
}

TEST_F(UpgradeManagerTest, PiecesNotBoughtYetAreHidden) {
    // The level has to be stored before the manager is built, because the pieces are shown or
    // hidden as it comes up. Level 1 means that only piece 0 has been bought.
    prefs().SetInt("UpgradeManager_level", 1);
    UpgradeManager* m = MakeManager(3);
    EXPECT_EQ(UpgradeManager::instance, m);
    EXPECT_TRUE(m->UPGRADABLES[0]->activeSelf());
    EXPECT_FALSE(m->UPGRADABLES[1]->activeSelf());
    EXPECT_FALSE(m->UPGRADABLES[2]->activeSelf());
}

// Follows one purchase through its show: the camera goes out to the piece, the piece rises, and
// the camera returns. Each part takes about a second, and the payment is made before the first of
// them.
TEST_F(UpgradeManagerTest, BuyingRaisesThePieceWhileTheCameraLooksAtIt) {
    eng::Node* cam = MakeCamera(-9.08f);
    SmoothCamera2D* follow = cam->AddComponent<SmoothCamera2D>();
    UpgradeManager* m = MakeManager(3);
    eng::Node* piece = m->UPGRADABLES[0].get();
    lane->diamond = 25;
    EXPECT_TRUE(m->CanUpgrade());

    m->DoUpgrade();
    EXPECT_TRUE(m->isUpgrading);
    // Level 0 costs 10, so 25 becomes 15. The balance, the stored copy and the new level all
    // change inside the call, without waiting for the animation.
    EXPECT_EQ(lane->diamond, 15);
    EXPECT_EQ(Util::GetDiamond(), 15);
    EXPECT_EQ(lane->diamondShown, 1);
    EXPECT_EQ(m->level(), 1);
    EXPECT_EQ(m->lastActivated.get(), piece);
    EXPECT_TRUE(piece->activeSelf());
    // The piece is active at once but sits 30 below its resting place, ready to rise.
    EXPECT_FLOAT_EQ(piece->localPosition().y, -30.0f);
    // The follow component writes the camera position as well, so it has to be off while the show
    // moves the camera.
    EXPECT_FALSE(follow->enabled());

    // isUpgrading blocks a second purchase; without it this press would go on to the next piece
    // while the first is still rising.
    m->DoUpgrade();  // pressed again during the show
    EXPECT_EQ(lane->diamond, 15);
    EXPECT_EQ(m->level(), 1);

    Seconds(1.05f);
    // Piece 0 asks for camera z 10, the value MakeManager gave it. The extra 0.05 s covers the
    // frames on which one part hands over to the next.
    EXPECT_NEAR(cam->position().z, 10.0f, 1e-3f);
    Seconds(1.0f);
    EXPECT_NEAR(piece->localPosition().y, 0.0f, 1e-3f);
    EXPECT_TRUE(m->isUpgrading);
    Seconds(1.05f);
    EXPECT_NEAR(cam->position().z, -9.08f, 1e-3f);
    EXPECT_FALSE(m->isUpgrading);
    EXPECT_TRUE(follow->enabled());

    m->DoUpgrade();  // the second piece costs 20; 15 is not enough
    EXPECT_EQ(lane->diamond, 15);
    EXPECT_FALSE(m->isUpgrading);
}

TEST_F(UpgradeManagerTest, NothingIsChargedOnceSoldOut) {
    UpgradeManager* m = MakeManager(2);
    prefs().SetInt("UpgradeManager_level", 2);
    lane->diamond = 500;
    // CanUpgrade compares the balance with the price and nothing else, so DoUpgrade has to check
    // sold_out() before it takes any diamonds.
    EXPECT_TRUE(m->CanUpgrade()) << "the balance check alone does not look at sold out";
    m->DoUpgrade();
    EXPECT_EQ(lane->diamond, 500);
    EXPECT_FALSE(m->isUpgrading);
    EXPECT_EQ(prefs().GetInt("UpgradeManager_level"), 2);
}

TEST_F(UpgradeManagerTest, RandomFogBand) {
    UpgradeManager* m = MakeManager(1);
    eng::Fog& fog = eng::RenderSettings::current().fog;
    fog.enabled = true;
    float lowest = 100, highest = 0;
    for (int i = 0; i < 500; ++i) {
        m->SetRandomFog();
        ASSERT_GE(fog.start, 10.0f);
        ASSERT_LE(fog.start, 45.0f);
        // The band is at least 25 deep; the small tolerance allows for float rounding in start +
        // 25.
        ASSERT_GE(fog.end, fog.start + 25.0f - 1e-4f);
        ASSERT_LE(fog.end, 118.0f);
        lowest = std::min(lowest, fog.start);
        highest = std::max(highest, fog.start);
    }
    // With 500 draws the start should come near both 10 and 45, which a narrower range would not
    // do.
    EXPECT_LT(lowest, 12.0f);
    EXPECT_GT(highest, 43.0f);
    EXPECT_TRUE(fog.enabled) << "whether fog is on is not touched";
}

TEST_F(UpgradeManagerTest, FogClearsOncePerRunAndThenSwitchesOff) {
    UpgradeManager* m = MakeManager(1);
    eng::Fog& fog = eng::RenderSettings::current().fog;
    fog = {};
    fog.enabled = true;
    fog.start = 30.0f;
    fog.end = 100.0f;

    // The threshold is 450 steps: 449 must neither set the flag nor start the routine.
    lane->CheckStepsAsFog(449);
    EXPECT_FALSE(lane->HasbeenFog);
    Frames(10);
    EXPECT_EQ(fog.end, 100.0f);

    lane->CheckStepsAsFog(450);
    EXPECT_TRUE(lane->HasbeenFog);
    Frames(100);
    const float end = fog.end;
    EXPECT_GT(end, 190.0f);
    // HasbeenFog is already set, so this call starts nothing new and the running routine simply
    // moves the end on.
    lane->CheckStepsAsFog(451);  // the same run: not restarted
    Frames(1);
    EXPECT_GT(fog.end, end);

    // The end rolls out to 400 first, then the start follows until it passes 500.
    Frames(200);
    EXPECT_GE(fog.end, 400.0f);
    // Both distances move 1 per step: an end of 400 goes with a start of 31, and 401 with 32.
    EXPECT_EQ(fog.start, 30.0f + (fog.end - 399.0f))
        << "the start moves from the step the end reaches 400";
    // The start has about 470 steps left from here to 500, so 500 frames are enough for the
    // routine to finish and switch the fog off.
    Frames(500);
    EXPECT_FALSE(fog.enabled);
    EXPECT_GE(fog.start, 500.0f);
    const float start = fog.start;
    Frames(20);
    EXPECT_EQ(fog.start, start) << "the routine has ended";

    // A restart clears HasbeenFog; the next run clears again (a new band first).
    lane->HasbeenFog = false;
    m->SetRandomFog();
    const float bandEnd = fog.end;
    lane->CheckStepsAsFog(600);
    Frames(5);
    EXPECT_GT(fog.end, bandEnd);
}

TEST_F(UpgradeManagerTest, NewBandStopsAClearingInProgress) {
    UpgradeManager* m = MakeManager(1);
    eng::Fog& fog = eng::RenderSettings::current().fog;
    m->ClearFog();
    Frames(5);
    // SetRandomFog has to stop the running routine first, or the next frame would push the new
    // band's end outwards again.
    m->SetRandomFog();
    const float end = fog.end;
    Frames(30);
    EXPECT_EQ(fog.end, end);
}

TEST_F(UpgradeManagerTest, AuthoredDecorTemplate) {
    eng::Node* root = eng::Templates::Instantiate("Prefab/Decor/Upgrades");
    ASSERT_NE(root, nullptr);
    UpgradeManager* m = root->GetComponent<UpgradeManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_GE(m->UPGRADABLES.size(), 5u);
    // Lower than any camera position in use, so the first piece passes the ordering check.
    float lastZ = -1e9f;
    for (const eng::NodeRef& piece : m->UPGRADABLES) {
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->localPosition(), glm::vec3(0.0f))
            << "pieces rest at their parent's origin";
        const DecorElementOrder* order = piece->GetComponent<DecorElementOrder>();
        ASSERT_NE(order, nullptr) << piece->name();
        EXPECT_GT(order->cameraPositionZ, lastZ) << "the show moves further out with each piece";
        lastZ = order->cameraPositionZ;
        EXPECT_FALSE(piece->activeSelf()) << "nothing bought yet";
    }
    // Nothing has been bought, so the authored prefab must start at the same first price of 10 as
    // the default component.
    EXPECT_EQ(m->price(), 10);
}

}  // namespace
