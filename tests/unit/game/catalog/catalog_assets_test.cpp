// The two packaged catalogs against what the rest of the game expects of them: the id
// conventions, a model and an icon that resolve for every row, skins that fit their landing
// width, and a text in every language for every description key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/glm.hpp>
#include <limits>
#include <map>
#include <set>
#include <string>

#include "catalog_test_support.h"
#include "engine/core/json.h"
#include "engine/mesh/mesh_filter.h"
#include "engine/mesh/mesh_renderer.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/engine_registration.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "game/art/game_pictures.h"
#include "game/data/player_local_data.h"
#include "game/data/unlock_rule.h"
#include "game/data/util.h"
#include "game/shop/shop_new_mark.h"

namespace {

using catalogtest::CatalogTest;

bool Measured(UnlockType t) {
    return t == UnlockType::Login || t == UnlockType::BestScore || t == UnlockType::PlayGame ||
           t == UnlockType::TotalScore;
}

class PackagedCatalogTest : public CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        eng::RegisterEngineTypes();
        eng::svc().resources = &resources;
        eng::svc().scene = &scene;
        RoleForm::ReadForm();
        PlatformForm::ReadForm();
    }

    static std::map<int, const ItemInfo*> Rows(const ItemList& list) {
        std::map<int, const ItemInfo*> rows;
        for (const ItemRow& r : list) rows[r->id] = r.get();
        return rows;
    }

    eng::Resources resources{SKYHOP_ASSET_DIR};
    eng::Scene scene;
};

TEST_F(PackagedCatalogTest, BothCatalogsLoadCleanlyWithTheirFullIdRanges) {
    EXPECT_FALSE(eng::Log::Contains("RoleForm", eng::LogLevel::Warning));
    EXPECT_FALSE(eng::Log::Contains("PlatformForm", eng::LogLevel::Warning));
    struct Case {
        const char* what;
        const ItemList& list;
        int first, last, lastTaskId;
    };
    const Case cases[] = {
        {"roles", RoleForm::RoleList, 101, 150, RoleForm::LastTaskID},
        {"skins", PlatformForm::PlatformList, 201, 238, PlatformForm::LastTaskID}};
    for (const Case& c : cases) {
        ASSERT_EQ(c.list.size(), static_cast<std::size_t>(c.last - c.first + 1)) << c.what;
        for (std::size_t i = 0; i < c.list.size(); ++i)
            EXPECT_EQ(c.list[i]->id, c.first + static_cast<int>(i)) << c.what;
        EXPECT_EQ(c.lastTaskId, c.last) << c.what;
    }
}

TEST_F(PackagedCatalogTest, RowsKeepTheIdConventionsOtherScreensRelyOn) {
    struct Catalog {
        const char* what;
        ShopItemType shop;
        std::map<int, const ItemInfo*> rows;
        int base;  // 100 or 200
        int pickFirst, pickLast;
    };
    const Catalog catalogs[] = {
        {"roles", ShopItemType::Role, Rows(RoleForm::RoleList), 100, 121, 150},
        {"skins", ShopItemType::Platform, Rows(PlatformForm::PlatformList), 200, 221, 238},
    };
    for (const Catalog& c : catalogs) {
        SCOPED_TRACE(c.what);
        // The default selected on first start needs nothing.
        EXPECT_EQ(c.rows.at(c.base + 1)->type, UnlockType::Non);
        // The task track shows progress towards a target, so only measured kinds belong there.
        for (int id = c.base + 2; id <= c.base + 12; ++id) {
            EXPECT_TRUE(Measured(c.rows.at(id)->type)) << id;
            EXPECT_GT(c.rows.at(id)->parm, 0) << id;
        }
        // A finished track shows the count its end marker measures: the one its last task did.
        EXPECT_EQ(c.rows.at(c.base + 13)->type, c.rows.at(c.base + 12)->type);
        // The random pick draws from its range only; a Money row elsewhere could never be had.
        int picks = 0;
        std::set<UnlockType> kinds;
        for (const auto& [id, row] : c.rows) {
            kinds.insert(row->type);
            const bool inRange = id >= c.pickFirst && id <= c.pickLast;
            if (row->type == UnlockType::Money) {
                EXPECT_TRUE(inRange) << id;
                ++picks;
            }
            EXPECT_TRUE(IsKnownUnlockType(static_cast<int>(row->type))) << id;
            if (row->type == UnlockType::Buy) {
                EXPECT_GT(row->parm, 0) << id;
            }
        }
        EXPECT_GE(picks, 10);
        for (UnlockType k : {UnlockType::Buy, UnlockType::Login, UnlockType::BestScore,
                             UnlockType::PlayGame, UnlockType::TotalScore, UnlockType::RewardVideo})
            EXPECT_TRUE(kinds.contains(k)) << static_cast<int>(k);
    }
    // The red track pays out by spending total score, which the skin rule reads as "the track
    // has passed it"; a skin of another kind there would cost score and stay locked.
    for (int id = 202; id <= 212; ++id)
        EXPECT_EQ(PlatformForm::GetPlatformInfoByID(id)->type, UnlockType::TotalScore) << id;
}

