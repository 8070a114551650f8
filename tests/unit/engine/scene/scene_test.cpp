/*
 * Checks a scene tree through its public calls: hook order, activation, deferred destruction,
 * lookup by path, tag and type, and world transforms. The lifecycle tests attach a Recorder, whose
 * hooks append to the shared gCalls list, then compare that list with an exact sequence and clear
 * it between phases. Destroy disables at once but leaves the object in memory until
 * FlushDestroyed, so several tests look at the state between the two calls. Active states and
 * world matrices are compared with answers worked out afresh by walking up the parents.
 */
#include "engine/scene/scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/core/services.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"

namespace eng {
namespace {

// Being global, it keeps its entries from one test to the next unless SetUp clears it.
std::vector<std::string> gCalls;

// Each entry is the id plus the hook's name, so a single list shows the order within one component
// and between several.
struct Recorder : Component {
    std::string id;
    explicit Recorder(std::string i = "r") : id(std::move(i)) {}
    void OnAwake() override { gCalls.push_back(id + ".awake"); }
    void OnEnable() override { gCalls.push_back(id + ".enable"); }
    void OnStart() override { gCalls.push_back(id + ".start"); }
    void OnUpdate() override { gCalls.push_back(id + ".update"); }
    void OnLateUpdate() override { gCalls.push_back(id + ".late"); }
    void OnDisable() override { gCalls.push_back(id + ".disable"); }
    void OnDestroy() override { gCalls.push_back(id + ".destroy"); }
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        svc() = {};
        svc().scene = &scene;
    }
    // The service table would otherwise keep pointing at this fixture's scene after it is
    // destroyed.
    void TearDown() override { svc() = {}; }
    Scene scene;
};

using Calls = std::vector<std::string>;

TEST_F(SceneTest, LifecycleOrderThroughAFullLife) {
    Node* n = scene.CreateNode("N");
    n->AddComponent<Recorder>("a");
    // On an active node, awake and enable run inside AddComponent; start waits for the next
    // Update.
    EXPECT_EQ(gCalls, (Calls{"a.awake", "a.enable"}));
    gCalls.clear();
    scene.Update();
    scene.LateUpdate();
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"a.start", "a.update", "a.late", "a.update"}));
    gCalls.clear();
    n->SetActive(false);
    // Adds nothing to the list, since the node is off at this moment. Switching it on again
    // repeats enable but not awake.
    scene.Update();
    n->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"a.disable", "a.enable"}));
    gCalls.clear();
    scene.Destroy(n);
    EXPECT_EQ(gCalls, (Calls{"a.disable"}));
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"a.disable"}));  // no updates once destroyed
    // OnDestroy waits for this call, whereas OnDisable already ran inside Destroy.
    scene.FlushDestroyed();
    EXPECT_EQ(gCalls, (Calls{"a.disable", "a.destroy"}));
}

TEST_F(SceneTest, AwakeWaitsForTheFirstActivation) {
    Node* n = scene.CreateNode("N");
    n->SetActive(false);
    n->AddComponent<Recorder>("a");
    EXPECT_TRUE(gCalls.empty());
    // The first activation runs the postponed awake, and runs it before enable.
    n->SetActive(true);
    EXPECT_EQ(gCalls, (Calls{"a.awake", "a.enable"}));
}

// Records, when enabled, whether each watched node reads as active in the hierarchy.
struct Watcher : Component {
    std::vector<Node*> watched;
    std::vector<bool> seen;
    // Clearing first keeps only what was seen at the latest enabling.
    void OnEnable() override {
        seen.clear();
        for (Node* n : watched) seen.push_back(n->activeInHierarchy());
    }
};

