/*
 * Drives coroutines through a real Scene and RoutineScheduler, with the clock moved by hand, and
 * checks when they resume, when they stop and when their frames are released. Tests start routines
 * through a Host component on a node; Frame then advances the clock and hands the scaled and
 * unscaled deltas to the scheduler, which resumes what is due. The coroutines report through
 * references to counters and logs owned by the test, so a routine must not be resumed after those
 * are gone.
 */
#include "engine/routine/routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

struct Host : Component {};

class RoutineTest : public ::testing::Test {
protected:
    // Resets the whole service table first, so what svc() offers during a test is this fixture's
    // clock, scene and scheduler.
    void SetUp() override {
        svc() = {};
        svc().time = &time;
        svc().scene = &scene;
        svc().routines = &routines;
        routines.Attach(scene);
        node = scene.CreateNode("Owner");
        host = node->AddComponent<Host>();
    }
    // Stops the routines while the scheduler and services still exist, then drops the service
    // pointers, which would dangle once the fixture is gone. A test's local counters have already
    // ended by now, so routines still suspended here may be released but not resumed.
    void TearDown() override {
        routines.StopEverything();
        svc() = {};
    }
    // One frame of the loop as far as routines go.
    void Frame(float dt = 1.0f / 60) {
        // Advance comes first because both deltas read on the next line belong to the step it
        // makes.
        time.Advance(dt);
        routines.Update(time.deltaTime(), time.unscaledDeltaTime());
    }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    // Members are destroyed in reverse order, so the scheduler goes before the scene it is
    // attached to.
    Time time;
    Scene scene;
    RoutineScheduler routines;
    Node* node = nullptr;
    Host* host = nullptr;
    std::vector<std::string> log;
};

// The coroutine frame keeps a reference to log but its own copy of s.
Routine WaitThen(std::vector<std::string>& log, float s) {
    log.push_back("start");
    co_await WaitSeconds{s};
    log.push_back("after");
}

// Has no end of its own: it adds one tick per elapsed wait until it is stopped.
Routine Tick(int& ticks) {
    for (;;) {
        co_await WaitSeconds{1.0f};
        ++ticks;
    }
}

TEST_F(RoutineTest, OneSecondWaitsAtSixtyFramesASecondDoNotDrift) {
    int ticks = 0;
    host->StartRoutine(Tick(ticks));
    // Sixty float steps of 1/60 need not sum to exactly 1, so both sides of the boundary are
    // checked: 59 frames, about 0.983 s, give no tick and the 60th gives the first.
    Frames(59);
    EXPECT_EQ(ticks, 0);
    Frames(1);
    EXPECT_EQ(ticks, 1);
    // 540 more frames make 600, or ten seconds. If each wait took 61 frames, 600 / 61 would leave
    // only 9 ticks.
    Frames(600 - 60);
    EXPECT_EQ(ticks, 10) << "rounding of the summed steps must not add a frame per wait";
}

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenResumesWhenDue) {
    host->StartRoutine(WaitThen(log, 0.5f));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    Frames(29);  // 0.483 s
    EXPECT_EQ(log.size(), 1u);
    // Goes to frame 31, about 0.517 s, so the result does not hang on how the 30 steps up to
    // exactly 0.5 s round.
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "after"}));
    EXPECT_EQ(routines.runningCount(), 0u);
}

Routine RealWait(std::vector<std::string>& log) {
    co_await WaitRealSeconds{0.1f};
    log.push_back("real");
}

TEST_F(RoutineTest, ScaledWaitsHoldWhilePausedRealWaitsDoNot) {
    host->StartRoutine(WaitThen(log, 0.1f));
    host->StartRoutine(RealWait(log));
    // At scale 0 only the unscaled delta grows: 20 frames are about 0.333 s of real time, enough
    // for the 0.1 s real wait, while the scaled wait gains nothing.
    time.SetTimeScale(0);
    Frames(20);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "real"}));
    time.SetTimeScale(1);
    // Ten frames at scale 1 add about 0.167 s, past the 0.1 s still owed.
    Frames(10);
    EXPECT_EQ(log.back(), "after");
}

// With n = 1 the counter rises once per pass, so the stop tests use it to tell whether a routine
// is still alive.
Routine CountFrames(int& counter, int n) {
    for (;;) {
        co_await WaitFrames{n};
        ++counter;
    }
}

