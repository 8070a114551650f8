#pragma once
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/services.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace eng {

// A scene with one canvas on a 720x1280 screen (one pixel per unit) and scripted input.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetPrintLevel(LogLevel::Error);
        Log::ClearRecent();
        svc() = {};
        svc().scene = &scene;
        svc().screen = &screen;
        svc().input = &input;
        screen.SetSize(720, 1280);
        canvasNode = scene.CreateNode("UICanvas");
        canvas = canvasNode->AddComponent<Canvas>();
    }
    void TearDown() override { svc() = {}; }

    // A rect of `size` whose bottom-left corner is at `pos` (canvas units from its bottom-left).
    RectTransform* Place(Node* n, glm::vec2 pos, glm::vec2 size) {
        auto* rt = n->GetComponent<RectTransform>();
        if (!rt) rt = n->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        return rt;
    }
    Image* AddImage(const char* name, Node* parent, glm::vec2 pos, glm::vec2 size) {
        Node* n = scene.CreateNode(name, parent ? parent : canvasNode);
        Place(n, pos, size);
        return n->AddComponent<Image>();
    }
    // One frame as the app loop runs it: input read, then the UI.
    void Frame() {
        script.Frame();
        events.ProcessInput();
    }
    void Tap(glm::vec2 pos, int id = Input::kMouseId) {
        script.Press(pos, id);
        Frame();
        script.Release(id);
        Frame();
    }

    Scene scene;
    Screen screen;
    Input input;
    ScriptedInput script{input};
    EventSystem events;
    Node* canvasNode = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace eng