TEST_F(SceneTest, ActiveInHierarchyFollowsEveryFlagAndMove) {
    Node* a = scene.CreateNode("a");
    Node* b = scene.CreateNode("b", a);
    Node* c = scene.CreateNode("c", b);
    Node* d = scene.CreateNode("d");
    const std::vector<Node*> all{a, b, c, d};
    // Gives the reference answer: a node is active only if its own flag and those of all its
    // ancestors are set.
    auto walked = [](const Node* n) {
        for (; n; n = n->parent())
            if (!n->activeSelf()) return false;
        return true;
    };
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    // Each step starts from the tree the one before left, so their order matters. It begins as a >
    // b > c with d as a root; after "d under b" it is a > b > d > c, and later d is a root again
    // with c below it. In "a on, b still off", b keeps its own flag and so stays inactive under an
    // active parent.
    const Step steps[] = {
        {"a off", [&] { a->SetActive(false); }},
        {"c under d", [&] { c->SetParent(d); }},
        {"b off under off a", [&] { b->SetActive(false); }},
        {"a on, b still off", [&] { a->SetActive(true); }},
        {"d under b", [&] { d->SetParent(b); }},
        {"b on", [&] { b->SetActive(true); }},
        {"new child of c", [&] { scene.CreateNode("e", c); }},
        {"d to the root", [&] { d->SetParent(nullptr); }},
        {"c off, d off, c on",
         [&] { c->SetActive(false), d->SetActive(false), c->SetActive(true); }},
    };
    for (const Step& step : steps) {
        step.apply();
        for (const Node* n : all)
            EXPECT_EQ(n->activeInHierarchy(), walked(n)) << step.what << ": " << n->name();
        // The steps give c a child that is not in the list above, so c's children are checked
        // separately.
        for (std::size_t i = 0; i < c->childCount(); ++i)
            EXPECT_EQ(c->child(i)->activeInHierarchy(), walked(c->child(i))) << step.what;
    }

    // A hook run while a subtree wakes already sees the whole subtree awake.
    Node* top = scene.CreateNode("top");
    Node* mid = scene.CreateNode("mid", top);
    Node* leaf = scene.CreateNode("leaf", mid);
    top->SetActive(false);
    // top is off at this point, so adding the component does not enable it yet, and the watched
    // list can be filled before OnEnable reads it.
    auto* w = mid->AddComponent<Watcher>();
    w->watched = {leaf, top};
    top->SetActive(true);
    // leaf lies below mid, so reading true for it shows that the new state had reached the whole
    // subtree before mid's hook ran.
    EXPECT_EQ(w->seen, (std::vector<bool>{true, true}));
}

TEST_F(SceneTest, UpdatesRunInCreationOrder) {
    Node* p = scene.CreateNode("P");
    Node* c = scene.CreateNode("C", p);
    // The child gets its component before the parent does, so running parents first would give a
    // different list from running in order of creation.
    c->AddComponent<Recorder>("first");
    p->AddComponent<Recorder>("second");
    gCalls.clear();
    scene.Update();
    // Both starts come before either update, rather than each component being started and updated
    // in turn.
    EXPECT_EQ(gCalls, (Calls{"first.start", "second.start", "first.update", "second.update"}));
}

TEST_F(SceneTest, HandlesReadNullOnceTheNodeIsFreedAndSlotsAreNotConfused) {
    Node* a = scene.CreateNode("A");
    NodeRef ra = a;
    Ref<Recorder> rc = a->AddComponent<Recorder>();
    scene.Destroy(a);
    EXPECT_TRUE(ra);  // still there until the end of the frame
    scene.FlushDestroyed();
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    Node* b = scene.CreateNode("B");  // may reuse the slot
    // If B took over A's slot, the old handle must still read null instead of finding B, while a
    // new handle made from B must find it.
    EXPECT_FALSE(ra);
    EXPECT_EQ(NodeRef(b).get(), b);
}

TEST_F(SceneTest, DestroyDuringUpdateIsDeferredAndTheWalkSurvives) {
    // Destroys another node from inside the update walk, while that node's component is still
    // waiting for its turn.
    struct Killer : Component {
        Node* victim;
        explicit Killer(Node* v) : victim(v) {}
        void OnUpdate() override { svc().scene->Destroy(victim); }
    };
    Node* victim = scene.CreateNode("Victim");
    Node* killer = scene.CreateNode("Killer");
    // Killer is added first, so it updates first. Both components have started by then, and the
    // victim is disabled before its turn, which is why no "v.update" appears.
    killer->AddComponent<Killer>(victim);
    victim->AddComponent<Recorder>("v");
    gCalls.clear();
    scene.Update();
    EXPECT_EQ(gCalls, (Calls{"v.start", "v.disable"}));
    scene.FlushDestroyed();
    EXPECT_EQ(scene.Find("Victim"), nullptr);
}

