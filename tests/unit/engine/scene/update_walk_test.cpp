// The update passes skip disabled components without looking at them; a component switched on
// or off by another one during a pass must still be treated as if every entry were checked.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/services.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

std::vector<std::string> gCalls;

struct Recorder : Component {
    void OnAwake() override { gCalls.push_back("awake"); }
    void OnEnable() override { gCalls.push_back("enable"); }
    void OnStart() override { gCalls.push_back("start"); }
    void OnUpdate() override { gCalls.push_back("update"); }
    void OnLateUpdate() override { gCalls.push_back("late"); }
    void OnDisable() override { gCalls.push_back("disable"); }
};

// Sets its target's active flag from inside OnUpdate when armed.
struct Toggler : Component {
    Node* target = nullptr;
    bool armed = false;
    bool activate = true;
    void OnUpdate() override {
        if (!armed) return;
        armed = false;
        target->SetActive(activate);
    }
};

using Calls = std::vector<std::string>;

struct Case {
    const char* name;
    bool targetFirst;  // the target's component is older than the toggler (the pass has passed it)
    bool startedBefore;  // the target ran a frame before it was switched off
    bool activate;       // the toggler switches it on (else off)
    Calls frame;         // what the target sees in the frame of the switch
    Calls next;          // and in the frame after
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class UpdateWalk : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        gCalls.clear();
        svc() = {};
        svc().scene = &scene;
    }
    void TearDown() override { svc() = {}; }
    void Frame() {
        scene.Update();
        scene.LateUpdate();
    }
    Scene scene;
};

TEST_P(UpdateWalk, SwitchDuringAPass) {
    const Case& c = GetParam();
    Node* target = scene.CreateNode("Target");
    Node* toggler = scene.CreateNode("Toggler");
    if (!c.startedBefore && c.activate) target->SetActive(false);
    // Update order is component creation order.
    if (c.targetFirst) target->AddComponent<Recorder>();
    auto* t = toggler->AddComponent<Toggler>();
    // Disabled neighbours between them, as the pooled objects and hidden screens of a game.
    for (int i = 0; i < 8; ++i) {
        Node* idle = scene.CreateNode("Idle");
        idle->SetActive(false);
        idle->AddComponent<Recorder>();
    }
    if (!c.targetFirst) target->AddComponent<Recorder>();
    t->target = target;
    t->activate = c.activate;
    if (c.startedBefore) {
        Frame();
        if (c.activate) target->SetActive(false);
    }
    Frame();  // a quiet frame: the passes settle on what is enabled
    gCalls.clear();

    t->armed = true;
    Frame();
    EXPECT_EQ(gCalls, c.frame) << c.name;
    gCalls.clear();
    Frame();
    EXPECT_EQ(gCalls, c.next) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Scene, UpdateWalk,
    ::testing::Values(
        // Still ahead of the walk: updated in the same frame, as a full walk would.
        Case{"on, ahead, started",
             false,
             true,
             true,
             {"enable", "update", "late"},
             {"update", "late"}},
        // Already passed: its update waits for the next frame; the late pass still sees it.
        Case{"on, passed, started", true, true, true, {"enable", "late"}, {"update", "late"}},
        // Never started: it starts with the next frame's start pass.
        Case{
            "on, ahead, new", false, false, true, {"awake", "enable"}, {"start", "update", "late"}},
        Case{"off, ahead", false, true, false, {"disable"}, {}},
        Case{"off, passed", true, true, false, {"update", "disable"}, {}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// Logs "<name> start" / "<name> update" into gCalls; renews its target when armed.
struct Named : Component {
    std::string name;
    Component* renew = nullptr;
    void OnStart() override { gCalls.push_back(name + " start"); }
    void OnUpdate() override {
        gCalls.push_back(name + " update");
        if (renew) node().scene().Renew(*std::exchange(renew, nullptr));
    }
};

TEST(SceneRenew, ARenewedComponentStartsAgainAndUpdatesAfterEveryOlderOne) {
    gCalls.clear();
    svc() = {};
    Scene scene;
    svc().scene = &scene;
    auto make = [&](const char* name) {
        auto* c = scene.CreateNode(name)->AddComponent<Named>();
        c->name = name;
        return c;
    };
    Named* a = make("a");
    Named* b = make("b");
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"a start", "b start", "a update", "b update"}));

    // Outside a pass at once: a starts again on the next update, now behind b.
    gCalls.clear();
    scene.Renew(*a);
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"a start", "b update", "a update"}));

    // Inside a pass at its end: b renewed by a (which now runs after it) misses nothing this
    // frame and starts again on the next.
    gCalls.clear();
    a->renew = b;
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"b update", "a update"}));
    gCalls.clear();
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"b start", "a update", "b update"}));
    svc() = {};
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A lane reset renews hundreds of rows at once, with components destroyed among them: the
// update order must come out as if each renewal had moved its entry to the end.
TEST(SceneRenew, ManyRenewalsAndDestructionsKeepTheUpdateOrder) {
    gCalls.clear();
    svc() = {};
    Scene scene;
    svc().scene = &scene;
    constexpr int kCount = 300;
    std::vector<Named*> all;
    for (int i = 0; i < kCount; ++i) {
        auto* c = scene.CreateNode("n")->AddComponent<Named>();
        c->name = std::to_string(i);
        all.push_back(c);
    }
    scene.Update();

    Calls expected;
    std::vector<bool> moved(kCount, false), gone(kCount, false);
    // Every third component goes, and every seventh node; from the back, every other one is
    // renewed, then some again: more renewals than entries, so the list closes its gaps.
    for (int i = 0; i < kCount; i += 3) {
        scene.Destroy(all[i]);
        gone[i] = true;
    }
    for (int i = 1; i < kCount; i += 7) {
        if (gone[i]) continue;
        scene.Destroy(&all[i]->node());
        gone[i] = true;
    }
    std::vector<int> renewed;
    for (int i = kCount - 1; i >= 0; i -= 2) renewed.push_back(i);
    for (int i = 0; i < kCount; i += 10) renewed.push_back(i + 1);
    for (int i = 0; i < kCount; i += 4) renewed.push_back(i);
    for (int i = kCount - 1; i >= 0; --i)
        if (i % 5 != 0) renewed.push_back(i);
    for (int i : renewed) scene.Renew(*all[i]);
    scene.FlushDestroyed();
    // A renewal again later in the list moves it again: its last place counts.
    std::vector<int> order;
    for (int i : renewed) {
        std::erase(order, i);
        if (!gone[i]) order.push_back(i);
        moved[i] = true;
    }
    for (int i = 0; i < kCount; ++i)
        if (!gone[i] && !moved[i]) expected.push_back(std::to_string(i) + " update");
    Calls starts;
    for (int i : order) starts.push_back(std::to_string(i) + " start");
    for (int i : order) expected.push_back(std::to_string(i) + " update");
    starts.insert(starts.end(), expected.begin(), expected.end());

    gCalls.clear();
    scene.Update();
    EXPECT_EQ(gCalls, starts);
    // And it stays so once the list has closed its gaps.
    gCalls.clear();
    scene.Update();
    EXPECT_EQ(gCalls, expected);
    svc() = {};
}

}  // namespace
}  // namespace eng
