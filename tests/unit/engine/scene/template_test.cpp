/*
 * Builds node trees from JSON templates in a temporary directory and checks the nodes, fields,
 * references and warnings that result. The fixture points Resources at that directory and
 * registers Probe and Other under the type and field names the JSON uses. Each test writes its
 * files with Write, then calls Instantiate, which loads them through Resources and builds into the
 * scene. A loaded template stays in memory, so a rewritten file counts only after UnloadUnused has
 * dropped the old one, which it does not do while a HeldTemplates keeps it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/resources/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/scene/type_registry.h"
#include "support/test_guard.h"

namespace eng {
namespace {

// Templates give the enum as its number, so "mMode": 1 loads as B.
enum class Mode { A = 0, B = 1 };

// Has a field for each kind of value the tests load. The defaults count too: the bad input test
// expects mSpeed 1 and mCount 0 to survive a refused value.
struct Probe : Component {
    float mSpeed = 1.0f;
    int mCount = 0;
    bool mFlag = false;
    std::string mLabel = "default";
    glm::vec3 mOffset{0.0f};
    Mode mMode = Mode::A;
    NodeRef mTarget;
    Node* mRaw = nullptr;
    std::vector<NodeRef> mList;
    std::vector<int> mNumbers;
    // What the component saw when it woke: fields and references must already be set.
    float awakeSpeed = -1.0f;
    bool awakeHadTarget = false;
    // Copies the state at this moment, since looking at the fields after Instantiate could not
    // tell whether they were set before or after waking. The starting -1 for awakeSpeed differs
    // from both the default and the loaded value.
    void OnAwake() override {
        awakeSpeed = mSpeed;
        awakeHadTarget = static_cast<bool>(mTarget);
    }
};

struct Other : Component {
    Probe* mProbe = nullptr;
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        root = std::filesystem::temp_directory_path() / ("tpl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Prefab");
        resources = std::make_unique<Resources>(root);
        svc().scene = &scene;
        svc().resources = resources.get();
        // SetUp runs before each test, so the same names are registered again whenever several
        // tests share a process.
        TypeRegistry::Get()
            .Register<Probe>("Probe")
            .Field("mSpeed", &Probe::mSpeed)
            .Field("mCount", &Probe::mCount)
            .Field("mFlag", &Probe::mFlag)
            .Field("mLabel", &Probe::mLabel)
            .Field("mOffset", &Probe::mOffset)
            .Field("mMode", &Probe::mMode)
            .Field("mTarget", &Probe::mTarget)
            .Field("mRaw", &Probe::mRaw)
            .Field("mList", &Probe::mList)
            .Field("mNumbers", &Probe::mNumbers);
        TypeRegistry::Get().Register<Other>("Other").Field("mProbe", &Other::mProbe);
        Log::ClearRecent();
    }
    // The service pointers are cleared because the scene and resources end with the fixture; the
    // directory then goes with all the templates written to it.
    void TearDown() override {
        svc().scene = nullptr;
        svc().resources = nullptr;
        std::filesystem::remove_all(root);
    }
    // Takes the path as Instantiate does, without an extension: "Prefab/Ball" becomes
    // Prefab/Ball.json below root.
    void Write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root / path).parent_path());
        // The stream is a temporary, so the file is written out and closed by the end of this
        // statement, before a load can read it.
        std::ofstream(root / (path + ".json")) << text;
    }

    std::filesystem::path root;
    Scene scene;
    std::unique_ptr<Resources> resources;
};

TEST_F(TemplateTest, BuildsTreeWithFieldsAndReferencesBeforeAwake) {
    Write("Prefab/Ball", R"({
      "name": "Ball", "tag": "player", "layer": 8, "position": [1, 2, 3], "scale": [2, 2, 2],
      "components": [{ "type": "Probe", "mSpeed": 4.5, "mCount": 3, "mFlag": true,
                       "mLabel": "hi", "mOffset": [0, 1, 0], "mMode": 1,
                       "mTarget": { "ref": "Body/Eye" }, "mRaw": { "ref": "" },
                       "mList": [{ "ref": "Body" }, { "ref": "Body/Eye" }], "mNumbers": [1, 2] }],
      "children": [{ "name": "Body", "children": [
                      { "name": "Eye", "active": false,
                        "components": [{ "type": "Other", "mProbe": { "ref": "" } }] }] }]
    })");
    // The root's Probe refers to Eye deep below it, and Eye's Other refers to a component further
    // up, so neither reference can be filled in until both ends exist. It must still happen before
    // OnAwake.
    Node* ball = Templates::Instantiate("Prefab/Ball");
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->name(), "Ball");
    EXPECT_EQ(ball->tag(), "player");
    EXPECT_EQ(ball->layer(), 8);
    EXPECT_EQ(ball->localPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(ball->localScale(), glm::vec3(2));
    auto* p = ball->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->typeName(), "Probe");
    EXPECT_FLOAT_EQ(p->mSpeed, 4.5f);
    EXPECT_EQ(p->mCount, 3);
    EXPECT_TRUE(p->mFlag);
    EXPECT_EQ(p->mLabel, "hi");
    EXPECT_EQ(p->mOffset, glm::vec3(0, 1, 0));
    EXPECT_EQ(p->mMode, Mode::B);
    // Eye is inactive, yet both the path lookup and the references reach it.
    Node* eye = ball->Find("Body/Eye");
    ASSERT_NE(eye, nullptr);
    EXPECT_FALSE(eye->activeSelf());
    EXPECT_EQ(p->mTarget.get(), eye);
    EXPECT_EQ(p->mRaw, ball);
    ASSERT_EQ(p->mList.size(), 2u);
    EXPECT_EQ(p->mList[0].get(), ball->Find("Body"));
    EXPECT_EQ(p->mList[1].get(), eye);
    EXPECT_EQ(p->mNumbers, (std::vector<int>{1, 2}));
    // The JSON names a node while mProbe points to a component, so the loader has to pick the
    // Probe on that node.
    EXPECT_EQ(eye->GetComponent<Other>()->mProbe, p);
    EXPECT_FLOAT_EQ(p->awakeSpeed, 4.5f);
    EXPECT_TRUE(p->awakeHadTarget);
}

TEST_F(TemplateTest, HeldTemplatesStayLoadedNestedOnesTooThroughASweep) {
    Write("Prefab/Star", R"({ "name": "Star", "children": [{ "name": "Glow" }] })");
    Write("Prefab/Sky", R"({ "name": "Sky", "children": [{ "name": "Band", "children": [
        { "template": "Prefab/Star", "name": "Left" }] }] })");
    HeldTemplates held;
    ASSERT_NE(held.Instantiate("Prefab/Sky"), nullptr);
    // Only Sky was asked for, but the Star nested below Band is held as well.
    EXPECT_EQ(held.size(), 2u);
    resources->UnloadUnused();
    // Edited files would be read again if the sweep had dropped them.
    Write("Prefab/Star", R"({ "name": "Moon" })");
    Write("Prefab/Sky", R"({ "name": "Night", "children": [{ "template": "Prefab/Star" }] })");
    Node* sky = held.Instantiate("Prefab/Sky");
    ASSERT_NE(sky, nullptr);
    // The old name shows that Sky came from memory and not from the new file. Glow exists only in
    // the old Star, so finding it shows that the nested template was kept too.
    EXPECT_EQ(sky->name(), "Sky");
    EXPECT_NE(sky->Find("Band/Left/Glow"), nullptr);

    // A failed load gives null and a warning and adds nothing to what is held, so the size stays
    // at 2.
    EXPECT_EQ(held.Instantiate("Prefab/Missing"), nullptr);
    EXPECT_EQ(held.size(), 2u);
    EXPECT_TRUE(Log::Contains("\"Prefab/Missing\" not found", LogLevel::Warning));
    // Ends the hold, so the sweep on the next line can drop both templates and the load after it
    // reads the rewritten files.
    held.Clear();
    resources->UnloadUnused();
    EXPECT_EQ(Templates::Instantiate("Prefab/Sky")->name(), "Night");
}

TEST_F(TemplateTest, NestedTemplateGetsOverridesAndOwnReferences) {
    Write("Prefab/Star",
          R"({ "name": "Star", "components": [{ "type": "Probe", "mTarget": { "ref": "Glow" } }],
                              "children": [{ "name": "Glow" }] })");
    // Keys beside "template" replace the template root's own values for that one instance: Left is
    // moved and Right switched off, while the Star file stays as it is.
    Write("Prefab/Sky", R"({ "name": "Sky", "children": [
        { "template": "Prefab/Star", "name": "Left", "position": [-1, 0, 0] },
        { "template": "Prefab/Star", "name": "Right", "active": false } ] })");
    Node* sky = Templates::Instantiate("Prefab/Sky");
    ASSERT_NE(sky, nullptr);
    Node* left = sky->Find("Left");
    Node* right = sky->Find("Right");
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->localPosition(), glm::vec3(-1, 0, 0));
    EXPECT_FALSE(right->activeSelf());
    // Both instances have a child named Glow, so each reference must be resolved inside its own
    // instance and not from the top of Sky.
    EXPECT_EQ(left->GetComponent<Probe>()->mTarget.get(), left->Find("Glow"));
    EXPECT_EQ(right->GetComponent<Probe>()->mTarget.get(), right->Find("Glow"));
}

TEST_F(TemplateTest, ChildrenBesideAnInstanceJoinItAsTheOuterTemplatesNodes) {
    Write("Prefab/Button", R"({ "name": "Button", "children": [{ "name": "Text" }] })");
    // The path "Play/Badge" starts at Screen and passes through an instance of Button to a node
    // that only Screen declares, so it can be resolved only after the extra children have joined
    // the instance.
    Write("Prefab/Screen", R"({ "name": "Screen",
        "components": [{ "type": "Probe", "mTarget": { "ref": "Play/Badge" } }],
        "children": [
          { "template": "Prefab/Button", "name": "Play", "children": [
              { "name": "Badge", "position": [-2, 1, 0], "active": false }] },
          { "template": "Prefab/Button", "name": "Plain" } ] })");
    Node* screen = Templates::Instantiate("Prefab/Screen");
    ASSERT_NE(screen, nullptr);
    Node* badge = screen->Find("Play/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_NE(screen->Find("Play/Text"), nullptr) << "the template's own children stay";
    EXPECT_EQ(badge->localPosition(), glm::vec3(-2, 1, 0));
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(screen->GetComponent<Probe>()->mTarget.get(), badge);
    EXPECT_EQ(screen->Find("Plain/Badge"), nullptr) << "other instances are untouched";

    // Here "children" is an object instead of a list: it is skipped with a warning and the rest of
    // the tree is still built.
    Write("Prefab/Odd", R"({ "name": "Odd", "children": [
        { "template": "Prefab/Button", "children": { "name": "NotAList" } }] })");
    ASSERT_NE(Templates::Instantiate("Prefab/Odd"), nullptr);
    EXPECT_TRUE(Log::Contains("must be an array", LogLevel::Warning));
}

// Each case is logged and falls back: the bad part is skipped, the rest still builds.
TEST_F(TemplateTest, BadInputLogsAndFallsBack) {
    // These three live until the end of the test, so they cover the loads in the loop and the two
    // after it. The refused path belongs to the "../outside" load at the end.
    skytest::ExpectError expected0("Prefab/Bad: not valid JSON");
    skytest::ExpectError expected1("Prefab/Bad: templates nest deeper than");
    skytest::ExpectError expected2("Resources: refused path");
    // builds tells whether a node still comes back, and logged is a piece of the warning that must
    // appear.
    struct Case {
        const char* text;
        bool builds;
        const char* logged;
    };
    // Only text that is not a JSON object stops the build; smaller mistakes cost just the part
    // they are in. A count of 1.5 is refused, not cut down to 1. The last case names itself as its
    // own child, so only the depth limit ends the nesting.
    const Case cases[] = {
        {"{ not json", false, "Prefab/Bad"},
        {"[1, 2, 3]", false, "must be a JSON object"},
        {R"({ "name": "X", "components": [{ "type": "Nope" }] })", true, "unknown component type"},
        {R"({ "name": "X", "components": [{ "mSpeed": 1 }] })", true, "has no \"type\""},
        {R"({ "name": "X", "components": [{ "type": "Probe", "mSpeed": "fast" }] })", true,
         "wrong shape"},
        {R"({ "name": "X", "components": [{ "type": "Probe", "mCount": 1.5 }] })", true,
         "wrong shape"},
        {R"({ "name": "X", "components": [{ "type": "Probe", "mZap": 1 }] })", true, "no field"},
        {R"({ "name": "X", "components": [{ "type": "Probe", "mTarget": { "ref": "Gone" } }] })",
         true, "names no node"},
        {R"({ "name": "X", "children": 5 })", true, "must be an array"},
        {R"({ "name": "X", "position": [1, 2] })", true, "three numbers"},
        {R"({ "name": "X", "children": [{ "template": "Prefab/Missing" }] })", true, "not found"},
        {R"({ "name": "X", "children": [{ "template": "Prefab/Bad" }] })", true, "nest deeper"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, a warning left by an earlier case could satisfy the check for this one.
        Log::ClearRecent();
        Write("Prefab/Bad", c.text);
        // The cases reuse one file name, so the template loaded before must be dropped or its old
        // text would be built again.
        resources->UnloadUnused();
        Node* n = Templates::Instantiate("Prefab/Bad");
        EXPECT_EQ(n != nullptr, c.builds);
        EXPECT_TRUE(Log::Contains(c.logged, LogLevel::Warning)) << c.logged;
        if (n) {
            // The cases that get a Probe each carry one bad value, unknown field or dead
            // reference, and none of these may disturb the defaults.
            if (auto* p = n->GetComponent<Probe>()) {
                EXPECT_FLOAT_EQ(p->mSpeed, 1.0f);
                EXPECT_EQ(p->mCount, 0);
            }
            scene.Destroy(n);
        }
        scene.FlushDestroyed();
    }
    // A file that does not exist and a path that leads out of the root both give null.
    EXPECT_EQ(Templates::Instantiate("Prefab/Never"), nullptr);
    EXPECT_EQ(Templates::Instantiate("../outside"), nullptr);
}

}  // namespace
}  // namespace eng