TEST_F(SceneTest, FindByPathTagsAndSiblingOrder) {
    Node* canvas = scene.CreateNode("UICanvas");
    Node* main = scene.CreateNode("UIMain", canvas);
    Node* star = scene.CreateNode("StarInfo", main);
    Node* other = scene.CreateNode("Other", canvas);
    star->SetTag("pickup");
    // Switches off star's parent, which separates the two lookups: paths still reach star, but the
    // tag search leaves it out until main is on again.
    main->SetActive(false);
    EXPECT_EQ(scene.Find("UICanvas/UIMain/StarInfo"), star);  // inactive paths still resolve
    // A node's own Find takes a path relative to that node, so the leading "UICanvas" is left out.
    EXPECT_EQ(canvas->Find("UIMain/StarInfo"), star);
    EXPECT_EQ(scene.Find("UICanvas/Missing"), nullptr);
    EXPECT_EQ(scene.Find(""), nullptr);
    EXPECT_TRUE(scene.FindWithTag("pickup").empty());  // inactive nodes are not found by tag
    main->SetActive(true);
    EXPECT_EQ(scene.FindFirstWithTag("pickup"), star);
    EXPECT_EQ(star->Path(), "UICanvas/UIMain/StarInfo");

    // The canvas holds UIMain at 0 and Other at 1. Moving Other to the front shifts UIMain to 1.
    EXPECT_EQ(other->siblingIndex(), 1);
    other->SetAsFirstSibling();
    EXPECT_EQ(canvas->child(0), other);
    EXPECT_EQ(main->siblingIndex(), 1);
}

TEST_F(SceneTest, ReparentKeepsWorldPositionWhenAsked) {
    Node* a = scene.CreateNode("A");
    Node* b = scene.CreateNode("B");
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({5, 0, 0});
    // Passing true keeps the world position, so the local one has to change: (5 - 1) / 2, (0 - 2)
    // / 2 and (0 - 3) / 2 give (2, -1, -1.5).
    b->SetParent(a, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(b->position(), glm::vec3(5, 0, 0), 1e-5f)));
    Node* c = scene.CreateNode("C");
    c->SetLocalPosition({1, 0, 0});
    // Passing false keeps the local values, now read in A's space: 1 * 2 + 1, 0 * 2 + 2 and 0 * 2
    // + 3 give (3, 2, 3).
    c->SetParent(a, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->position(), glm::vec3(3, 2, 3), 1e-5f)));
}

