/*
 * Builds a small node tree from JSON and checks that camera, image and button fields receive the
 * values given there. It covers the conversions a template needs: colours from hex text, arrays,
 * an enum from its number, a property with a setter, and a reference from one component to
 * another.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/headless_backend.h"
#include "engine/render/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"

namespace eng {
namespace {

// Engine components are set from templates through the same registry the game uses.
TEST(EngineTypesTest, TemplatesSetEngineComponentFields) {
    Application app({}, std::make_unique<HeadlessBackend>());
    const Json tree = Json::parse(R"({
      "name": "Root",
      "components": [{ "type": "Camera", "fieldOfView": 45, "backgroundColor": "#FF000080",
                       "layerCullDistances": [0, 12.5] }],
      "children": [{ "name": "Panel", "components": [
          { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1] },
          { "type": "Image", "color": "#00FF00", "fillAmount": 2.0, "imageType": 2 },
          { "type": "Button", "interactable": false, "targetGraphic": { "ref": "Panel" } } ] }]
    })");
    Node* root = Templates::InstantiateJson(tree, nullptr, "test");
    ASSERT_NE(root, nullptr);
    auto* cam = root->GetComponent<Camera>();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(cam->backgroundColor.r, 1.0f);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502. The image's six-digit
    // colour below has none and gets an alpha of 1.
    EXPECT_NEAR(cam->backgroundColor.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(cam->layerCullDistances[1], 12.5f);
    auto* image = root->Find("Panel")->GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->color, glm::vec4(0, 1, 0, 1));
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f) << "clamped through the setter";
    EXPECT_EQ(image->type, Image::Type::Filled);
    auto* button = root->Find("Panel")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->interactable());
    // The reference names a node, but the field holds a component, so it must resolve to the image
    // on that node, here the button's own.
    EXPECT_EQ(button->targetGraphic.get(), image);
}

}  // namespace
}  // namespace eng
