/*
 * Checks how an image limits its fill amount and how it takes its size from its sprite. Images
 * come from the fixture's AddImage, except for one built by hand to lack a RectTransform. Bad
 * input is expected to log a warning and leave the image usable.
 */
#include "engine/ui/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ui_fixture.h"

namespace eng {
namespace {

using ImageTest = UiTest;

TEST_F(ImageTest, FillAmountIsClampedToZeroOne) {
    Image* img = AddImage("Gauge", nullptr, {0, 0}, {100, 10});
    EXPECT_EQ(img->fillAmount(), 1.0f);
    // Finite values are clamped, so 3 becomes 1. Infinity is not treated as a large number: like
    // NaN it falls back to 0.
    const std::vector<std::pair<float, float>> cases = {
        {0.25f, 0.25f}, {0.0f, 0.0f},     {1.0f, 1.0f}, {-0.5f, 0.0f},
        {3.0f, 1.0f},   {INFINITY, 0.0f}, {NAN, 0.0f},
    };
    for (auto [in, out] : cases) {
        img->SetFillAmount(in);
        EXPECT_EQ(img->fillAmount(), out) << "input " << in;
    }
    EXPECT_TRUE(Log::Contains("fill amount", LogLevel::Warning));
}

TEST_F(ImageTest, NativeSizeComesFromTheSpritePixels) {
    Image* img = AddImage("Icon", nullptr, {0, 0}, {10, 10});
    auto* rt = img->node().GetComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};  // stretched: collapses to a point
    auto sprite = std::make_shared<Sprite>();
    sprite->rect = {0, 0, 64, 32};
    img->sprite = sprite;
    // With stretched anchors sizeDelta is added to the parent's size, so the anchors must meet
    // before 64x32 can be the real size.
    img->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta, glm::vec2(64, 32));
    EXPECT_EQ(rt->anchorMax, rt->anchorMin);
    EXPECT_EQ(rt->size(), glm::vec2(64, 32));

    sprite->pixelsPerUnit = 200.0f;  // a high-density sprite shows at half its pixels
    img->SetNativeSize();
    EXPECT_EQ(rt->sizeDelta, glm::vec2(32, 16));
}

TEST_F(ImageTest, NativeSizeWithoutASpriteOrRectIsLoggedAndHarmless) {
    Image* img = AddImage("Empty", nullptr, {0, 0}, {10, 20});
    img->SetNativeSize();
    EXPECT_EQ(img->node().GetComponent<RectTransform>()->sizeDelta, glm::vec2(10, 20));
    EXPECT_TRUE(Log::Contains("no sprite set", LogLevel::Warning));

    Image* bare = scene.CreateNode("Bare", canvasNode)->AddComponent<Image>();
    // With a sprite set, the call gets past the sprite check and reaches the missing
    // RectTransform.
    bare->sprite = std::make_shared<Sprite>();
    bare->SetNativeSize();
    EXPECT_TRUE(Log::Contains("has no RectTransform", LogLevel::Warning));
}

}  // namespace
}  // namespace eng