TEST_F(RoutineTest, FrameWaitsCountLoopPasses) {
    int everyFrame = 0, everyThird = 0;
    host->StartRoutine(CountFrames(everyFrame, 1));
    host->StartRoutine(CountFrames(everyThird, 3));
    // Nine passes give 9 / 1 = 9 and 9 / 3 = 3, so no pass is lost between one wait and the next.
    Frames(9);
    EXPECT_EQ(everyFrame, 9);
    EXPECT_EQ(everyThird, 3);
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child");
    co_await NextFrame();
    log.push_back("child done");
}
Routine Parent(std::vector<std::string>& log) {
    co_await Child(log);
    log.push_back("parent");
}

TEST_F(RoutineTest, AwaitingARoutineRunsItInside) {
    host->StartRoutine(Parent(log));
    EXPECT_EQ(log, (std::vector<std::string>{"child"}));
    // The pass that ends Child also carries on Parent; handing back costs no extra frame.
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"child", "child done", "parent"}));
}

// Taking name by value lets the coroutine frame own the string. The co_return is what makes this a
// coroutine, as it never waits.
Routine NoWait(std::vector<std::string>& log, std::string name) {
    log.push_back(std::move(name));
    co_return;
}
// Inner routines that end at once, then several in a row and nested, each waiting a frame.
Routine Chain(std::vector<std::string>& log, int depth) {
    // With depth 2 the "quick" lines run down 2, 1, 0 without a wait; then the innermost level
    // reaches Child first, and each outer level starts its own Child only after the inner one
    // ends.
    co_await NoWait(log, "quick " + std::to_string(depth));
    if (depth > 0) co_await Chain(log, depth - 1);
    co_await Child(log);
    log.push_back("chain " + std::to_string(depth));
}

TEST_F(RoutineTest, InnerRoutinesThatEndAtOnceOrLaterBothHandBack) {
    const RoutineHandle handle = host->StartRoutine(Chain(log, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"quick 2", "quick 1", "quick 0", "child"}));
    // Three levels each wait one frame in Child, so three passes finish the chain, and each pass
    // but the last runs on into the next level's "child".
    Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"quick 2", "quick 1", "quick 0", "child", "child done",
                                             "chain 0", "child", "child done", "chain 1", "child",
                                             "child done", "chain 2"}));
    EXPECT_FALSE(routines.IsRunning(handle));
    // A routine whose inner ones never wait ends inside Start.
    log.clear();
    EXPECT_FALSE(host->StartRoutine(NoWait(log, "alone")));
    EXPECT_EQ(log, (std::vector<std::string>{"alone"}));
}