// World matrices are kept between reads: every kind of move above or at a node must show in
// its next read, exactly as multiplying the chain afresh gives it.
TEST_F(SceneTest, WorldValuesFollowEveryMoveAboveThem) {
    Node* root = scene.CreateNode("Root");
    Node* mid = scene.CreateNode("Mid", root);
    Node* leaf = scene.CreateNode("Leaf", mid);
    Node* other = scene.CreateNode("Other");
    mid->SetLocalPosition({1, 0, 0});
    leaf->SetLocalPosition({0, 2, 0});
    other->SetLocalPosition({0, 0, 9});
    // Root first, as the frame always multiplied: (root * mid) * leaf.
    auto fresh = [](const Node* n) {
        std::vector<const Node*> chain;
        for (const Node* p = n; p; p = p->parent()) chain.push_back(p);
        glm::mat4 m(1.0f);
        bool first = true;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            // Float products depend on grouping, and the results are compared with exact equality
            // below, so the order of multiplication must match. The root's matrix starts the
            // product as it is.
            m = first ? (*it)->LocalMatrix() : m * (*it)->LocalMatrix();
            first = false;
        }
        return m;
    };
    struct Case {
        const char* name;
        void (*move)(Node* root, Node* mid, Node* leaf, Node* other);
    };
    // The cases share four nodes with no reset between them. "other moves" only affects the leaf
    // because the case before put mid under other, and the last case moves mid back under root.
    const Case cases[] = {
        {"root moves",
         [](Node* r, Node*, Node*, Node*) {
             r->SetLocalPosition({3, 0, 0});
         }},
        {"root turns",
         [](Node* r, Node*, Node*, Node*) {
             r->SetLocalEulerAngles({0, 90, 0});
         }},
        {"mid grows",
         [](Node*, Node* m, Node*, Node*) {
             m->SetLocalScale({2, 1, 3});
         }},
        {"leaf set in world",
         [](Node*, Node*, Node* l, Node*) {
             l->SetPosition({4, 5, 6});
         }},
        {"mid turned in world",
         [](Node*, Node* m, Node*, Node*) {
             m->SetEulerAngles({10, 0, 0});
         }},
        {"mid under other", [](Node*, Node* m, Node*, Node* o) { m->SetParent(o, false); }},
        {"other moves",
         [](Node*, Node*, Node*, Node* o) {
             o->SetLocalPosition({-1, 0, 2});
         }},
        {"mid back, kept in place", [](Node* r, Node* m, Node*, Node*) { m->SetParent(r, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (void)leaf->position();  // every level's cache is filled before the move
        c.move(root, mid, leaf, other);
        EXPECT_EQ(leaf->WorldMatrix(), fresh(leaf));
        EXPECT_EQ(mid->WorldMatrix(), fresh(mid));
        // A round trip: leaf stays a child of mid throughout, so its world position taken into
        // mid's space must give its local position, within a tolerance because the inverse brings
        // rounding.
        const glm::vec3 back = mid->InverseTransformPoint(leaf->position());
        EXPECT_TRUE(glm::all(glm::epsilonEqual(back, leaf->localPosition(), 1e-4f)));
    }
}

TEST_F(SceneTest, ReloadKeepsOnlyPersistentRoots) {
    Node* keep = scene.CreateNode("Keep");
    scene.CreateNode("Gone");
    scene.DontDestroyOnLoad(keep);
    scene.Reload();
    scene.FlushDestroyed();
    // Checked after the flush, when Keep is the only root left. Comparing pointers shows that it
    // is the same node and not a rebuilt one.
    EXPECT_EQ(scene.rootCount(), 1u);
    EXPECT_EQ(scene.root(0), keep);
}

struct Shape : Component {};
struct Box : Shape {};
// Does not derive from Component, so getting here from a Component pointer takes a cast across the
// whole object.
struct ITouchable {
    virtual ~ITouchable() = default;
    virtual int Touch() = 0;
};
// The interface first, so the Component part does not start where the object does.
struct Pad : ITouchable, Box {
    int Touch() override { return 7; }
};
struct Lone : Component {};

// Lookups by type are answered from a cache after the first: the answers must be what
// dynamic_cast gives, for the type itself, its bases, an interface beside Component and none.
TEST_F(SceneTest, GetComponentFindsTypesBasesAndInterfaces) {
    Node* n = scene.CreateNode("N");
    Lone* lone = n->AddComponent<Lone>();
    Pad* pad = n->AddComponent<Pad>();
    Node* m = scene.CreateNode("M");
    Box* box = m->AddComponent<Box>();
    for (int round = 0; round < 2; ++round) {  // the first fills the cache, the second reads it
        SCOPED_TRACE(round);
        EXPECT_EQ(n->GetComponent<Lone>(), lone);
        EXPECT_EQ(n->GetComponent<Pad>(), pad);
        EXPECT_EQ(n->GetComponent<Box>(), pad);
        EXPECT_EQ(n->GetComponent<Shape>(), pad);
        // Both components match this type; the one added first is returned.
        EXPECT_EQ(n->GetComponent<Component>(), lone);
        ITouchable* t = n->GetComponent<ITouchable>();
        // Inside a Pad the ITouchable and Component parts lie at different addresses, so reusing
        // the Component address unchanged would fail here. It is an ASSERT because t is called
        // through next.
        ASSERT_EQ(t, static_cast<ITouchable*>(pad));
        EXPECT_EQ(t->Touch(), 7);
        EXPECT_EQ(m->GetComponent<Shape>(), box);
        // A Box is found as a Shape but not as a Pad: a match goes from a type to its bases, not
        // the other way. The second round repeats these null answers, so cached misses are tested
        // as well.
        EXPECT_EQ(m->GetComponent<Pad>(), nullptr);
        EXPECT_EQ(m->GetComponent<ITouchable>(), nullptr);
        EXPECT_EQ(m->GetComponent<Lone>(), nullptr);
        const Component* asConst = pad;
        EXPECT_EQ(ComponentCast<ITouchable>(asConst), static_cast<const ITouchable*>(pad));
    }
    // Destroy also takes a single component; n itself stays and can still be asked.
    scene.Destroy(pad);
    EXPECT_EQ(n->GetComponent<Shape>(), nullptr);  // going at the end of the frame: not found
}

}  // namespace
}  // namespace eng