TEST_F(PackagedCatalogTest, SevenDayGiftsUnlockOnceTheCalendarGrantsThem) {
    const int roles[] = {140, 144, 142, 139, 147, 148, 141};
    for (int id : roles) {
        const ItemInfo* row = RoleForm::GetRoleInfoByID(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_FALSE(UnlockRule::IsUnlock(ShopItemType::Role, *row)) << id;
        Util::SetRoleBuyByID(id);  // what the calendar writes, both places
        PlayerLocalData::Instance().ItemData.InfoList.push_back({id, true});
        EXPECT_TRUE(UnlockRule::IsUnlock(ShopItemType::Role, *row)) << id;
    }
    const ItemInfo* skin = PlatformForm::GetPlatformInfoByID(235);
    ASSERT_NE(skin, nullptr);
    EXPECT_FALSE(UnlockRule::IsUnlock(ShopItemType::Platform, *skin));
    Util::SetPlatBuyByID(235);
    PlayerLocalData::Instance().ItemData.InfoList.push_back({235, true});
    EXPECT_TRUE(UnlockRule::IsUnlock(ShopItemType::Platform, *skin));
    // A fresh player owns the defaults and nothing else.
    store.DeleteAll();
    PlayerLocalData::Instance().ItemData.InfoList.clear();
    for (const ItemRow& r : RoleForm::RoleList)
        EXPECT_EQ(UnlockRule::IsUnlock(ShopItemType::Role, *r), r->id == 101) << r->id;
    for (const ItemRow& r : PlatformForm::PlatformList)
        EXPECT_EQ(UnlockRule::IsUnlock(ShopItemType::Platform, *r), r->id == 201) << r->id;
}

// The end markers are never listed, so nothing can mark them used: were one unlocked, the
// lobby's new-item mark (the highest unlocked row of kinds 2..6 decides) could never be cleared.
TEST_F(PackagedCatalogTest, TheEndMarkersNeverRaiseTheNewItemMark) {
    constexpr int kFar = 2000000000;
    Util::SetLoginDays(kFar);
    Util::SetBestScore(kFar);
    Util::SetPlayTimes(kFar);
    Util::ForceSetTotalScore(kFar);
    struct Case {
        const char* file;
        const char* row;
        ShopItemType shop;
    };
    for (const Case c : {Case{"Form/RoleForm", "Role113", ShopItemType::Role},
                         Case{"Form/PlatformForm", "Platform213", ShopItemType::Platform}}) {
        SCOPED_TRACE(c.row);
        const auto catalog = resources.LoadJson(c.file);
        ASSERT_NE(catalog, nullptr);
        eng::Json alone = eng::Json::object();
        alone[c.row] = catalog->at(c.row);
        auto read = [&](const eng::Json& text) {
            if (c.shop == ShopItemType::Role) {
                RoleForm::ReadFormText(text.dump());
            } else {
                PlatformForm::ReadFormText(text.dump());
            }
        };
        read(alone);
        EXPECT_FALSE(HasNewShopItem(c.shop));
        alone[c.row]["parameter"] = 1;  // a target within reach would keep the mark up
        read(alone);
        EXPECT_TRUE(HasNewShopItem(c.shop));
    }
}

TEST_F(PackagedCatalogTest, EveryRoleModelBuildsAndLooksLikeNoOther) {
    std::set<std::string> models, looks;
    for (const ItemRow& r : RoleForm::RoleList) {
        SCOPED_TRACE(r->id);
        EXPECT_EQ(r->sizeX, 0.0f);
        EXPECT_TRUE(models.insert(r->model).second) << r->model << " is used twice";
        const auto tree = resources.LoadTemplate("Mesh/" + r->model);
        ASSERT_NE(tree, nullptr) << r->model;
        eng::Json look = *tree;
        look.erase("name");
        EXPECT_TRUE(looks.insert(look.dump()).second) << r->model << " repeats another ball";
        eng::Node* ball = eng::Templates::Instantiate("Mesh/" + r->model);
        ASSERT_NE(ball, nullptr) << r->model;
        EXPECT_NE(ball->GetComponentInChildren<eng::MeshRenderer>(true), nullptr) << r->model;
        EXPECT_EQ(ball->GetComponentInChildren<eng::BoxCollider>(true), nullptr) << r->model;
        scene.Destroy(ball);
        scene.FlushDestroyed();
    }
    EXPECT_FALSE(eng::Log::Contains("Mesh/", eng::LogLevel::Warning));
}

TEST_F(PackagedCatalogTest, EveryIconResolvesToAPaintedPicture) {
    const std::vector<std::string> names = GamePictureNames(resources);
    const std::set<std::string> known(names.begin(), names.end());
    for (const ItemList* list : {&RoleForm::RoleList, &PlatformForm::PlatformList}) {
        for (const ItemRow& r : *list) {
            EXPECT_TRUE(known.contains("Texture2D/UIIcon/" + r->icon)) << r->id << " " << r->icon;
            // Small, to keep the test quick; the painter is the same at any size.
            EXPECT_NE(PaintModelIcon(resources, r->icon, 24), nullptr) << r->id << " " << r->icon;
        }
    }
}

struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    bool empty() const { return min.x > max.x; }
};