TEST_F(RoutineTest, StopByHandleAndStopAllOfANode) {
    int a = 0, b = 0;
    RoutineHandle ha = host->StartRoutine(CountFrames(a, 1));
    host->StartRoutine(CountFrames(b, 1));
    Frame();
    // Both counters stand at 1 here; a must stay there while b goes on to 2.
    host->StopRoutine(ha);
    Frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_FALSE(routines.IsRunning(ha));
    host->StopAllRoutines();
    Frame();
    EXPECT_EQ(b, 2);
    EXPECT_EQ(routines.runningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingOrDestroyingTheNodeOrAnAncestorStopsIt) {
    struct Case {
        const char* name;
        void (*act)(Scene&, Node* parent, Node* child);
    };
    const Case cases[] = {
        {"deactivate node", [](Scene&, Node*, Node* c) { c->SetActive(false); }},
        {"deactivate parent", [](Scene&, Node* p, Node*) { p->SetActive(false); }},
        {"destroy node", [](Scene& s, Node*, Node* c) { s.Destroy(c); }},
        {"destroy parent", [](Scene& s, Node* p, Node*) { s.Destroy(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* parent = scene.CreateNode("P");
        Node* child = scene.CreateNode("C", parent);
        int n = 0;
        child->AddComponent<Host>()->StartRoutine(CountFrames(n, 1));
        // Brings n to 1. Any later rise means the routine outlived what act did to its node or
        // parent.
        Frame();
        // In the destroy cases the raw pointers dangle after the flush, so these refs decide which
        // nodes may still be touched.
        NodeRef p = parent, ch = child;
        c.act(scene, parent, child);
        Frames(3);
        scene.FlushDestroyed();
        EXPECT_EQ(n, 1);
        if (p && ch) {  // reactivating does not bring a stopped routine back
            parent->SetActive(true);
            child->SetActive(true);
            Frame();
            EXPECT_EQ(n, 1);
        }
        // Removes what the case left behind, so the next one starts without it; after "destroy
        // parent" there is nothing to remove.
        if (p) scene.Destroy(parent);
        scene.FlushDestroyed();
    }
    EXPECT_EQ(routines.runningCount(), 0u);
}

Routine StopSelf(Host* h, int& steps) {
    ++steps;
    h->StopAllRoutines();  // stops this very routine; must not free the running frame
    co_await NextFrame();
    ++steps;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int steps = 0;
    RoutineHandle h = host->StartRoutine(StopSelf(host, steps));
    // The stop happened before StartRoutine returned, so the handle is already false. The body
    // still ran on to its co_await, but the second increment is never reached.
    EXPECT_FALSE(h);
    Frames(2);
    EXPECT_EQ(steps, 1);
}

Routine Spawner(Host* h, int& counter) {
    co_await NextFrame();
    h->StartRoutine(CountFrames(counter, 1));
}

TEST_F(RoutineTest, RoutinesStartedDuringUpdateWaitForTheNextPass) {
    int counter = 0;
    host->StartRoutine(Spawner(host, counter));
    Frame();  // spawns; the new one ran to its first wait only
    EXPECT_EQ(counter, 0);
    Frame();
    EXPECT_EQ(counter, 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveNodeIsRefusedWithALogLine) {
    Log::ClearRecent();
    node->SetActive(false);
    int n = 0;
    EXPECT_FALSE(host->StartRoutine(CountFrames(n, 1)));
    EXPECT_TRUE(Log::Contains("inactive node", LogLevel::Warning));
    EXPECT_EQ(routines.runningCount(), 0u);
}

// Counts its own destruction, which shows from outside that the coroutine frame holding it was
// released.
struct Tracker {
    int* destroyed;
    ~Tracker() { ++*destroyed; }
};
Routine HoldsLocalNested(int& destroyed, std::vector<std::string>& log) {
    Tracker t{&destroyed};
    co_await Child(log);
    co_await WaitSeconds{100};
}

TEST_F(RoutineTest, StoppingFreesTheFramesOfNestedRoutines) {
    int destroyed = 0;
    RoutineHandle h = host->StartRoutine(HoldsLocalNested(destroyed, log));
    // The routine is suspended inside Child at this point. The tracker lives in the outer frame,
    // so a count of exactly 1 shows that this frame went too, and only once.
    host->StopRoutine(h);
    EXPECT_EQ(destroyed, 1);
}

// Each node's routines are kept in a list of their own: stopping one node's must leave its
// neighbours' alone, whatever order they were started in and whoever reuses a freed node's slot.
TEST_F(RoutineTest, StoppingOneNodesRoutinesLeavesEveryOtherNodesRunning) {
    Host* a = scene.CreateNode("A")->AddComponent<Host>();
    Host* b = scene.CreateNode("B")->AddComponent<Host>();
    int countA[3] = {}, countB[2] = {};
    a->StartRoutine(CountFrames(countA[0], 1));
    b->StartRoutine(CountFrames(countB[0], 1));
    // Starts alternate between a and b, so routines next to each other in start order belong to
    // different nodes.
    RoutineHandle middle = a->StartRoutine(CountFrames(countA[1], 1));
    b->StartRoutine(CountFrames(countB[1], 1));
    a->StartRoutine(CountFrames(countA[2], 1));
    Frame();
    a->StopRoutine(middle);  // out of the middle of a's list
    Frame();
    a->StopAllRoutines();
    Frame();
    // Frame one brings all five counters to 1 and middle stops there; frame two brings the rest to
    // 2 and a stops; frame three lifts only b's to 3.
    EXPECT_EQ(countA[0], 2);
    EXPECT_EQ(countA[1], 1);
    EXPECT_EQ(countA[2], 2);
    EXPECT_EQ(countB[0], 3);
    EXPECT_EQ(countB[1], 3);

    // A's slot goes to a new node: b's stop must not reach it, nor its stop b's.
    scene.Destroy(&a->node());
    scene.FlushDestroyed();
    // The flush has freed node A with its Host, so a must not be used from here on.
    Host* c = scene.CreateNode("C")->AddComponent<Host>();
    int countC = 0;
    c->StartRoutine(CountFrames(countC, 1));
    b->StopAllRoutines();
    Frame();
    EXPECT_EQ(countB[0], 3);
    EXPECT_EQ(countC, 1);
    c->StopAllRoutines();
    EXPECT_EQ(routines.runningCount(), 0u);
}

}  // namespace
}  // namespace eng
