#pragma once
// A scene with routines, a pinned clock and resources, driven one frame at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/core/time.h"
#include "engine/resources/resources.h"
#include "engine/routine/routine_scheduler.h"
#include "engine/scene/node.h"
#include "engine/scene/node_ref.h"
#include "engine/scene/scene.h"

class PoolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetPrintLevel(eng::LogLevel::Error);
        eng::Log::ClearRecent();
        eng::svc() = {};
        eng::svc().time = &time;
        eng::svc().clock = &clock;
        eng::svc().scene = &scene;
        eng::svc().routines = &routines;
        eng::svc().resources = &resources;
        routines.Attach(scene);
        clock.Set({2024, 5, 1, 12, 0, 0});
    }
    void TearDown() override {
        routines.StopEverything();
        eng::svc() = {};
    }
    // One frame as far as pools care: updates, routines, end-of-frame destruction.
    void Frame() {
        time.Advance(1.0 / 60);
        scene.Update();
        routines.Update(time.deltaTime(), time.unscaledDeltaTime());
        scene.FlushDestroyed();
    }
    eng::Node* Model(const std::string& name) { return scene.CreateNode(name); }
    // A parked model is alive while its handle resolves and no destroy is pending.
    static bool Alive(const eng::NodeRef& ref) {
        return ref.get() != nullptr && !ref.get()->destroyPending();
    }

    eng::Time time;
    eng::FixedClock clock;
    eng::Resources resources{SKYHOP_ASSET_DIR};
    eng::Scene scene;
    eng::RoutineScheduler routines;
};