// World bounds of every mesh under node (the skin root sits at the origin).
void Grow(const eng::Node& node, Box& box) {
    if (auto* filter = node.GetComponent<eng::MeshFilter>(); filter && filter->mesh) {
        const eng::Bounds& b = filter->mesh->bounds();
        const glm::mat4 m = node.WorldMatrix();
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 corner{k & 1 ? b.max.x : b.min.x, k & 2 ? b.max.y : b.min.y,
                                   k & 4 ? b.max.z : b.min.z};
            const glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    for (std::size_t i = 0; i < node.childCount(); ++i) Grow(*node.child(i), box);
}

TEST_F(PackagedCatalogTest, EverySkinFitsItsLandingWidthAndCarriesNoCollider) {
    std::set<std::string> models;
    for (const ItemRow& r : PlatformForm::PlatformList) {
        SCOPED_TRACE(r->id);
        EXPECT_GE(r->sizeX, 1.0f);
        EXPECT_LE(r->sizeX, 1.4f);
        EXPECT_TRUE(models.insert(r->model).second) << r->model << " is used twice";
        eng::Node* skin = eng::Templates::Instantiate("Prefab/Platform/" + r->model);
        ASSERT_NE(skin, nullptr) << r->model;
        EXPECT_FLOAT_EQ(skin->localScale().y, 1.0f);
        EXPECT_EQ(skin->GetComponentInChildren<eng::BoxCollider>(true), nullptr);
        EXPECT_EQ(skin->tag(), "Untagged");

        // The game lifts skin 205's pad and shifts 209 and 210 sideways; the skins undo it.
        const float topY = r->id == 205 ? -0.2f : -0.3f;
        const float centreX = r->id == 209 ? -0.55f : r->id == 210 ? -0.3f : 0.0f;
        const eng::Node* top = skin->FindDeep("Top");
        ASSERT_NE(top, nullptr);
        Box surface, all;
        Grow(*top, surface);
        Grow(*skin, all);
        ASSERT_FALSE(surface.empty());
        const float half = r->sizeX / 2;
        EXPECT_NEAR(surface.max.y, topY, 0.005f);
        EXPECT_NEAR(surface.min.x, centreX - half, 0.03f);
        EXPECT_NEAR(surface.max.x, centreX + half, 0.03f);
        EXPECT_NEAR(surface.min.z, -0.5f, 0.03f);
        EXPECT_NEAR(surface.max.z, 0.5f, 0.03f);
        // Nothing that looks like pad where there is none, nothing tall over the items.
        EXPECT_GE(all.min.x, centreX - half - 0.03f);
        EXPECT_LE(all.max.x, centreX + half + 0.03f);
        EXPECT_LE(all.max.y, topY + 0.15f);
        EXPECT_GE(all.min.y, -1.3f);
        scene.Destroy(skin);
        scene.FlushDestroyed();
    }
}

TEST_F(PackagedCatalogTest, EveryDescriptionKeyHasATextInEveryLanguage) {
    for (const char* language : {"English", "French", "Arabic", "Urdu", "Hindi"}) {
        SCOPED_TRACE(language);
        const auto table = resources.LoadJson(std::string("Form/") + language + "TextForm");
        ASSERT_NE(table, nullptr);
        std::map<std::string, std::string> texts;
        for (const auto& entry : table->value("languageList", eng::Json::array()))
            texts.emplace(entry.value("languageMean", ""), entry.value("target", ""));
        for (const ItemList* list : {&RoleForm::RoleList, &PlatformForm::PlatformList}) {
            for (const ItemRow& r : *list) {
                const auto it = texts.find(r->desc);
                ASSERT_NE(it, texts.end()) << r->id << " \"" << r->desc << "\"";
                EXPECT_FALSE(it->second.empty()) << r->desc;
                // Rows whose text shows their number need a place to put it (the markers'
                // never shows).
                const bool marker = r->id == 113 || r->id == 213;
                if (!marker && (Measured(r->type) || r->type == UnlockType::Buy ||
                                r->type == UnlockType::SevenDayLogin)) {
                    EXPECT_TRUE(it->second.find("{}") != std::string::npos ||
                                it->second.find("xxx") != std::string::npos)
                        << r->desc;
                }
            }
        }
    }
}

}  // namespace
