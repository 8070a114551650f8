/*
 * Drives the frame-rate monitor, the drop in resolution, the per-layer cull distances and the FPS
 * text through simulated phones, where the fixed step of one over the frame rate stands in for
 * slow or fast hardware. Start builds an application with a camera that carries the scaler,
 * RunStarts broadcasts the event that begins measuring, and running frames moves simulated time
 * on. The tests then read the scaler's counters and what the screen was told. Frames must run
 * between Start and the first broadcast, because the scaler only listens after its first frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/text.h"
#include "fx_test_support.h"
#include "game/core/event_manager.h"
#include "game/core/x_singleton.h"
#include "game/fx/layer_cull_distances.h"
#include "game/fx/scale_resolution.h"
#include "game/fx/show_fps.h"

namespace {

struct Phone {
    int width, height;
    double fps;
};

// The raw pointers belong to the current application, so each call to Start replaces them all and
// whatever a test kept from the previous phone is dead.
class ResolutionScalingTest : public ::testing::Test {
protected:
    void Start(Phone phone) {
        // Assigning the new application straight over the old one would build it while the old one
        // still lived, since the old one is destroyed only after MakeApp returns.
        app.reset();  // one application at a time
        app = fxtest::MakeApp(
            {.width = phone.width, .height = phone.height, .step = 1.0 / phone.fps});
        scene = app->services().scene;
        screen = app->services().screen;
        camera = scene->CreateNode("Main Camera");
        camera->AddComponent<eng::Camera>();
        scaler = camera->AddComponent<ScaleResolution>();
        fxtest::Frames(*app, 1);  // the first frame registers the listener
    }
    // The broadcast goes through a process-wide singleton, not through app, so it reaches
    // whichever listeners are registered at that moment.
    static void RunStarts() {
        XSingleton<EventManager>::Instance().SendListening(EventEnum::MonitorFPS);
    }

    std::unique_ptr<eng::Application> app;
    eng::Scene* scene = nullptr;
    eng::Screen* screen = nullptr;
    eng::Node* camera = nullptr;
    ScaleResolution* scaler = nullptr;
};

TEST_F(ResolutionScalingTest, LayerNineIsCulledEarlyAndTheFrameRateCapped) {
    Start({720, 1280, 60});
    // Both pacing values start away from the expected 32 and 0, so the later checks can only pass
    // if the component wrote them.
    screen->targetFrameRate = 60;
    screen->vSyncCount = 1;
    auto* cam = camera->GetComponent<eng::Camera>();
    // A filler of 77 shows that the other 31 entries are really reset to 0 and not just left as
    // they were.
    cam->layerCullDistances.fill(77.0f);
    camera->AddComponent<LayerCullDistances>();
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(cam->layerCullDistances[static_cast<std::size_t>(layer)],
                  layer == 9 ? 150.0f : 0.0f)
            << layer;
    EXPECT_EQ(screen->targetFrameRate, 60) << "pacing waits for the first frame";
    fxtest::Frames(*app, 1);
    EXPECT_EQ(screen->targetFrameRate, 32);
    EXPECT_EQ(screen->vSyncCount, 0);
    // One unit past the limit of 150 is enough to cull on layer 9, while layer 8 shows that a
    // distance of 0 means no limit of its own and not culling at once.
    EXPECT_TRUE(cam->IsCulled({0, 0, 151}, 9));
    EXPECT_FALSE(cam->IsCulled({0, 0, 151}, 8));
}

// Calls setDesignContentScale directly, without the measuring that normally leads to it. The
// design of 720 x 1280 is stretched along one side to match the screen: 1080 x 2340 gives a height
// of 720 * 2340 / 1080 = 1560, and 1200 x 1600 gives a width of 1280 * 1200 / 1600 = 960. An even
// width then goes up by one, to 721 and 961.
TEST_F(ResolutionScalingTest, DesignSizeFollowsTheScreenAspect) {
    struct Case {
        int w, h;
        int scaleWidth, scaleHeight;  // 0 x 0: the resolution stays
    };
    const Case cases[] = {
        {1080, 2340, 721, 1560},  // taller than the design: height grows, width flips to odd
        {1080, 1920, 721, 1280},  // same aspect
        {1440, 2560, 721, 1280}, {1200, 1600, 961, 1280},  // wider than the design: width grows
        {720, 1280, 0, 0},                                 // not below the design width
        {600, 1000, 0, 0},  // widened design 768 is wider than the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Start({c.w, c.h, 60});
        scaler->setDesignContentScale(720, 1280);
        EXPECT_EQ(scaler->scaleWidth, c.scaleWidth);
        EXPECT_EQ(scaler->scaleHeight, c.scaleHeight);
        // A zero expected width marks the cases where the screen must be left alone, so its size
        // stays native and full screen is not requested.
        const bool lowered = c.scaleWidth != 0;
        EXPECT_EQ(screen->resolutionSet(), lowered);
        EXPECT_EQ(screen->width(), lowered ? c.scaleWidth : c.w);
        EXPECT_EQ(screen->height(), lowered ? c.scaleHeight : c.h);
        EXPECT_EQ(screen->fullScreen(), lowered);
    }
}

TEST_F(ResolutionScalingTest, SlowPhoneLowersItsResolutionOnceAfterTwelveSamples) {
    Start({1080, 2340, 20});
    fxtest::Frames(*app, 40);
    EXPECT_EQ(scaler->mMonitorCounts, 0) << "nothing is measured before a run starts";
    RunStarts();
    // 110 frames at 0.05 s make ten samples of 0.55 s, still short of the count that ends the
    // measuring.
    fxtest::Frames(*app, 110);  // 5.5 s: under 13 samples of 0.55 s
    EXPECT_TRUE(scaler->mIsMonitorFPS);
    EXPECT_FALSE(screen->resolutionSet());
    EXPECT_NEAR(scaler->mFps, 20.0f, 0.01f);
    // The total of 170 frames is 8.5 s, past the 7.15 s that thirteen samples take, so the verdict
    // must have fallen by now.
    fxtest::Frames(*app, 60);
    EXPECT_GT(scaler->mMonitorCounts, 12);
    EXPECT_FALSE(scaler->mIsMonitorFPS);
    EXPECT_FALSE(scaler->IsStandFPS());
    EXPECT_TRUE(screen->resolutionSet());
    EXPECT_EQ(screen->width(), 721);
    EXPECT_EQ(screen->height(), 1560);
    EXPECT_TRUE(screen->fullScreen());

    // Later runs measure nothing.
    const int counts = scaler->mMonitorCounts;
    RunStarts();
    fxtest::Frames(*app, 200);
    EXPECT_FALSE(scaler->mIsMonitorFPS);
    EXPECT_EQ(scaler->mMonitorCounts, counts);
    EXPECT_EQ(screen->width(), 721);
}

// Only a resolution that was really lowered ends the measuring for good. At 720 x 1280 there is
// nothing to lower, so the slow verdict stops this run's sampling and the next broadcast starts it
// again.
TEST_F(ResolutionScalingTest, SlowPhoneAtTheDesignSizeKeepsItAndMeasuresAgainNextRun) {
    Start({720, 1280, 20});
    RunStarts();
    fxtest::Frames(*app, 200);
    EXPECT_FALSE(scaler->mIsMonitorFPS);
    EXPECT_FALSE(screen->resolutionSet());
    const int counts = scaler->mMonitorCounts;
    RunStarts();
    // Checked with no frame in between: the broadcast switches the monitor on synchronously.
    EXPECT_TRUE(scaler->mIsMonitorFPS);
    fxtest::Frames(*app, 30);
    EXPECT_GT(scaler->mMonitorCounts, counts);
    EXPECT_FALSE(screen->resolutionSet());
    EXPECT_EQ(screen->width(), 720);
    EXPECT_EQ(screen->height(), 1280);
}

TEST_F(ResolutionScalingTest, SmoothPhoneKeepsMeasuringAndNeverChanges) {
    // 24.5 fps sits just on the smooth side; with the 20 fps of the slow tests it brackets the
    // limit that IsStandFPS applies.
    for (double fps : {24.5, 30.0, 60.0}) {
        SCOPED_TRACE(fps);
        Start({1080, 2340, fps});
        for (int run = 0; run < 3; ++run) {
            RunStarts();
            // Each run lasts about ten simulated seconds, so three give roughly 30 s and more than
            // 50 samples of a little over half a second, far beyond the twelve after which a slow
            // phone is judged.
            fxtest::Frames(*app, static_cast<int>(fps * 10));
        }
        EXPECT_TRUE(scaler->mIsMonitorFPS);
        EXPECT_TRUE(scaler->IsStandFPS());
        EXPECT_GT(scaler->mMonitorCounts, 50);
        EXPECT_FALSE(screen->resolutionSet());
        EXPECT_EQ(screen->width(), 1080);
    }
}

TEST_F(ResolutionScalingTest, RemovedScalerStopsListening) {
    Start({1080, 2340, 20});
    scene->Destroy(camera);
    // The frame after Destroy lets the removal go through before the event is sent.
    fxtest::Frames(*app, 1);
    RunStarts();  // would reach a freed component if the listener stayed
    fxtest::Frames(*app, 300);
    EXPECT_FALSE(screen->resolutionSet());
}

TEST_F(ResolutionScalingTest, ShowFpsWritesTheHalfSecondAverage) {
    struct Case {
        double fps;
        float timeScale;
        const char* shown;
    };
    // The half second is counted in scaled time while the text shows the real rate. At 30 fps and
    // a time scale of 0.5 each step is 1/60 s, so the window takes 30 frames, yet the text must
    // read 30 and not 60.
    const Case cases[] = {{60, 1, "60"}, {20, 1, "20"}, {30, 0.5f, "30"}, {45, 2, "45"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        Start({720, 1280, c.fps});
        app->services().time->SetTimeScale(c.timeScale);
        eng::Node* node = scene->CreateNode("Fps");
        auto* text = node->AddComponent<eng::Text>();
        auto* show = node->AddComponent<ShowFPS>();
        show->mTextFps = text;
        // Two frames short of the window, then four more to cross it, leaves room for rounding of
        // the summed steps: at 60 fps the checks fall after frames 28 and 32.
        fxtest::Frames(*app, static_cast<int>(c.fps * 0.5 / c.timeScale) - 2);
        EXPECT_EQ(text->text, "") << "before the first half second";
        fxtest::Frames(*app, 4);
        EXPECT_EQ(text->text, c.shown);
        // Paused: no step to divide by, the last value stays.
        app->services().time->SetTimeScale(0.0f);
        fxtest::Frames(*app, static_cast<int>(c.fps));
        EXPECT_EQ(text->text, c.shown);
        // A NaN added to the sum would stay there after the pause and spoil every later average.
        EXPECT_FALSE(std::isnan(show->accum));
    }
}

}  // namespace
