#pragma once
// A scene and a tween service installed as the current services; frames step by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/services.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_service.h"

namespace eng {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override {
        svc() = {};
        svc().scene = &scene;
        svc().tweens = &tweens;
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
        node = scene.CreateNode("Ball");
    }
    void TearDown() override {
        tweens.KillAll();
        svc() = {};
        Log::SetPrintLevel(LogLevel::Info);
    }
    // Steps in exact binary fractions so timings land on the frame.
    void Frames(int n, float dt = 0.25f, float unscaledDt = -1) {
        for (int i = 0; i < n; ++i) tweens.Update(dt, unscaledDt < 0 ? dt : unscaledDt);
    }
    float X() const { return node->localPosition().x; }

    Scene scene;
    TweenService tweens{7};
    Node* node = nullptr;
    std::vector<std::string> log;
};

}  // namespace eng
