/*
 * Supplies the catalog writer, the fixture and the lookups that the shop tests are built on. A
 * test turns rows into catalog text, hands it to a form, opens a shop and steps frames until the
 * fill ends, then reads entries through the static helpers. The player data and both forms are
 * global state, so the fixture resets them before and after each test. Selection events arrive
 * through the event bus and are collected in two vectors.
 */
#pragma once
// Shop screen tests: the screen fixture with the shop, lobby and gift box types registered,
// both pool managers on their nodes, catalogs written per test, and a record of the selection
// events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/services.h"
#include "engine/prefs/pref_store.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "game/data/platform_form.h"
#include "game/data/player_local_data.h"
#include "game/data/role_form.h"
#include "game/data/util.h"
#include "game/level/obj_platform_manager.h"
#include "game/level/obj_role_manager.h"
#include "game/rewards/reward_types.h"
#include "game/screens/screen_types.h"
#include "game/shop/shop_types.h"
#include "game/shop/ui_platform_shop.h"
#include "game/shop/ui_role_shop.h"
#include "unit/game/ui/ui_test_support.h"

namespace shoptest {

// One catalog row: {id, getCondition, parameter}; the icon is named after the id.
struct Row {
    int id;
    int kind;
    // Defaults to zero so that a row whose kind needs no threshold can be written as {101, 1}.
    int parm = 0;
};

// Builds a JSON object with one member per row, so {101, 2, 3} becomes a member "r101" with id
// 101, icon "Icon101", getCondition 2 and parameter 3. The rows keep the order they were given in,
// and an empty list gives "{}".
inline std::string CatalogText(const std::vector<Row>& rows) {
    std::string text = "{";
    for (const Row& r : rows) {
        // A length of one means only the opening brace is there, so the first row gets no comma
        // before it.
        if (text.size() > 1) text += ",";
        text += "\"r" + std::to_string(r.id) + "\": {\"id\": " + std::to_string(r.id) +
                ", \"icon\": \"Icon" + std::to_string(r.id) +
                "\", \"getCondition\": " + std::to_string(r.kind) +
                ", \"parameter\": " + std::to_string(r.parm) +
                ", \"text\": \"Unlock by login days\"}";
    }
    return text + "}";
}

class ShopTest : public uitest::ScreenTest {
protected:
    void RegisterTypes() override {
        RegisterShopTypes();
        RegisterScreenTypes();
        RegisterRewardTypes();
    }
    void SetUp() override {
        uitest::ScreenTest::SetUp();
        // Done after the base set-up, so that player data left by an earlier test is dropped
        // before this one touches it.
        XSingleton<PlayerLocalData>::Destroy();
        RoleForm::ReadFormText("");
        PlatformForm::ReadFormText("");
        rolePool = scene().CreateNode("ObjRoleManager")->AddComponent<ObjRoleManager>();
        platformPool = scene().CreateNode("ObjPlatformManager")->AddComponent<ObjPlatformManager>();
        auto& bus = XSingleton<EventManager>::Instance();
        // An event without parameters is recorded as -1, which matches no item id and so fails a
        // comparison instead of crashing.
        bus.AddListening(EventEnum::SelectRole, this, [this](const EventParams* p) {
            roleEvents.push_back(p ? p->Get<int>(0) : -1);
        });
        bus.AddListening(EventEnum::SelectPlatform, this, [this](const EventParams* p) {
            platformEvents.push_back(p ? p->Get<int>(0) : -1);
        });
    }
    void TearDown() override {
        XSingleton<PlayerLocalData>::Destroy();
        RoleForm::ReadFormText("");
        PlatformForm::ReadFormText("");
        uitest::ScreenTest::TearDown();
    }

    eng::PrefStore& prefs() { return *eng::svc().prefs; }

    // Opens a shop as the lobby does (Init, then Appear) and lets the fill routine finish.
    template <class Shop>
    Shop* OpenShop() {
        // Null when the manager cannot give the screen, which is why callers assert on the result
        // before using it.
        auto* shop = UIManager::Instance().GetUI<Shop>();
        if (!shop) return nullptr;
        shop->Init(nullptr);
        shop->Appear(true);
        FinishFill(shop);
        return shop;
    }
    void FinishFill(UIShopScreen* shop) {
        // The limit of 200 frames turns a fill that never ends into a failed check instead of a
        // hanging test run.
        for (int i = 0; i < 200 && shop->IsFilling(); ++i) Step();
        EXPECT_FALSE(shop->IsFilling()) << "the fill routine never ended";
    }

    // The live entry of `shop` that shows row `id`, or null.
    static UIShopItem* Entry(UIShopScreen* shop, int id) {
        // References can outlive their entries, so each one is resolved and tested before its data
        // is read.
        for (const auto& ref : shop->mItemList)
            if (UIShopItem* e = ref.get(); e && e->mData && e->mData->id == id) return e;
        return nullptr;
    }
    static std::vector<int> EntryIds(const UIShopScreen* shop) {
        std::vector<int> ids;
        // Dead references are skipped, but a live entry without data counts as id 0, so it shows
        // up in a comparison.
        for (const auto& ref : shop->mItemList)
            if (const UIShopItem* e = ref.get()) ids.push_back(e->mData ? e->mData->id : 0);
        return ids;
    }
    // Active entry nodes under the shop's content (old ones being destroyed are inactive).
    static int LiveEntryNodes(const UIShopScreen* shop, bool activeOnly) {
        int n = 0;
        const eng::Node* content = shop->mContent.get();
        for (std::size_t i = 0; content && i < content->childCount(); ++i) {
            const eng::Node* child = content->child(i);
            // A node marked for destruction is still a child for the moment and must not count as
            // live.
            if (child->destroyPending() || (activeOnly && !child->activeSelf())) continue;
            if (child->GetComponent<UIShopItem>()) ++n;
        }
        return n;
    }
    // Reads the node's own active flag only; a hidden parent does not make this false.
    static bool Shown(const eng::NodeRef& node) { return node.get() && node.get()->activeSelf(); }
    template <class T>
    static bool Shown(const eng::Ref<T>& ref) {
        return ref.get() && ref.get()->node().activeSelf();
    }
    static std::string TextOf(const eng::Ref<eng::Text>& text) {
        // A missing text gives a readable stand-out value, so the comparison fails and says why
        // without reading through null.
        return text ? text->text : "<none>";
    }

    ObjRoleManager* rolePool = nullptr;
    ObjPlatformManager* platformPool = nullptr;
    // In order of arrival. Googletest makes a new fixture object per test, so both start empty.
    std::vector<int> roleEvents, platformEvents;
};

}  // namespace shoptest
